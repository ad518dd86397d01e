# The banner renderer's CMake package; it needs libdeflate, which it looks up as the build did.
include("${CMAKE_CURRENT_LIST_DIR}/Libdeflate.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/bannerTargets.cmake")
