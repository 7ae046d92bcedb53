# add_batkit_program(NAME): the program NAME from its folder NAME/, whose
# driver (run_program) is NAME/NAME.cpp and whose other files are its
# logic. Nothing happens while the folder has no driver yet, or when
# BATKIT_PROGRAMS names other programs. Builds:
#   NAME          the host program, build/bin/NAME, from NAME_driver
#   NAME_driver   the driver's object, which other host programs of NAME's link too
#   NAME_logic    the logic less the driver, which the unit tests link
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
  add_executable(${program} $<TARGET_OBJECTS:${program}_driver> $<TARGET_OBJECTS:host_main>)
  if(logic)
    add_library(${program}_logic STATIC ${logic})
    target_link_libraries(${program} PRIVATE ${program}_logic)
  endif()
  target_link_libraries(${program} PRIVATE frame host_backend)
  # A run's own work takes less time than loading the shared C++ library
  # would, so the programs are linked statically (the sanitizers cannot be).
  if(NOT BATKIT_SANITIZE)
    target_link_options(${program} PRIVATE -static)
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION bin)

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
