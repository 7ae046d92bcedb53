# The DOS build: every program again as a tiny-model .COM program,
# build/dos/<PROGRAM>.COM, from the same program code and the backend in
# dos/, and its case tables run under DOSBox. Built when the compiler
# can make 16-bit real-mode code (BATKIT_DOS_BUILD); the sanitizer build is
# for the host alone.
set(BATKIT_DOS_BUILD OFF)
if(BATKIT_SANITIZE)
  return()
endif()

# For size: arguments in registers (-mregparm=3; every routine of the build,
# the memory routines the compiler calls included, is compiled alike) and
# link-time optimization, which drops what the DOS build never reaches
# (64-bit figures, dos::figure_bits being 32). The objects keep their
# machine code too (fat), for the freestanding and seam checks. BATKIT_DOS
# tells common/services.h the platform's limits (the lengths DOS programs
# cut names and paths at).
set(DOS_COMPILE_FLAGS -m16 -march=i386 -Os -mregparm=3 -flto -ffat-lto-objects ${FREESTANDING_FLAGS} -DBATKIT_DOS -fno-pie
    -fno-asynchronous-unwind-tables -fomit-frame-pointer -ffunction-sections -fdata-sections
    # Low addresses are the program segment prefix here, not a null page.
    --param=min-pagesize=0)
set(DOS_LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/dos/com.ld)
# The code is made at the link, so the link takes the same options.
set(DOS_LINK_FLAGS ${DOS_COMPILE_FLAGS} -nostdlib -static -no-pie -Wl,-T,${DOS_LINKER_SCRIPT} -Wl,--gc-sections
    -Wl,--build-id=none -Wl,--no-warn-rwx-segments
    -Wl,--orphan-handling=error)
# The largest .COM program the build lets through.
set(DOS_PROGRAM_LIMIT 16384)

# Compile and link a trivial program the same way to see whether the toolchain can.
set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/dos_probe)
file(WRITE ${probe_dir}/probe.cpp "extern \"C\" void _start() { for (;;) {} }\n")
execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${DOS_COMPILE_FLAGS} ${DOS_LINK_FLAGS}
                        ${probe_dir}/probe.cpp -o ${probe_dir}/PROBE.COM
                RESULT_VARIABLE probe_result OUTPUT_VARIABLE probe_output ERROR_VARIABLE probe_output)
if(NOT probe_result EQUAL 0)
  if(BATKIT_CHECK)
    message(FATAL_ERROR "The DOS programs cannot be built:\n${probe_output}")
  endif()
  message(STATUS "No 16-bit toolchain: the DOS programs are not built")
  return()
endif()
set(BATKIT_DOS_BUILD ON)

find_program(DOSBOX dosbox)
if(NOT DOSBOX)
  if(BATKIT_CHECK)
    message(FATAL_ERROR "No dosbox: the DOS case tables cannot be run (Debian package dosbox)")
  endif()
  message(STATUS "No dosbox: the DOS case tables are not run")
endif()

add_library(dos_frame OBJECT ${FRAME_SOURCES})
file(GLOB DOS_BACKEND_SOURCES CONFIGURE_DEPENDS dos/*.cpp)
add_library(dos_backend OBJECT ${DOS_BACKEND_SOURCES})
target_compile_options(dos_frame PRIVATE ${DOS_COMPILE_FLAGS})
target_compile_options(dos_backend PRIVATE ${DOS_COMPILE_FLAGS})

# add_dos_program(PROGRAM "SOURCE...")
function(add_dos_program program sources)
  string(TOUPPER ${program} upper)
  add_library(${program}_dos_code OBJECT ${sources})
  target_compile_options(${program}_dos_code PRIVATE ${DOS_COMPILE_FLAGS})
  add_freestanding_check(${program} dos ${program}_dos_code dos_frame)
  add_seam_check(${program} dos "${program}_dos_code;dos_frame" dos_backend "$<TARGET_OBJECTS:dos_backend>")

  add_executable(${program}_dos $<TARGET_OBJECTS:${program}_dos_code>)
  target_link_libraries(${program}_dos PRIVATE dos_frame dos_backend)
  # The map shows where code, data and stack lie in the segment. The link
  # makes an ELF file, since ld drops unused sections only there, and its
  # loaded bytes from 100h on are the .COM program.
  target_link_options(${program}_dos PRIVATE ${DOS_LINK_FLAGS} -Wl,-Map=${CMAKE_BINARY_DIR}/dos/${upper}.MAP)
  set_target_properties(${program}_dos PROPERTIES OUTPUT_NAME ${upper} SUFFIX .elf LINKER_LANGUAGE CXX
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/dos-elf LINK_DEPENDS ${DOS_LINKER_SCRIPT})
  add_custom_command(TARGET ${program}_dos POST_BUILD
                     COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${program}_dos> ${CMAKE_BINARY_DIR}/dos/${upper}.COM
                     COMMAND ${CMAKE_COMMAND} -DPROGRAM=${CMAKE_BINARY_DIR}/dos/${upper}.COM -DLIMIT=${DOS_PROGRAM_LIMIT}
                             -P ${CMAKE_SOURCE_DIR}/cmake/check_program_size.cmake
                     BYPRODUCTS ${CMAKE_BINARY_DIR}/dos/${upper}.COM)
  install(FILES ${CMAKE_BINARY_DIR}/dos/${upper}.COM DESTINATION share/batkit/dos)
endfunction()
