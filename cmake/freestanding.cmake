# Program code is compiled as it will be compiled for DOS: without the C++
# library's headers, libc, exceptions or RTTI. A check then links nothing but
# reads the objects' symbols: what they need and do not define themselves
# may only be the service layer and the few memory routines the compiler
# itself emits.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE COMPILER_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)
set(FREESTANDING_FLAGS -ffreestanding -fno-exceptions -fno-rtti -fno-stack-protector
    -fno-threadsafe-statics -nostdinc -isystem ${COMPILER_INCLUDE})

# A build-time check: the command after DEPENDS' list runs once the targets
# it names are built and fails the build when it fails; its stamp file is
# build/checks/NAME.ok.
function(add_object_check name comment depends)
  set(stamp ${CMAKE_BINARY_DIR}/checks/${name}.ok)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${ARGN}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${depends} ${CMAKE_SOURCE_DIR}/cmake/check_freestanding.sh ${CMAKE_SOURCE_DIR}/cmake/check_seam.sh
    COMMAND_EXPAND_LISTS VERBATIM
    COMMENT ${comment})
  add_custom_target(${name} ALL DEPENDS ${stamp})
endfunction()

# objects_of(VARIABLE TARGET...): the objects of the targets, as generator expressions.
function(objects_of variable)
  set(objects "")
  foreach(target IN LISTS ARGN)
    list(APPEND objects "$<TARGET_OBJECTS:${target}>")
  endforeach()
  set(${variable} ${objects} PARENT_SCOPE)
endfunction()

# add_freestanding_check(PROGRAM BUILD OBJECT_TARGET...)
function(add_freestanding_check program build)
  objects_of(objects ${ARGN})
  add_object_check(${program}_${build}_freestanding_check "Checking that ${program}'s code is freestanding (${build})"
                   "${ARGN}" ${CMAKE_SOURCE_DIR}/cmake/check_freestanding.sh "${program} (${build})" ${objects})
endfunction()
