# The manual pages, man/*.1 and man/*.5, written in mdoc and installed in
# share/man; make check lints them with mandoc.
file(GLOB MAN_SECTION_1 CONFIGURE_DEPENDS man/*.1)
file(GLOB MAN_SECTION_5 CONFIGURE_DEPENDS man/*.5)
install(FILES ${MAN_SECTION_1} DESTINATION share/man/man1)
install(FILES ${MAN_SECTION_5} DESTINATION share/man/man5)

find_program(MANDOC mandoc)
if(MANDOC)
  add_test(NAME man_lint COMMAND ${CMAKE_SOURCE_DIR}/cmake/lint_man.sh ${MAN_SECTION_1} ${MAN_SECTION_5})
elseif(BATKIT_CHECK)
  message(FATAL_ERROR "No mandoc: the manual pages cannot be checked (Debian package mandoc)")
endif()
