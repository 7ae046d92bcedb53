# Bash completion for the programs and the front panel: one file, installed
# under each name in bash-completion's directory, which loads a command's
# completion from the file of its name.
foreach(name IN LISTS PROGRAMS ITEMS batkit)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/bash-completion/batkit DESTINATION share/bash-completion/completions
          RENAME ${name})
endforeach()
add_test(NAME bash_completion COMMAND ${CMAKE_SOURCE_DIR}/tests/bash_completion_test.sh
                                      ${CMAKE_SOURCE_DIR}/packaging/bash-completion/batkit)
