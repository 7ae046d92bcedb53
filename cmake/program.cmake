# add_batkit_program(NAME): the program NAME from its folder NAME/, whose
# driver (run_program) is NAME/NAME.cpp and whose other files are its
# logic. Nothing happens while the folder has no driver yet, or when
# BATKIT_PROGRAMS names other programs. Builds:
#   NAME_entry    the driver's object for batkit, whose name build/bin/NAME is
#   NAME_driver   the driver's object, which a test program of NAME's links alone
#   NAME_logic    the logic less the driver, which batkit and the unit tests link
#   the freestanding and seam checks of its code, for the host and for DOS
#   NAME_dos      build/dos/NAME.COM, where the toolchain makes 16-bit code
# PROGRAMS lists the programs added.
function(add_batkit_program program)
  set(folder ${program})
  set(driver ${CMAKE_SOURCE_DIR}/${folder}/${program}.cpp)
  if(NOT EXISTS ${driver} OR NOT (BATKIT_PROGRAMS STREQUAL "" OR program IN_LIST BATKIT_PROGRAMS))
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  set(logic ${sources})
  list(REMOVE_ITEM logic ${driver})

  add_library(${program}_driver OBJECT ${driver})
  # In batkit, which is every program under its name, the driver's
  # run_program is run_NAME (cmake/front_panel.cmake).
  add_library(${program}_entry OBJECT ${driver})
  target_compile_definitions(${program}_entry PRIVATE run_program=run_${program})
  if(logic)
    add_library(${program}_logic STATIC ${logic})
  endif()
  # The program is a name of batkit's: build/bin/NAME, a link to it.
  install(FILES ${CMAKE_BINARY_DIR}/bin/${program} DESTINATION bin)

  if(NOT BATKIT_SANITIZE)
    add_library(${program}_freestanding OBJECT ${FRAME_SOURCES} ${sources})
    target_compile_options(${program}_freestanding PRIVATE ${FREESTANDING_FLAGS})
    add_freestanding_check(${program} host ${program}_freestanding)
    add_seam_check(${program} host ${program}_freestanding host_backend "$<TARGET_FILE:host_backend>")
  endif()
  if(BATKIT_DOS_BUILD)
    add_dos_program(${program} "${sources}")
  endif()

  set(PROGRAMS ${PROGRAMS} ${program} PARENT_SCOPE)
endfunction()
