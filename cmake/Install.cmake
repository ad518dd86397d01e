# Installs the library (static or shared), its headers, a CMake package and a pkg-config file,
# the executables that were built, and the licence, notice and changelog files:
#   find_package(banner REQUIRED)  then  target_link_libraries(app PRIVATE banner::banner)
#   g++ app.cpp $(pkg-config --cflags --libs banner)
include(CMakePackageConfigHelpers)

# Man pages of the executables, with the version filled in (@PROJECT_VERSION@) and gzipped as
# installed manual pages are. app/ lists them with
#   set_property(GLOBAL APPEND PROPERTY BANNER_MAN_PAGES <page>.1)
function(banner_install_man_pages)
  get_property(pages GLOBAL PROPERTY BANNER_MAN_PAGES)
  foreach(page IN LISTS pages)
    get_filename_component(page_name "${page}" NAME)
    string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section "${page_name}")
    set(versioned "${PROJECT_BINARY_DIR}/man/${page_name}")
    configure_file("${page}" "${versioned}" @ONLY)
    set(compressed "${versioned}.gz")
    add_custom_command(OUTPUT "${compressed}"
                       COMMAND gzip -9 -n -c "${versioned}" > "${compressed}"
                       DEPENDS "${versioned}" VERBATIM)
    add_custom_target(banner_man_${page_name} ALL DEPENDS "${compressed}")
    install(FILES "${compressed}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
  endforeach()
endfunction()
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/man")

foreach(executable IN ITEMS hello-world figtext)
  if(TARGET ${executable})
    install(TARGETS ${executable} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
banner_install_man_pages()

install(TARGETS banner EXPORT bannerTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(header_dirs "")
foreach(dir IN LISTS BANNER_PUBLIC_INCLUDE_DIRS)
  list(APPEND header_dirs "${dir}/banner")
endforeach()
install(DIRECTORY ${header_dirs} "${BANNER_GENERATED_INCLUDE_DIR}/banner"
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT bannerTargets NAMESPACE banner::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/banner)

write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/bannerConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/bannerConfig.cmake
              ${PROJECT_SOURCE_DIR}/cmake/Libdeflate.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/bannerConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/banner)

# banner.pc finds its prefix from its own folder, so an installed tree can be moved.
set(pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(FATAL_ERROR "banner.pc: CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_INCLUDEDIR must be "
                      "relative to the prefix")
endif()
file(RELATIVE_PATH BANNER_PC_PREFIX_FROM_PCDIR "/prefix/${pc_dir}" "/prefix")
string(REGEX REPLACE "/$" "" BANNER_PC_PREFIX_FROM_PCDIR "${BANNER_PC_PREFIX_FROM_PCDIR}")
# A shared library carries its libdeflate with it; a static one needs it at the consumer's link.
get_target_property(banner_type banner TYPE)
if(banner_type STREQUAL "SHARED_LIBRARY")
  set(BANNER_PC_REQUIRES "Requires.private")
else()
  set(BANNER_PC_REQUIRES "Requires")
endif()
configure_file("${PROJECT_SOURCE_DIR}/cmake/banner.pc.in" "${PROJECT_BINARY_DIR}/banner.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/banner.pc" DESTINATION "${pc_dir}")

install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" "${BANNER_NOTICE_FILE}"
              "${PROJECT_SOURCE_DIR}/CHANGELOG.md"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
