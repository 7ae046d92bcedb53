# The rooms of the sources and which may include which, as one table
# (cmake/room_rules.txt): the build fails, naming the file, the line and the
# include, when a file includes what its room may not, when a room of the
# host has no row, or when files include each other in a loop
# (cmake/check_includes.sh).
set(ROOM_RULES ${CMAKE_SOURCE_DIR}/cmake/room_rules.txt)
file(STRINGS ${ROOM_RULES} room_rows REGEX "^[a-z]")
set(room_folders host/*)
foreach(row IN LISTS room_rows)
  string(REGEX MATCH "^[^ ]+" room "${row}")
  list(APPEND room_folders ${room})
endforeach()
list(TRANSFORM room_folders PREPEND ${CMAKE_SOURCE_DIR}/)
set(room_files "")
foreach(folder IN LISTS room_folders)
  file(GLOB files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
  list(APPEND room_files ${files})
endforeach()
list(REMOVE_DUPLICATES room_files)
add_object_check(room_include_check "Checking that every include keeps to the rooms' rules"
                 "${room_files};${ROOM_RULES};${CMAKE_SOURCE_DIR}/cmake/check_includes.sh"
                 ${CMAKE_SOURCE_DIR}/cmake/check_includes.sh ${ROOM_RULES} ${CMAKE_SOURCE_DIR} ${room_files})
