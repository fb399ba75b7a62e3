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

# name | signal | seconds before a second signal (0: none) | most milliseconds from the first
# signal to the end. The first comes a second after the run has written its first document,
# when its frame is waiting for the silent server.
set(cases
  "second_term|TERM|1|3000"
  "second_int|INT|1|3000"
  "first_after_a_stuck_frame|TERM|0|7500")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 signal)
  list(GET fields 2 second)
  list(GET fields 3 most)
  set(run "${OUT}/stop_signal_stuck_${name}")
  file(REMOVE_RECURSE "${run}")
  file(MAKE_DIRECTORY "${run}/tmp")
  set(again "")
  if(second GREATER 0)
    set(again "sleep ${second}; kill -${signal} $game;")
  endif()
  # The wrapper reports how long the run took after the first signal.
  set(wrapper "\"$0\" \"$@\" & game=$!
    until [ -s '${run}/documents/session.dat' ] || ! kill -0 $game 2>/dev/null; do sleep 0.1; done
    sleep 1; signalled=$(date +%s%N); kill -${signal} $game; ${again}
    wait $game; status=$?
    echo \"after the first signal: $(( ($(date +%s%N) - signalled) / 1000000 )) ms\" >&2
    exit $status")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${run}/tmp" "KIT_FAULTS=${faults}"
            bash "${SCRIPTS}/../../tools/maker-server/with-kit.sh" "${KIT}" "${run}/kit.log"
            bash -c "${wrapper}"
            "${FROSTELLA}" --headless --documents "${run}/documents" --server __KIT__ --ca-file "${KIT_CA}"
            --script "${script}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 60)
  if(signal STREQUAL "TERM")
    set(expected 143)
  else()
    set(expected 130)
  endif()
  if(NOT status EQUAL expected)
    message(FATAL_ERROR "${name}: expected exit status ${expected}, got ${status}\n${errors}")
  endif()
  if(NOT errors MATCHES "after the first signal: ([0-9]+) ms")
    message(FATAL_ERROR "${name}: the run was not signalled:\n${errors}")
  endif()
  message(STATUS "${name}: ended ${CMAKE_MATCH_1} ms after the first signal")
  if(CMAKE_MATCH_1 GREATER most)
    message(FATAL_ERROR "${name}: the run took ${CMAKE_MATCH_1} ms after the first signal, more than ${most}")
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
