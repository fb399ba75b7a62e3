# A stop signal while a frame does not end: the consent server takes the request and never
# answers, and a headless frame waits for the transfers in flight up to their timeout (some
# 20 s). The run ends at once, exit status 128 + the signal, either at a second signal (a
# second after the first) or at the first one once no frame has come for five seconds; the
# documents written at start stay whole. Without that, the run would end only after the frame,
# some twenty seconds in.
file(MAKE_DIRECTORY "${OUT}")
set(script "${OUT}/stop_signal_stuck.txt")
file(WRITE "${script}" "wait 60000\n")
set(faults "${OUT}/stop_signal_stuck_faults.json")
file(WRITE "${faults}" [=[{"get_gdpr_config.php": {"body": "silence"}}]=])

# name | signal | seconds before the first signal | seconds before a second (0: none) | most seconds the run may take
set(cases
  "second_term|TERM|2|1|4"
  "second_int|INT|2|1|4"
  "first_after_a_stuck_frame|TERM|2|0|9")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 signal)
  list(GET fields 2 first)
  list(GET fields 3 second)
  list(GET fields 4 most)
  set(run "${OUT}/stop_signal_stuck_${name}")
  file(REMOVE_RECURSE "${run}")
  file(MAKE_DIRECTORY "${run}/tmp")
  set(again "")
  if(second GREATER 0)
    set(again "sleep ${second}; kill -${signal} $game;")
  endif()
  string(TIMESTAMP started "%s")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${run}/tmp" "KIT_FAULTS=${faults}"
            bash "${SCRIPTS}/../../tools/maker-server/with-kit.sh" "${KIT}" "${run}/kit.log"
            bash -c "\"$0\" \"$@\" & game=$!; sleep ${first}; kill -${signal} $game; ${again} wait $game"
            "${FROSTELLA}" --headless --documents "${run}/documents" --server __KIT__ --ca-file "${KIT_CA}"
            --script "${script}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 60)
  string(TIMESTAMP ended "%s")
  math(EXPR seconds "${ended} - ${started}")
  if(signal STREQUAL "TERM")
    set(expected 143)
  else()
    set(expected 130)
  endif()
  if(NOT status EQUAL expected)
    message(FATAL_ERROR "${name}: expected exit status ${expected}, got ${status}\n${errors}")
  endif()
  if(seconds GREATER most)
    message(FATAL_ERROR "${name}: the run took ${seconds} s to end, more than ${most}")
  endif()
  if(NOT errors MATCHES "stopped at once by signal")
    message(FATAL_ERROR "${name}: the run did not end at once:\n${errors}")
  endif()
  # Nothing more is saved on the way out (the stuck frame holds the game's state), and what
  # was saved before is whole.
  file(READ "${run}/documents/session.dat" session)
  if(session STREQUAL "")
    message(FATAL_ERROR "${name}: session.dat is missing or empty")
  endif()
  file(GLOB half_written "${run}/documents/.frostella-*")
  if(half_written)
    message(FATAL_ERROR "${name}: a write was left half done: ${half_written}")
  endif()
endforeach()
