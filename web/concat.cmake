# cmake -DOUTPUT=file -DPARTS="a;b;c" -P concat.cmake: writes the parts one
# after the other into OUTPUT, each ended by a line end.
file(WRITE "${OUTPUT}.tmp" "")
foreach(part IN LISTS PARTS)
  file(READ "${part}" text)
  string(REGEX REPLACE "([^\n])$" "\\1\n" text "${text}")
  file(APPEND "${OUTPUT}.tmp" "${text}")
endforeach()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
