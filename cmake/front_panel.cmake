# The front panel, batkit: a host-only program that shows and sets the
# emulated PC. Its subcommands are a library of their own, which the fuzz
# targets link too.
file(GLOB FRONT_PANEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/panel/*.cpp)
list(REMOVE_ITEM FRONT_PANEL_SOURCES ${CMAKE_SOURCE_DIR}/panel/main.cpp)
add_library(front_panel STATIC ${FRONT_PANEL_SOURCES})
target_link_libraries(front_panel PUBLIC frame host_backend)
add_executable(batkit ${CMAKE_SOURCE_DIR}/panel/main.cpp)
target_link_libraries(batkit PRIVATE front_panel)
target_compile_definitions(batkit PRIVATE BATKIT_VERSION="${BATKIT_VERSION}")
if(NOT BATKIT_SANITIZE)
  target_link_options(batkit PRIVATE -static)
endif()
install(TARGETS batkit RUNTIME DESTINATION bin)
