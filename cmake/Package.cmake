# The Debian package (make package), made by CPack from the install rules: the executables and
# their man pages, the library, its headers, CMake and pkg-config files, and the notice file.
# Configured by the "package" preset (prefix /usr, BANNER_DEBIAN_LAYOUT on).

# Debian's documentation layout: a copyright file (the licence, then the notice) and a changelog
# in Debian's format that points to the project's own CHANGELOG.md.
option(BANNER_DEBIAN_LAYOUT "Install the copyright and changelog files a Debian package needs" OFF)
set(BANNER_PACKAGE_MAINTAINER "banner developers <developers@banner.example.org>")

if(BANNER_DEBIAN_LAYOUT AND BANNER_INSTALL)
  set(debian_docs "${PROJECT_BINARY_DIR}/debian-docs")
  file(MAKE_DIRECTORY "${debian_docs}")
  # The changelog's date is the configuration's (or SOURCE_DATE_EPOCH's, for a repeatable build).
  string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE "${debian_docs}/changelog"
       "${PROJECT_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
       "  * Release ${PROJECT_VERSION}; see CHANGELOG.md in this folder.\n\n"
       " -- ${BANNER_PACKAGE_MAINTAINER}  ${changelog_date}\n")
  add_custom_command(
    OUTPUT "${debian_docs}/copyright" "${debian_docs}/changelog.gz"
    COMMAND "${CMAKE_COMMAND}" -E cat "${PROJECT_SOURCE_DIR}/LICENSE" "${BANNER_NOTICE_FILE}"
            > "${debian_docs}/copyright"
    COMMAND gzip -9 -n -c "${debian_docs}/changelog" > "${debian_docs}/changelog.gz"
    DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE" "${BANNER_NOTICE_FILE}" "${debian_docs}/changelog"
    VERBATIM)
  add_custom_target(banner_debian_docs ALL DEPENDS "${debian_docs}/copyright")
  install(FILES "${debian_docs}/copyright" "${debian_docs}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The greeting and figtext are linked statically on purpose: they start faster (see docs/performance.md).
  if(TARGET hello-world AND BANNER_STATIC_EXE)
    set(overrides "${PROJECT_NAME}: statically-linked-binary [usr/bin/hello-world]\n")
    if(TARGET figtext)
      string(APPEND overrides "${PROJECT_NAME}: statically-linked-binary [usr/bin/figtext]\n")
    endif()
    file(WRITE "${debian_docs}/lintian-overrides" "${overrides}")
    install(FILES "${debian_docs}/lintian-overrides" DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME ${PROJECT_NAME})
  endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BANNER_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "FIGfont banner renderer: tools, library and headers")
set(CPACK_PACKAGE_DESCRIPTION
    "Lays out a phrase as a large banner of ASCII art in any of its built-in\n"
    "FIGfont fonts.\n"
    "This package holds the command-line tools and the greeting, the banner library\n"
    "with its headers, CMake package and pkg-config file, and the notice file\n"
    "that names the terms of the built-in fonts.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dynamically linked executables get their library dependencies from dpkg-shlibdeps; building
# against the library needs libdeflate's headers and pkg-config.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libdeflate-dev, pkgconf")
set(CPACK_STRIP_FILES ON)
include(CPack)
