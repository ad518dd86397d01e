# The notice file: the terms under which the built-in fonts (and control files) travel inside every binary, made at
# build time from the sources themselves (each package's licence text and each font's comment
# lines that state terms) by cmake/WriteNotice.cmake into ${BANNER_NOTICE_FILE}.

set(BANNER_NOTICE_FILE "${PROJECT_BINARY_DIR}/NOTICE")

# The script's inputs, one line each, so that no font or path text passes through a command line.
set(notice_inputs "${PROJECT_BINARY_DIR}/notice-inputs.txt")
set(inputs_text "project\t${PROJECT_NAME} ${PROJECT_VERSION}\n")
set(notice_depends "${PROJECT_SOURCE_DIR}/cmake/WriteNotice.cmake")
foreach(id IN LISTS BANNER_FONT_SOURCES)
  list(GET source_${id} 0 kind)
  list(GET source_${id} 1 package)
  list(GET source_${id} 2 version)
  list(GET source_${id} 5 licence_path)
  string(APPEND inputs_text
         "package\t${id}\tthe ${kind} package ${package} ${version}, ${licence_path}\t"
         "${BANNER_LICENCE_${id}}\n")
  list(APPEND notice_depends "${BANNER_LICENCE_${id}}")
endforeach()
foreach(name IN LISTS BANNER_FONT_NAMES)
  list(GET font_${name} 0 source)
  list(GET font_${name} 1 file)
  if(source STREQUAL "own")
    set(origin "this project, renderer/store/fonts/${file}")
  else()
    list(GET source_${source} 0 kind)
    list(GET source_${source} 1 package)
    list(GET source_${source} 2 version)
    set(origin "the ${kind} package ${package} ${version}, ${file}")
  endif()
  string(APPEND inputs_text "font\t${name}\t${source}\t${origin}\t${BANNER_FONT_BUILD_DIR}/${name}.flf\n")
  list(APPEND notice_depends "${BANNER_FONT_BUILD_DIR}/${name}.flf")
endforeach()
# The built-in control files (cmake/ControlFiles.cmake), whose comment lines may state terms too.
foreach(name IN LISTS BANNER_CONTROL_FILE_NAMES)
  set(path "${BANNER_CONTROL_BUILD_DIR}/${name}.flc")
  string(APPEND inputs_text "control\t${name}\tthe ${control_kind} package ${control_package} "
         "${control_version}, ${name}.flc\t${path}\n")
  list(APPEND notice_depends "${path}")
endforeach()
# The font library's packages the store does not come from, and each text of the library that the
# store does not hold, once, under every name of it.
foreach(id IN LISTS BANNER_LIBRARY_SOURCES)
  if(id IN_LIST BANNER_FONT_SOURCES)
    continue()
  endif()
  list(GET library_source_${id} 0 kind)
  list(GET library_source_${id} 1 package)
  list(GET library_source_${id} 2 version)
  list(GET library_source_${id} 5 licence_path)
  string(APPEND inputs_text
         "package\t${id}\tthe ${kind} package ${package} ${version}, ${licence_path}\t"
         "${BANNER_LICENCE_${id}}\n")
  list(APPEND notice_depends "${BANNER_LICENCE_${id}}")
endforeach()
set(store_texts "")
foreach(name IN LISTS BANNER_FONT_NAMES)
  list(GET font_${name} 2 sha256)
  list(APPEND store_texts ${sha256})
endforeach()
set(library_texts "")
if(BANNER_LIBRARY_FONT_COUNT GREATER 0)
  math(EXPR last "${BANNER_LIBRARY_FONT_COUNT} - 1")
  foreach(index RANGE ${last})
    list(GET library_font_${index} 0 name)
    list(GET library_font_${index} 1 source)
    list(GET library_font_${index} 2 file)
    list(GET library_font_${index} 3 sha256)
    if(sha256 IN_LIST store_texts)
      continue()
    endif()
    list(GET library_source_${source} 0 kind)
    list(GET library_source_${source} 1 package)
    list(GET library_source_${source} 2 version)
    set(origin "the ${kind} package ${package} ${version}, ${file}")
    if(sha256 IN_LIST library_texts)
      string(APPEND text_names_${sha256} ", ${name}")
      string(APPEND text_origins_${sha256} ", and ${origin}")
    else()
      list(APPEND library_texts ${sha256})
      set(text_names_${sha256} "${name}")
      set(text_origins_${sha256} "${origin}")
      set(text_path_${sha256} "${BANNER_FONT_LIBRARY_DIR}/${source}/${file}")
    endif()
  endforeach()
endif()
foreach(sha256 IN LISTS library_texts)
  string(APPEND inputs_text
         "library\t${text_names_${sha256}}\tlibrary\t${text_origins_${sha256}}\t${text_path_${sha256}}\n")
  list(APPEND notice_depends "${text_path_${sha256}}")
endforeach()
file(WRITE "${notice_inputs}.new" "${inputs_text}")
file(COPY_FILE "${notice_inputs}.new" "${notice_inputs}" ONLY_IF_DIFFERENT)
file(REMOVE "${notice_inputs}.new")

add_custom_command(
  OUTPUT "${BANNER_NOTICE_FILE}"
  COMMAND "${CMAKE_COMMAND}" -DINPUTS=${notice_inputs} -DOUTPUT=${BANNER_NOTICE_FILE}
          -P "${PROJECT_SOURCE_DIR}/cmake/WriteNotice.cmake"
  DEPENDS "${notice_inputs}" ${notice_depends}
  COMMENT "Writing the notice file"
  VERBATIM)
add_custom_target(banner_notice ALL DEPENDS "${BANNER_NOTICE_FILE}")
