# cmake -DREADELF=<readelf> -DPROGRAM=<program> -P check_no_qt_gui.cmake
# Fails when the program's dynamic section names libQt6Gui or libQt6Widgets.
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READELF} -d ${PROGRAM} failed (${rc})")
endif()
string(REGEX MATCHALL "\\[libQt6(Gui|Widgets)[^]]*\\]" qt_gui "${dynamic}")
if(qt_gui)
  message(FATAL_ERROR "${PROGRAM} links Qt GUI: ${qt_gui}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)" needed "${dynamic}")
list(LENGTH needed count)
message(STATUS "${PROGRAM}: ${count} shared libraries needed, no Qt GUI among them")
