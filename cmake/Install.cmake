# Installs the greeting, the library and its headers, and a CMake package:
#   find_package(banner REQUIRED)  then  target_link_libraries(app PRIVATE banner::banner)
include(CMakePackageConfigHelpers)

install(TARGETS hello-world RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS banner EXPORT bannerTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/renderer/include/banner
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT bannerTargets NAMESPACE banner::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/banner)

write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/bannerConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/bannerConfig.cmake
              ${PROJECT_SOURCE_DIR}/cmake/Libdeflate.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/bannerConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/banner)

# figtext, the command line tool, and its manual page.
if(TARGET figtext)
  install(TARGETS figtext RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/app/figtext/figtext.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
