# A headless run whose script holds an unknown command on its third line: it must stop with
# exit code 2 and a message that names that line.
set(script "${OUT}/unknown_command.txt")
file(MAKE_DIRECTORY "${OUT}")
file(WRITE "${script}" "wait 100\n# the next line is not a command\nsomersault 3\nwait 100\n")

execute_process(
  COMMAND "${FROSTELLA}" --headless --documents "${OUT}/unknown_docs" --script "${script}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 120)

if(NOT status EQUAL 2)
  message(FATAL_ERROR "expected exit code 2, got ${status}\nstdout:\n${output}\nstderr:\n${errors}")
endif()
if(NOT errors MATCHES "unknown_command\\.txt:3:")
  message(FATAL_ERROR "the message does not name line 3:\n${errors}")
endif()
if(NOT errors MATCHES "somersault")
  message(FATAL_ERROR "the message does not name the command:\n${errors}")
endif()
