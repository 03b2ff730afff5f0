# The UI-free libraries link no Qt GUI: only the gui/ folders, platform/qt/, graph/ (with
# markers/, which stands on it) and the entry points may. A do-nothing program links every
# other UI-free library, each library of its link line kept as a dependency (the usual
# --as-needed link drops an unused one and would hide it), and the test fails when the
# program needs libQt6Gui or libQt6Widgets.
set(VORN_UI_FREE_LIBS vorn_base vorn_platform vorn_state vorn_controls vorn_instrument vorn_sweep
    vorn_calkit vorn_siggen vorn_utilities vorn_calfile vorn_calibration vorn_measfiles
    vorn_trigger_capture vorn_setup vorn_setup_enhancement vorn_mixer vorn_app vorn_remote)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/ui_free_links/probe.cpp CONTENT "int main() { return 0; }\n")
add_executable(ui_free_link_probe ${CMAKE_BINARY_DIR}/ui_free_links/probe.cpp)
target_link_libraries(ui_free_link_probe PRIVATE ${VORN_UI_FREE_LIBS})
target_link_options(ui_free_link_probe PRIVATE "LINKER:--no-as-needed")
find_program(VORN_READELF readelf REQUIRED)
add_test(NAME ui_free_links_no_qt_gui
  COMMAND ${CMAKE_COMMAND} -DREADELF=${VORN_READELF} -DPROGRAM=$<TARGET_FILE:ui_free_link_probe>
          -P ${PROJECT_SOURCE_DIR}/cmake/check_no_qt_gui.cmake)
