# The front panel, batkit: a host-only program that shows and sets the
# emulated PC. Its subcommands are a library of their own, which the fuzz
# targets link too.
file(GLOB FRONT_PANEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/panel/*.cpp)
list(REMOVE_ITEM FRONT_PANEL_SOURCES ${CMAKE_SOURCE_DIR}/panel/main.cpp)
add_library(front_panel STATIC ${FRONT_PANEL_SOURCES})
target_link_libraries(front_panel PUBLIC frame host_backend)
# batkit is one binary for the front panel and every program, each program
# under its own name (a link, build/bin/NAME): one copy of the C and C++
# libraries in place of six.
set(program_table ${CMAKE_BINARY_DIR}/linked_programs.cpp)
set(table_text "// The programs in batkit, made by cmake/front_panel.cmake.\n#include \"host/services/start_up.h\"\n\n")
set(table_entries "")
foreach(program IN LISTS PROGRAMS)
  string(APPEND table_text "int run_${program}();\n")
  string(APPEND table_entries "    {\"${program}\", run_${program}},\n")
endforeach()
string(APPEND table_text "\nconst host::NamedProgram host::linked_programs[] = {\n${table_entries}    {nullptr, nullptr},\n};\n")
file(CONFIGURE OUTPUT ${program_table} CONTENT "${table_text}")
add_executable(batkit ${CMAKE_SOURCE_DIR}/panel/main.cpp ${program_table})
target_include_directories(batkit PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(batkit PRIVATE front_panel)
foreach(program IN LISTS PROGRAMS)
  target_sources(batkit PRIVATE $<TARGET_OBJECTS:${program}_entry>)
  if(TARGET ${program}_logic)
    target_link_libraries(batkit PRIVATE ${program}_logic)
  endif()
  add_custom_command(TARGET batkit POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E create_symlink batkit ${CMAKE_BINARY_DIR}/bin/${program})
endforeach()
target_link_libraries(batkit PRIVATE frame host_backend)
target_compile_definitions(batkit PRIVATE BATKIT_VERSION="${BATKIT_VERSION}")
if(NOT BATKIT_SANITIZE)
  target_link_options(batkit PRIVATE -static)
endif()
install(TARGETS batkit RUNTIME DESTINATION bin)
