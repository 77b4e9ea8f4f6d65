# The rule that writes the CP932 tables into ${TEKU_GENERATED} at build
# time: make_cp932_table built from tools/ and run (under the cross build's
# emulator, if any), or the one TEKU_CP932_GENERATOR names, built for the
# build machine. Sets TEKU_GENERATED and TEKU_CP932_TABLES (the two files).
set(TEKU_GENERATED ${CMAKE_BINARY_DIR}/generated)
if(TEKU_CP932_GENERATOR)
  set(TEKU_CP932_COMMAND ${TEKU_CP932_GENERATOR})
  set(TEKU_CP932_DEPENDS ${TEKU_CP932_GENERATOR})
else()
  add_executable(teku_make_cp932_table ${CMAKE_CURRENT_LIST_DIR}/../tools/make_cp932_table.cc)
  set(TEKU_CP932_COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:teku_make_cp932_table>)
  set(TEKU_CP932_DEPENDS teku_make_cp932_table)
endif()
set(TEKU_CP932_TABLES ${TEKU_GENERATED}/cp932_encoding.inc ${TEKU_GENERATED}/cp932_decoding.inc)
add_custom_command(OUTPUT ${TEKU_CP932_TABLES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TEKU_GENERATED}
  COMMAND ${TEKU_CP932_COMMAND} ${TEKU_CP932_TABLES}
  DEPENDS ${TEKU_CP932_DEPENDS} VERBATIM)
