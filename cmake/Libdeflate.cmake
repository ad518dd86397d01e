# libdeflate, Debian's libdeflate-dev: whole-buffer deflate and CRC-32 for the font store.
# Also installed with the CMake package, so that users of banner::banner find it the same way.
if(NOT TARGET libdeflate::libdeflate)
  find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
  # A static library (and the greeting, linked without a dynamic loader) takes the static
  # archive; a shared library cannot take it in (the archive is not position independent)
  # and links libdeflate's own shared library.
  if(BUILD_SHARED_LIBS)
    find_library(LIBDEFLATE_LIBRARY NAMES deflate REQUIRED)
  else()
    find_library(LIBDEFLATE_LIBRARY NAMES libdeflate.a deflate REQUIRED)
  endif()
  add_library(libdeflate::libdeflate UNKNOWN IMPORTED)
  set_target_properties(libdeflate::libdeflate PROPERTIES
    IMPORTED_LOCATION "${LIBDEFLATE_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${LIBDEFLATE_INCLUDE_DIR}")
endif()
