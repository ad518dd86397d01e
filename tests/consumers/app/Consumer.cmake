# What every consumer project checks once it has taken the library in: the version it sees, that
# none of the library's own executables or tests came along, that an embedded library keeps to a
# dependency's conventions, and that the consumer's own target named like the greeting builds at
# C++20 with warnings as errors.
if(NOT banner_VERSION STREQUAL EXPECTED_VERSION)
  message(FATAL_ERROR "banner_VERSION is '${banner_VERSION}', expected '${EXPECTED_VERSION}'")
endif()
foreach(unwanted IN ITEMS banner_tests banner_cli figtext)
  if(TARGET ${unwanted})
    message(FATAL_ERROR "the library brought its target ${unwanted} into this project")
  endif()
endforeach()
get_target_property(imported banner::banner IMPORTED)
if(NOT imported)
  get_target_property(system_dirs banner INTERFACE_SYSTEM_INCLUDE_DIRECTORIES)
  if(NOT system_dirs)
    message(FATAL_ERROR "the embedded library's headers are not system headers")
  endif()
  if(BANNER_WERROR OR BANNER_BUILD_GREETING OR BANNER_BUILD_TOOLS OR BANNER_INSTALL)
    message(FATAL_ERROR "an option meant for the top project is on in a dependency")
  endif()
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
# The consumer's own program, named as the library's greeting is: no clash.
add_executable(hello-world "${CMAKE_CURRENT_LIST_DIR}/main.cpp")
target_compile_options(hello-world PRIVATE -Wall -Wextra -Werror)
target_link_libraries(hello-world PRIVATE banner::banner)
