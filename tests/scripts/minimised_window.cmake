# A minimised window goes idle and falls silent, and plays on where it was once restored: the
# game in a real window under a window manager (openbox on Xvfb), minimised and restored by
# xdotool; over 10 s minimised it uses at most 2 % of a core, its main thread wakes at most 10
# times a second and no sound is heard. tests/scripts/lib/minimised_window.sh does the walk.
execute_process(
  COMMAND bash "${SCRIPTS}/lib/minimised_window.sh" "${FROSTELLA}" "${PICTURE_PROBE}" "${OUT}/minimised_window"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
file(WRITE "${OUT}/minimised_window.txt" "${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the minimised window walk failed (${status})\n${output}\n${errors}")
endif()
message(STATUS "${output}")
