# Warnings, language level and sanitizers, applied per target.

# A consumer's newer compiler may warn where ours does not: errors only when this is the top project.
option(BANNER_WERROR "Treat compiler warnings as errors" ${BANNER_MASTER_PROJECT})
set(BANNER_SANITIZERS "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")

# Consumers need C++20 (the public headers use nothing newer); the project's own code is
# built as C++23, which GCC 11 and Clang 14 both accept for the features it uses.
function(banner_set_compile_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_STANDARD 23 CXX_STANDARD_REQUIRED ON
                                             CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  # Unused sections are dropped when the greeting is linked.
  target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  if(BANNER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(BANNER_SANITIZERS)
    target_compile_options(${target} PRIVATE -fsanitize=${BANNER_SANITIZERS}
                                             -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${BANNER_SANITIZERS})
  endif()
endfunction()
