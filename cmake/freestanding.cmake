# Compiles every program's code as it will be compiled for DOS: without the
# C++ library's headers, libc, exceptions or RTTI. The objects are then linked
# into one relocatable object per program, whose undefined symbols may only be
# the service layer and the few memory routines the compiler itself emits.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE COMPILER_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)
set(FREESTANDING_FLAGS -ffreestanding -fno-exceptions -fno-rtti -fno-stack-protector
    -fno-threadsafe-statics -nostdinc -isystem ${COMPILER_INCLUDE})

foreach(program IN LISTS PROGRAMS)
  string(TOUPPER ${program} upper)
  add_library(${program}_freestanding OBJECT ${FRAME_SOURCES} ${${upper}_SOURCES})
  target_compile_options(${program}_freestanding PRIVATE ${FREESTANDING_FLAGS})
  set(stamp ${CMAKE_BINARY_DIR}/${program}_freestanding.ok)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/check_freestanding.sh ${CMAKE_BINARY_DIR}/${program}_freestanding.o
            "$<TARGET_OBJECTS:${program}_freestanding>"
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${program}_freestanding ${CMAKE_SOURCE_DIR}/cmake/check_freestanding.sh
    COMMAND_EXPAND_LISTS
    COMMENT "Checking that ${program}'s code is freestanding")
  add_custom_target(${program}_freestanding_check ALL DEPENDS ${stamp})
endforeach()
