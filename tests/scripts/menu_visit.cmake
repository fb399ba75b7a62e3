include("${SCRIPTS}/lib/points.cmake")
# A person's visit: two quick taps on the start button change the scene once; the music
# switched off on the menu is still off after a visit to the workshop and back.
set(docs "${OUT}/menu_visit_docs")
file(REMOVE_RECURSE "${docs}")
file(WRITE "${OUT}/menu_visit.txt" "\
wait 600
pixel 35 342
tap 35 342
wait 400
pixel 35 342
tap ${MENU_PLAY}
wait 50
tap ${MENU_PLAY}
wait 1500
key back
wait 800
pixel 35 342
quit
")

execute_process(
  COMMAND "${FROSTELLA}" --headless --debug --documents "${docs}" --now 1766498400
          --script "${OUT}/menu_visit.txt"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "frostella exited with ${status}\n${output}\n${errors}")
endif()

string(REGEX MATCHALL "screen_name : game" entries "${output}")
list(LENGTH entries gameEntries)
if(NOT gameEntries EQUAL 1)
  message(FATAL_ERROR "the workshop was entered ${gameEntries} times, not once\n${output}")
endif()
string(REGEX MATCHALL "screen_name : menu" menus "${output}")
list(LENGTH menus menuEntries)
if(NOT menuEntries EQUAL 2)
  message(FATAL_ERROR "the menu was entered ${menuEntries} times, not twice\n${output}")
endif()

string(REGEX MATCHALL "pixel 35 342 [0-9]+ [0-9]+ [0-9]+ [0-9]+" probes "${output}")
list(LENGTH probes count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected three pixel probes\n${output}")
endif()
list(GET probes 0 musicOn)
list(GET probes 1 musicOff)
list(GET probes 2 afterVisit)
if(musicOn STREQUAL musicOff)
  message(FATAL_ERROR "the music switch did not change: ${musicOn}")
endif()
if(NOT afterVisit STREQUAL musicOff)
  message(FATAL_ERROR "the music switch came back on after the visit: ${afterVisit} (off was ${musicOff})")
endif()
