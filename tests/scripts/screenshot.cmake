# A headless run whose script waits and saves a screenshot: it must exit with 0 and leave a
# non-empty PNG behind. The script names the picture by its full path, which only CMake
# knows, so the script file is written here.
set(shot "${OUT}/screenshot.png")
set(script "${OUT}/screenshot.txt")
file(REMOVE "${shot}")
file(MAKE_DIRECTORY "${OUT}")
file(WRITE "${script}" "# wait for the first scene, then take its picture\nwait 500\nshot ${shot}\nquit\n")

execute_process(
  COMMAND "${FROSTELLA}" --headless --documents "${OUT}/shot_docs" --script "${script}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 120)

if(NOT status EQUAL 0)
  message(FATAL_ERROR "frostella exited with ${status}\nstdout:\n${output}\nstderr:\n${errors}")
endif()
if(NOT EXISTS "${shot}")
  message(FATAL_ERROR "no screenshot at ${shot}\nstderr:\n${errors}")
endif()
file(SIZE "${shot}" size)
if(size EQUAL 0)
  message(FATAL_ERROR "the screenshot ${shot} is empty")
endif()
file(READ "${shot}" signature LIMIT 4 HEX)
if(NOT signature STREQUAL "89504e47")
  message(FATAL_ERROR "${shot} is not a PNG (it starts with ${signature})")
endif()
