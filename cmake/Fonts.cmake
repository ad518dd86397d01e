# Obtains the store's font files, checks them against the manifest and leaves normalised copies
# (line feeds only, a final line feed) in ${BANNER_FONT_BUILD_DIR}/<font>.flf for the store
# generator, and each package's licence text for the notice file.
#
# Package fonts are never part of the source tree: they come from the pinned packages named in
# the manifest, downloaded once into BANNER_FONT_CACHE, or from a folder of ready files given as
# BANNER_FONT_DIR. Each font's pinned SHA-256 is the check that counts, on every architecture.

set(BANNER_FONT_MANIFEST "${PROJECT_SOURCE_DIR}/renderer/store/fonts/manifest.tsv")
set(BANNER_FONT_DIR "" CACHE PATH
    "Folder of ready font files named <font>.flf (and <source id>.licence); when set, no package is downloaded")
set(BANNER_FONTS "all" CACHE STRING
    "The fonts the store holds: all, or a list such as standard;slant (standard is always held)")
# The top project keeps its downloads beside its presets' builds, so that every preset and a
# rebuild work offline; a project that takes the library in keeps them in its own build tree.
if(BANNER_MASTER_PROJECT)
  set(default_cache "${PROJECT_SOURCE_DIR}/build/.font-cache")
else()
  set(default_cache "${PROJECT_BINARY_DIR}/font-cache")
endif()
set(BANNER_FONT_CACHE "${default_cache}" CACHE PATH
    "Where downloaded font packages are kept, so that a rebuild works offline")
set(BANNER_FONT_BUILD_DIR "${PROJECT_BINARY_DIR}/fonts")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BANNER_FONT_MANIFEST}")

# Stops the configuration; every argument is part of the message.
function(banner_font_error)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "Fonts: ${message}")
endfunction()

# Sets ${out_var} to the package archive in the cache, or to "" when it is not there.
function(banner_cached_archive kind package version out_var)
  file(GLOB archive "${BANNER_FONT_CACHE}/${kind}-${package}-${version}/*.deb"
                    "${BANNER_FONT_CACHE}/${kind}-${package}-${version}/*.tgz")
  if(archive)
    list(GET archive 0 archive)
  endif()
  set(${out_var} "${archive}" PARENT_SCOPE)
endfunction()

