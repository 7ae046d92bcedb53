# The front panel, batkit: a host-only program that shows and sets the
# emulated PC, with the case table of its commands.
file(GLOB FRONT_PANEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/common/host/panel/*.cpp)
add_executable(batkit ${FRONT_PANEL_SOURCES})
target_link_libraries(batkit PRIVATE host_backend frame)
if(NOT BATKIT_SANITIZE)
  target_link_options(batkit PRIVATE -static)
endif()
install(TARGETS batkit RUNTIME DESTINATION bin)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME cases_machine
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/run_cases.py --host ${CMAKE_BINARY_DIR}/bin
                 ${CMAKE_SOURCE_DIR}/tests/cases/machine.toml)
