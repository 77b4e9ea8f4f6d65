# teku's floors, lowest first: the folders of src/ and their sources. Every
# build of teku takes its list of sources from here (the program and the
# libraries, the browser build, the ThreadSanitizer build, the Python
# module).
#
# base/ is headers alone (placement marks, per-thread records); each other
# folder is one static library that links the floor below it, and through
# it every lower one. An include back up compiles, but a call back up names
# a symbol of a library the link has already passed: it fails to link.
# Floating-point semantics stay exactly IEEE/x87: no contraction, no fast
# math, in every build of every floor.
set(TEKU_EXACT_FLOAT_FLAGS -ffp-contract=off -fno-fast-math)
# The sources of src/ make a switch over an enum without a case for one of
# its values an error: a new operation, report or piece kind is handled
# everywhere or not built.
set(TEKU_SOURCE_ERRORS -Werror=switch)

set(TEKU_LAYERS text values operations reading input engine explain api program)
# The program and the library interface are peers: both stand on the
# explanation, neither on the other.
set(TEKU_BELOW_program explain)
# The floors the libraries (libteku, the browser module) hold.
set(TEKU_LIBRARY_LAYERS text values operations reading input engine explain api)

set(TEKU_SOURCES_text chars.cc encoding.cc output.cc texts.cc)
set(TEKU_SOURCES_values format.cc scale.cc slab_${TEKU_MEMORY_FORM}.cc stack_words.cc value_stack.cc)
set(TEKU_SOURCES_operations arithmetic.cc combinatorial.cc dispatch.cc elementary.cc exp_log.cc
  hyperbolic.cc trig.cc
  # teku's own functions (behind operations/kernel/kernel.h)
  kernel/atan.cc kernel/binomial.cc kernel/decimal.cc kernel/exact_sum.cc kernel/exp_log.cc kernel/hyperbolic.cc kernel/inverse_hyperbolic.cc kernel/pow.cc kernel/trig.cc)
# The MPFR path of the functions (operations/functions.h): in the floor where
# the build still calls MPFR at run time (TEKU_RUNTIME_MPFR, cmake/config.cmake),
# otherwise a library of its own for the judges alone.
set(TEKU_MPFR_SOURCES_operations elementary_mpfr.cc fast_math.cc mpfr_memory.cc)
set(TEKU_SOURCES_reading completion.cc hint_table.cc number_reader.cc word_table.cc)
set(TEKU_SOURCES_input decode.cc line_reader.cc quick_decode.cc simd.cc)
set(TEKU_SOURCES_engine blocks.cc evaluate.cc help.cc lines.cc option_index.cc sentence.cc)
set(TEKU_SOURCES_explain explain.cc explain_lines.cc explain_table.cc hints.cc)
set(TEKU_SOURCES_api compat_1_0.cc compat_1_1.cc convert.cc cost.cc explain.cc hints.cc teku.cc teku_c.cc
  thread_state.cc)
# The program's floor; its main() is src/program/main.cc, the executable's
# own.
set(TEKU_SOURCES_program explain_run.cc run.cc stop_hint.cc take_back.cc)

# The files of a floor that differ by operating system come in pairs,
# name_posix.cc and name_win32.cc, in TEKU_SOURCES_<folder>_posix and
# TEKU_SOURCES_<folder>_win32: the streams (a Windows console takes UTF-16),
# and the program's terminal, arguments and process set-up. (The value
# stack's memory file is chosen with the platform: cmake/config.cmake.)
set(TEKU_SOURCES_text_posix stream_posix.cc)
set(TEKU_SOURCES_text_win32 stream_win32.cc)
set(TEKU_SOURCES_program_posix system_posix.cc terminal_posix.cc)
set(TEKU_SOURCES_program_win32 system_win32.cc terminal_win32.cc)

# The sources of the floors named, with their paths under src/, in
# TEKU_LAYER_SOURCES: the common ones and this operating system's.
function(teku_layer_sources)
  set(all)
  if(WIN32)
    set(platform win32)
  else()
    set(platform posix)
  endif()
  foreach(layer ${ARGN})
    set(sources ${TEKU_SOURCES_${layer}} ${TEKU_SOURCES_${layer}_${platform}})
    if(TEKU_RUNTIME_MPFR)
      list(APPEND sources ${TEKU_MPFR_SOURCES_${layer}})
    endif()
    foreach(source ${sources})
      list(APPEND all ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/${layer}/${source})
    endforeach()
  endforeach()
  set(TEKU_LAYER_SOURCES ${all} PARENT_SCOPE)
endfunction()

# The MPFR path's sources, with their paths, in TEKU_LAYER_SOURCES.
function(teku_mpfr_sources)
  set(all)
  foreach(source ${TEKU_MPFR_SOURCES_operations})
    list(APPEND all ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/operations/${source})
  endforeach()
  set(TEKU_LAYER_SOURCES ${all} PARENT_SCOPE)
endfunction()

# One library a floor, teku_<folder>, each linking the one below it
# (TEKU_BELOW_<folder> where that is not the one before it in the list).
function(teku_layers)
  set(below)
  foreach(layer ${TEKU_LAYERS})
    teku_layer_sources(${layer})
    add_library(teku_${layer} STATIC ${TEKU_LAYER_SOURCES})
    target_compile_options(teku_${layer} PRIVATE ${TEKU_SOURCE_ERRORS})
    set_target_properties(teku_${layer} PROPERTIES POSITION_INDEPENDENT_CODE ON
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(teku_${layer} PUBLIC ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src
      ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../include)
    if(DEFINED TEKU_BELOW_${layer})
      set(below ${TEKU_BELOW_${layer}})
    endif()
    if(below)
      target_link_libraries(teku_${layer} PUBLIC teku_${below})
    endif()
    set(below ${layer})
  endforeach()
endfunction()
