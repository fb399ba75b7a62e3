# SIGTERM and Ctrl+C (SIGINT) end a headless run in the middle of a long script promptly and
# cleanly: the exit status is the shell's 128 + the signal, the program says it was stopped,
# the documents written at start are there and the run's temporary folder is gone. Without
# that, the run would wait out the thousand days the script asks for, taking far longer than
# the 60 s the test gives it.
file(MAKE_DIRECTORY "${OUT}")
set(script "${OUT}/stop_signal.txt")
string(REPEAT "wait 86400000\n" 1000 days)
file(WRITE "${script}" "${days}")

foreach(signal TERM INT)
  set(run "${OUT}/stop_signal_${signal}")
  file(REMOVE_RECURSE "${run}")
  file(MAKE_DIRECTORY "${run}/tmp")
  string(TIMESTAMP started "%s")
  # The signal comes two seconds in, well inside the first days.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${run}/tmp"
            timeout --preserve-status -s ${signal} 2
            "${FROSTELLA}" --headless --documents "${run}/documents" --script "${script}"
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
    message(FATAL_ERROR "SIG${signal}: expected exit status ${expected}, got ${status}\n${errors}")
  endif()
  if(seconds GREATER 10)
    message(FATAL_ERROR "SIG${signal}: the run took ${seconds} s to end")
  endif()
  if(NOT errors MATCHES "stopped by signal")
    message(FATAL_ERROR "SIG${signal}: the run did not end through its own quit:\n${errors}")
  endif()
  foreach(document session.dat options.data)
    if(NOT EXISTS "${run}/documents/${document}")
      message(FATAL_ERROR "SIG${signal}: ${document} is missing")
    endif()
  endforeach()
  file(GLOB leftovers "${run}/tmp/*")
  if(leftovers)
    message(FATAL_ERROR "SIG${signal}: the temporary folder was left behind: ${leftovers}")
  endif()
endforeach()
