# Fails when an entry of src/base/startup_layout.ld no longer names any
# section of the link, e.g. after a function of the start-up path was
# renamed: teku would still work, but a one-shot run would touch more pages.
#
#   cmake -DMAP=<teku.map> -DSCRIPT=<startup_layout.ld> -P startup_layout_check.cmake
#
# The link map repeats every entry of an output section of the script (the
# sections named *.startup_path), followed by the input sections it took.
file(STRINGS "${MAP}" map_lines)
set(inside FALSE)
set(entry "")
set(taken 0)
set(entries 0)
set(empty "")
macro(end_entry)
  if(NOT entry STREQUAL "" AND taken EQUAL 0)
    list(APPEND empty "${entry}")
  endif()
  set(entry "")
endmacro()
foreach(line IN LISTS map_lines)
  if(line MATCHES "^\\.[^ ]+")
    # An output section.
    end_entry()
    if(line MATCHES "^\\.[a-z]+\\.startup_path")
      set(inside TRUE)
    else()
      set(inside FALSE)
    endif()
  elseif(NOT inside OR line MATCHES "^ \\*fill\\*")
  elseif(line MATCHES "^ \\*")
    # An entry of the script.
    end_entry()
    string(STRIP "${line}" entry)
    set(taken 0)
    math(EXPR entries "${entries} + 1")
  elseif(line MATCHES "^ \\.")
    # An input section the entry took.
    math(EXPR taken "${taken} + 1")
  endif()
endforeach()
end_entry()

if(entries LESS 10)
  message(FATAL_ERROR "only ${entries} entries of the layout found in ${MAP}")
endif()
if(empty)
  list(JOIN empty "\n  " text)
  message(FATAL_ERROR "entries of ${SCRIPT} that take no section:\n  ${text}")
endif()
message(STATUS "${entries} entries, each takes a section")
