# The seam between program code and the two backends: every DOS or BIOS
# service that a program's objects use must be defined by the backend the
# build links (the host build and the DOS build each check their own), so
# that a service one backend lacks fails the build with its name.

# add_seam_check(PROGRAM BUILD "OBJECT_TARGET..." "BACKEND_TARGET..." BACKEND_FILE...)
function(add_seam_check program build object_targets backend_targets)
  objects_of(objects ${object_targets})
  add_object_check(${program}_${build}_seam_check "Checking the services ${program} uses (${build})"
                   "${object_targets};${backend_targets}" ${CMAKE_SOURCE_DIR}/cmake/check_seam.sh "${program} (${build})" ${objects}
                   --backend ${ARGN})
endfunction()
