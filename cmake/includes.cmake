# The device models know their registers only; what a device is wired to is
# handed to it. So no file of host/devices includes anything outside
# host/devices (nothing of the machine, the services or the terminal): the
# build fails, naming the file, the line and the include, when one does.
file(GLOB DEVICE_MODEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/devices/*)
add_object_check(device_models_include_check "Checking that the device models include only device models"
                 "${DEVICE_MODEL_FILES};${CMAKE_SOURCE_DIR}/cmake/check_includes.sh"
                 ${CMAKE_SOURCE_DIR}/cmake/check_includes.sh ${CMAKE_SOURCE_DIR}/host/devices ${DEVICE_MODEL_FILES})
