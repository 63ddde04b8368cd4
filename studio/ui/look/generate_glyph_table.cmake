# Turns icon-glyphs.tsv (stored code point, name, font code point) into C++ initialisers "{stored, font},".
# Run with -DINPUT=<tsv> -DOUTPUT=<inc>. The order of the file is kept; ui_icon.cpp checks at compile time that
# it is sorted, so a lookup can be a binary search.
file(STRINGS ${INPUT} lines)
list(POP_FRONT lines)
set(out "// Generated from assets/icon-glyphs.tsv by studio/ui/generate_glyph_table.cmake.\n")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^(0[xX][0-9A-Fa-f]+)\t[^\t]*\t(0[xX][0-9A-Fa-f]+)$")
    message(FATAL_ERROR "icon-glyphs.tsv: unreadable line \"${line}\"")
  endif()
  string(APPEND out "{${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}},\n")
endforeach()
file(WRITE ${OUTPUT}.tmp "${out}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
