# Installs the greeting, the library and its headers, and a CMake package:
#   find_package(banner REQUIRED)  then  target_link_libraries(app PRIVATE banner::banner)
include(CMakePackageConfigHelpers)

install(TARGETS hello-world RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS banner EXPORT bannerTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/renderer/include/banner
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT bannerTargets NAMESPACE banner::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/banner)

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/bannerConfig.cmake [=[
# The banner renderer; it needs libdeflate, which it looks up as the build did.
if(NOT TARGET libdeflate::libdeflate)
  find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
  find_library(LIBDEFLATE_LIBRARY NAMES libdeflate.a deflate REQUIRED)
  add_library(libdeflate::libdeflate UNKNOWN IMPORTED)
  set_target_properties(libdeflate::libdeflate PROPERTIES
    IMPORTED_LOCATION "${LIBDEFLATE_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${LIBDEFLATE_INCLUDE_DIR}")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/bannerTargets.cmake")
]=])
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/bannerConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bannerConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/bannerConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/banner)
