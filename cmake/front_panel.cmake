# The front panel, batkit: a host-only program that shows and sets the
# emulated PC.
file(GLOB FRONT_PANEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/common/host/panel/*.cpp)
add_executable(batkit ${FRONT_PANEL_SOURCES})
target_link_libraries(batkit PRIVATE host_backend frame)
if(NOT BATKIT_SANITIZE)
  target_link_options(batkit PRIVATE -static)
endif()
install(TARGETS batkit RUNTIME DESTINATION bin)
