# cmake -DPROGRAM=X.COM -DLIMIT=BYTES -P check_program_size.cmake: fails
# when the program is larger than LIMIT bytes.
file(SIZE ${PROGRAM} size)
if(size GREATER LIMIT)
  get_filename_component(name ${PROGRAM} NAME)
  math(EXPR over "${size} - ${LIMIT}")
  message(FATAL_ERROR "${name} is ${size} bytes, ${over} more than the ${LIMIT} a DOS program may take "
                      "(the map file beside it shows where they go)")
endif()
