# Configures the tree with bad font settings and checks that each refusal keeps every part of its
# message: the font or option it is about, the advice, and a failing tool's own output.
#   cmake -DSOURCE=<tree> -DWORK=<empty folder> -P tests/configure_errors.cmake
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/empty-cache" "${WORK}/no-fonts" "${WORK}/licence-only")
file(WRITE "${WORK}/licence-only/debian.licence" "a licence text\n")
# A package tool that fails the way a download does, saying why.
file(WRITE "${WORK}/failing-tool" "#!/bin/sh\necho 'fake tool: version 2.2.5-3+b1 is not here'\nexit 100\n")
execute_process(COMMAND chmod +x "${WORK}/failing-tool")

# expect_refusal(<case> <text the message must hold> <cache options...>)
function(expect_refusal name expected)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/${name}" -DBANNER_BUILD_TESTS=OFF
            -DBANNER_BUILD_GREETING=OFF ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # CMake wraps long messages; the check reads them, and the expected text, as one line.
  string(REGEX REPLACE "[ \n]+" " " flat "${output}")
  string(REGEX REPLACE "[ \n]+" " " expected "${expected}")
  string(FIND "${flat}" "${expected}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "case ${name}: expected a refusal holding\n  ${expected}\ngot (status ${status}):\n${output}")
  else()
    message(STATUS "case ${name}: refused as expected")
  endif()
endfunction()

expect_refusal(download-fails
  "could not download the debian package figlet 2.2.5-3+b1 (are the package lists current?): fake tool: version 2.2.5-3+b1 is not here"
  -DBANNER_FONTS=slant "-DBANNER_FONT_CACHE=${WORK}/empty-cache" "-DBANNER_TOOL_apt-get=${WORK}/failing-tool")
expect_refusal(unknown-font "BANNER_FONTS names 'nosuch', which is not in"
  "-DBANNER_FONTS=slant\;nosuch")
expect_refusal(font-dir-without-licence
  "whose licence text the notice file needs: put its usr/share/doc/figlet/copyright into ${WORK}/no-fonts as debian.licence"
  -DBANNER_FONTS=slant "-DBANNER_FONT_CACHE=${WORK}/empty-cache" "-DBANNER_FONT_DIR=${WORK}/no-fonts")
expect_refusal(font-dir-without-the-font
  "font slant: ${WORK}/licence-only/slant.flf does not exist"
  -DBANNER_FONTS=slant "-DBANNER_FONT_CACHE=${WORK}/empty-cache" "-DBANNER_FONT_DIR=${WORK}/licence-only")
