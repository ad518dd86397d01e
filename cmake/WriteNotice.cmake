# Writes the notice file from the list that cmake/Notice.cmake made:
#   cmake -DINPUTS=<notice-inputs.txt> -DOUTPUT=<NOTICE> -P cmake/WriteNotice.cmake
# Each package's licence text is copied whole; of each font, the paragraphs of its comment lines
# (runs of non-blank lines) in which a line states terms.
cmake_minimum_required(VERSION 3.22)

# Words that state terms. "without permission" is a porter's remark, not a grant.
set(terms_wording "copyright|\\(c\\)|permission|licen[cs]e|distribut|free to|feel free|responsible|modifying this font")
set(not_terms_wording "without permission")

# Font text is arbitrary bytes. The characters that CMake lists give a meaning are replaced by
# an escape (byte 1, then a letter) while the text is a list; byte 1 itself is escaped first.
string(ASCII 1 escape)
set(escaped_a "${escape}")
set(escaped_b "\\")
set(escaped_c ";")
set(escaped_d "[")
set(escaped_e "]")

# escape_list_text(protect|restore <text> <out_var>): puts the escapes in, or takes them out.
function(escape_list_text direction text out_var)
  if(direction STREQUAL "protect")
    foreach(letter IN ITEMS a b c d e)
      string(REPLACE "${escaped_${letter}}" "${escape}${letter}" text "${text}")
    endforeach()
  else()
    foreach(letter IN ITEMS e d c b a)
      string(REPLACE "${escape}${letter}" "${escaped_${letter}}" text "${text}")
    endforeach()
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Sets ${out_var} to the paragraphs of the font's comment lines that state terms ("" if none).
function(font_terms path out_var)
  file(READ "${path}" content)
  escape_list_text(protect "${content}" content)
  string(REPLACE "\n" ";" lines "${content}")
  list(GET lines 0 header)
  string(REGEX MATCHALL "[^ ]+" fields "${header}")
  list(LENGTH fields field_count)
  set(comment_count 0)
  if(field_count GREATER 5)
    list(GET fields 5 comment_count)
  endif()
  if(NOT comment_count MATCHES "^[0-9]+$")
    set(comment_count 0)
  endif()
  set(kept "")
  set(paragraph "")
  set(paragraph_states_terms FALSE)
  set(index 0)
  foreach(line IN LISTS lines)
    math(EXPR index "${index} + 1")
    if(index EQUAL 1)
      continue()
    endif()
    math(EXPR last_line "${comment_count} + 1")
    if(index GREATER last_line)
      break()
    endif()
    string(STRIP "${line}" stripped)
    if(stripped STREQUAL "")
      if(paragraph_states_terms)
        string(APPEND kept "${paragraph}")
      endif()
      set(paragraph "")
      set(paragraph_states_terms FALSE)
      continue()
    endif()
    string(APPEND paragraph "  ${line}\n")
    string(TOLOWER "${line}" lower)
    if(lower MATCHES "${terms_wording}" AND NOT lower MATCHES "${not_terms_wording}")
      set(paragraph_states_terms TRUE)
    endif()
  endforeach()
  if(paragraph_states_terms)
    string(APPEND kept "${paragraph}")
  endif()
  escape_list_text(restore "${kept}" kept)
  set(${out_var} "${kept}" PARENT_SCOPE)
endfunction()

file(STRINGS "${INPUTS}" inputs)
set(packages_text "")
set(fonts_text "")
set(font_count 0)
set(fonts_with_terms 0)
foreach(input IN LISTS inputs)
  string(REPLACE "\t" ";" columns "${input}")
  list(GET columns 0 record)
  if(record STREQUAL "project")
    list(GET columns 1 project)
  elseif(record STREQUAL "package")
    list(GET columns 2 what)
    list(GET columns 3 path)
    file(READ "${path}" licence)
    string(APPEND packages_text "==== From ${what}:\n\n${licence}\n")
  elseif(record STREQUAL "font")
    math(EXPR font_count "${font_count} + 1")
    list(GET columns 1 name)
    list(GET columns 2 source)
    list(GET columns 3 origin)
    list(GET columns 4 path)
    if(source STREQUAL "own")
      continue()
    endif()
    font_terms("${path}" terms)
    if(NOT terms STREQUAL "")
      math(EXPR fonts_with_terms "${fonts_with_terms} + 1")
      string(APPEND fonts_text "---- font ${name} (from ${origin}):\n${terms}\n")
    endif()
  endif()
endforeach()

set(notice "Notices for ${project}

The library's own code, its tools and its own fonts are under the MIT licence (the LICENSE file).
Its font store holds ${font_count} fonts, most of them taken from the packages below. Each
package's licence text follows whole, and then, for each of the ${fonts_with_terms} fonts whose
comment lines state terms, the paragraphs of those lines as the font carries them.

${packages_text}
==== Terms stated in the fonts' own comment lines:

${fonts_text}")
file(WRITE "${OUTPUT}.new" "${notice}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
