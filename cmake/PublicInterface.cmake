# What a consumer of the library sees: its include folders, its version, the generated
# banner/version.h and banner/export.h, and which symbols a shared build exports.
include(GenerateExportHeader)

# Marks the headers SYSTEM for consumers, so that their warning flags do not reach into ours.
if(BANNER_MASTER_PROJECT)
  set(system_default OFF)
else()
  set(system_default ON)
endif()
option(BANNER_SYSTEM_HEADERS "Give consumers the headers as system headers" ${system_default})

set(BANNER_GENERATED_INCLUDE_DIR "${PROJECT_BINARY_DIR}/include")
configure_file("${PROJECT_SOURCE_DIR}/cmake/version.h.in"
               "${BANNER_GENERATED_INCLUDE_DIR}/banner/version.h" @ONLY)

# For the library's own compiled units (the layers and the library): the generated headers, and
# only what is marked BANNER_EXPORT visible from a shared build.
function(banner_library_unit target)
  if(BUILD_SHARED_LIBS)
    set(pic ON)
  else()
    set(pic OFF)
  endif()
  target_include_directories(${target} PRIVATE "${BANNER_GENERATED_INCLUDE_DIR}")
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ${pic})
endfunction()

# For the library target itself: what consumers get, the export header and the shared
# library's version.
function(banner_public_interface target)
  banner_library_unit(${target})
  if(BANNER_SYSTEM_HEADERS)
    set(system SYSTEM)
  else()
    set(system "")
  endif()
  target_include_directories(${target} ${system} INTERFACE
    "$<BUILD_INTERFACE:${BANNER_PUBLIC_INCLUDE_DIRS}>"
    $<BUILD_INTERFACE:${BANNER_GENERATED_INCLUDE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  generate_export_header(${target} BASE_NAME banner
                         EXPORT_FILE_NAME "${BANNER_GENERATED_INCLUDE_DIR}/banner/export.h")
  # 0.x releases keep their interface within a minor version, as the CMake package says.
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
endfunction()