# Downloads a source package into the cache unless it is there, and checks its pinned checksum
# ("sha256:<hex>" or "sha512:<hex>"). Sets ${out_var} to the archive.
function(banner_fetch_source kind package version checksum out_var)
  banner_cached_archive(${kind} ${package} ${version} archive)
  if(NOT archive)
    set(download_dir "${BANNER_FONT_CACHE}/${kind}-${package}-${version}")
    file(MAKE_DIRECTORY "${download_dir}")
    if(kind STREQUAL "debian")
      set(tool apt-get)
      # Downloaded, never installed: only its font files and its copyright file are used.
      set(command -q -o APT::Sandbox::User=root download "${package}=${version}")
    elseif(kind STREQUAL "npm")
      set(tool npm)
      # Only the tarball is taken; nothing in it is installed or run.
      set(command pack "${package}@${version}" --ignore-scripts --silent)
    else()
      banner_font_error("unknown source kind '${kind}' in ${BANNER_FONT_MANIFEST}")
    endif()
    find_program(BANNER_TOOL_${tool} ${tool})
    if(NOT BANNER_TOOL_${tool})
      banner_font_error("the ${kind} package ${package} ${version} is needed and ${tool} is not "
                        "here; pass a folder of ready font files as -DBANNER_FONT_DIR=...")
    endif()
    message(STATUS "Fonts: downloading the ${kind} package ${package} ${version}")
    execute_process(COMMAND "${BANNER_TOOL_${tool}}" ${command}
                    WORKING_DIRECTORY "${download_dir}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    banner_cached_archive(${kind} ${package} ${version} archive)
    if(NOT status EQUAL 0 OR NOT archive)
      banner_font_error("could not download the ${kind} package ${package} ${version} "
                        "(are the package lists current?):\n${output}")
    endif()
  endif()
  string(REPLACE ":" ";" pinned "${checksum}")
  list(GET pinned 0 algorithm)
  list(GET pinned 1 expected)
  string(TOUPPER "${algorithm}" algorithm)
  file(${algorithm} "${archive}" actual)
  if(NOT actual STREQUAL expected)
    if(kind STREQUAL "debian")
      # The pinned checksum is the amd64 build's; a .deb of another architecture differs, while
      # the fonts in it do not, and each of them is checked against its own SHA-256.
      message(STATUS "Fonts: ${archive} is not the pinned amd64 build; its fonts are checked one by one")
    else()
      file(REMOVE "${archive}")
      banner_font_error("${archive} has ${algorithm} ${actual}, the manifest pins ${expected}; "
                        "the download was removed")
    endif()
  endif()
  set(${out_var} "${archive}" PARENT_SCOPE)
endfunction()

# Unpacks the files of a package archive that match the patterns after ${out_var} (paths inside
# the package, e.g. "usr/share/figlet/*"). Sets ${out_var} to the folder that holds them.
function(banner_unpack_archive kind package version archive out_var)
  set(unpacked "${PROJECT_BINARY_DIR}/font-sources/${kind}-${package}-${version}")
  if(kind STREQUAL "debian")
    # A .deb is an ar archive whose data.tar.* holds the files.
    file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${unpacked}/deb")
    file(GLOB archive "${unpacked}/deb/data.tar.*")
    if(NOT archive)
      banner_font_error("the Debian package ${package} holds no data archive")
    endif()
  endif()
  file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${unpacked}" PATTERNS ${ARGN})
  set(${out_var} "${unpacked}" PARENT_SCOPE)
endfunction()

# Downloads (or finds in the cache) a package, checks it and unpacks the folder ${path} of it.
# Sets ${out_var} to that folder. (Other file pipelines, such as the tests' files, use it.)
function(banner_unpack_source kind package version checksum path out_var)
  banner_fetch_source(${kind} ${package} ${version} ${checksum} archive)
  banner_unpack_archive(${kind} ${package} ${version} "${archive}" unpacked "${path}/*")
  set(${out_var} "${unpacked}/${path}" PARENT_SCOPE)
endfunction()

# Unpacks a font package's font folder and licence file. Sets ${out_var} to the unpacked package.
function(banner_unpack_font_package kind package version archive font_path licence_path out_var)
  banner_unpack_archive(${kind} ${package} ${version} "${archive}" unpacked
                        "${font_path}/*" "${licence_path}")
  if(NOT EXISTS "${unpacked}/${licence_path}")
    banner_font_error("the ${kind} package ${package} ${version} holds no ${licence_path}")
  endif()
  set(${out_var} "${unpacked}" PARENT_SCOPE)
endfunction()

# Copies ${input} to ${output} with CR LF turned into LF, a leading UTF-8 byte order mark
# dropped (one npm font has it; no FIGfont reader takes a header after one) and a final LF added.
function(banner_normalise_font input output)
  file(READ "${input}" content)
  file(READ "${input}" start LIMIT 3 HEX)
  if(start STREQUAL "efbbbf")
    string(SUBSTRING "${content}" 3 -1 content)
  endif()
  string(REPLACE "\r\n" "\n" content "${content}")
  string(LENGTH "${content}" length)
  if(length GREATER 0)
    math(EXPR last "${length} - 1")
    string(SUBSTRING "${content}" ${last} 1 final)
    if(NOT final STREQUAL "\n")
      string(APPEND content "\n")
    endif()
  endif()
  file(WRITE "${output}" "${content}")
endfunction()

# Reads the manifest: "source" lines name packages, "font" lines the fonts.
file(STRINGS "${BANNER_FONT_MANIFEST}" manifest_lines ENCODING UTF-8)
set(all_fonts "")
set(header_lines "")
foreach(line IN LISTS manifest_lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  string(REPLACE "\t" ";" columns "${line}")
  list(GET columns 0 record)
  if(record STREQUAL "source")
    list(GET columns 1 id)
    list(SUBLIST columns 2 6 source_${id})
    list(APPEND header_lines "${line}")
  elseif(record STREQUAL "font")
    list(GET columns 1 name)
    list(GET columns 2 source)
    list(GET columns 3 file)
    list(GET columns 4 sha256)
    list(APPEND all_fonts "${name}")
    set(font_${name} "${source};${file};${sha256}")
    set(font_line_${name} "${line}")
  endif()
endforeach()

# The chosen subset, in manifest order; the store generator reads a manifest of just those.
if(BANNER_FONTS STREQUAL "all")
  set(BANNER_FONT_NAMES "${all_fonts}")
  set(BANNER_STORE_MANIFEST "${BANNER_FONT_MANIFEST}")
else()
  set(chosen ${BANNER_FONTS} standard)
  foreach(name IN LISTS chosen)
    if(NOT DEFINED font_${name})
      banner_font_error("BANNER_FONTS names '${name}', which is not in ${BANNER_FONT_MANIFEST}")
    endif()
  endforeach()
  set(BANNER_FONT_NAMES "")
  set(subset_text "# The fonts chosen by BANNER_FONTS, taken from ${BANNER_FONT_MANIFEST}.\n")
  foreach(line IN LISTS header_lines)
    string(APPEND subset_text "${line}\n")
  endforeach()
  foreach(name IN LISTS all_fonts)
    if(name IN_LIST chosen)
      list(APPEND BANNER_FONT_NAMES "${name}")
      string(APPEND subset_text "${font_line_${name}}\n")
    endif()
  endforeach()
  set(BANNER_STORE_MANIFEST "${PROJECT_BINARY_DIR}/fonts-manifest.tsv")
  # Rewritten only when it changes, so that reconfiguring does not rebuild the store.
  file(WRITE "${BANNER_STORE_MANIFEST}.new" "${subset_text}")
  file(COPY_FILE "${BANNER_STORE_MANIFEST}.new" "${BANNER_STORE_MANIFEST}" ONLY_IF_DIFFERENT)
  file(REMOVE "${BANNER_STORE_MANIFEST}.new")
endif()

# The packages the chosen fonts come from; each gets unpacked_<id> (its folder) and
# BANNER_LICENCE_<id> (its licence text for the notice).
set(BANNER_FONT_SOURCES "")
foreach(name IN LISTS BANNER_FONT_NAMES)
  list(GET font_${name} 0 source)
  if(source STREQUAL "own" OR source IN_LIST BANNER_FONT_SOURCES)
    continue()
  endif()
  if(NOT DEFINED source_${source})
    banner_font_error("font ${name} names the unknown source '${source}'")
  endif()
  list(APPEND BANNER_FONT_SOURCES "${source}")
  list(GET source_${source} 0 kind)
  list(GET source_${source} 1 package)
  list(GET source_${source} 2 version)
  list(GET source_${source} 3 checksum)
  list(GET source_${source} 4 font_path)
  list(GET source_${source} 5 licence_path)
  if(BANNER_FONT_DIR)
    # Ready files: the licence text comes from the folder, or from a package already cached.
    set(BANNER_LICENCE_${source} "${BANNER_FONT_DIR}/${source}.licence")
    if(NOT EXISTS "${BANNER_LICENCE_${source}}")
      banner_cached_archive(${kind} ${package} ${version} archive)
      if(NOT archive)
        banner_font_error("font ${name} comes from the ${kind} package ${package} ${version}, "
                          "whose licence text the notice file needs: put its ${licence_path} "
                          "into ${BANNER_FONT_DIR} as ${source}.licence")
      endif()
      banner_unpack_font_package(${kind} ${package} ${version} "${archive}" "${font_path}"
                                 "${licence_path}" unpacked)
      set(BANNER_LICENCE_${source} "${unpacked}/${licence_path}")
    endif()
  else()
    banner_fetch_source(${kind} ${package} ${version} ${checksum} archive)
    banner_unpack_font_package(${kind} ${package} ${version} "${archive}" "${font_path}"
                               "${licence_path}" unpacked)
    set(unpacked_${source} "${unpacked}/${font_path}")
    set(BANNER_LICENCE_${source} "${unpacked}/${licence_path}")
  endif()
endforeach()

file(MAKE_DIRECTORY "${BANNER_FONT_BUILD_DIR}")
foreach(name IN LISTS BANNER_FONT_NAMES)
  list(GET font_${name} 0 source)
  list(GET font_${name} 1 file)
  list(GET font_${name} 2 sha256)
  set(output "${BANNER_FONT_BUILD_DIR}/${name}.flf")
  if(EXISTS "${output}")
    file(SHA256 "${output}" actual)
    if(actual STREQUAL sha256)
      continue()
    endif()
  endif()
  if(source STREQUAL "own")
    set(input "${PROJECT_SOURCE_DIR}/renderer/store/fonts/${file}")
  elseif(BANNER_FONT_DIR)
    set(input "${BANNER_FONT_DIR}/${name}.flf")
  else()
    set(input "${unpacked_${source}}/${file}")
  endif()
  if(NOT EXISTS "${input}")
    banner_font_error("font ${name}: ${input} does not exist")
  endif()
  banner_normalise_font("${input}" "${output}")
  file(SHA256 "${output}" actual)
  if(NOT actual STREQUAL sha256)
    file(REMOVE "${output}")
    banner_font_error("font ${name}: ${input} has SHA-256 ${actual} once normalised; "
                      "the manifest pins ${sha256}")
  endif()
endforeach()
list(LENGTH BANNER_FONT_NAMES count)
message(STATUS "Fonts: ${count} font files checked in ${BANNER_FONT_BUILD_DIR}")
