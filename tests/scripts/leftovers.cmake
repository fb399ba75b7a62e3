# Leftovers of killed runs are cleaned at start: the per-run folder of a run whose process is
# gone, and a half-written temporary file beside a state file. A live run's folder stays.
set(tmp "${OUT}/leftovers_tmp")
set(docs "${OUT}/leftovers_docs")
file(REMOVE_RECURSE "${tmp}" "${docs}")
# 4194303 is the largest process id Linux hands out: no process holds it here.
file(MAKE_DIRECTORY "${tmp}/frostella-4194303/inside" "${tmp}/frostella-1" "${docs}")
file(WRITE "${docs}/.session.dat.tmp-4194303-0-123456" "{\"first_run\": 1")
file(WRITE "${OUT}/leftovers.txt" "wait 100\nquit\n")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${tmp}"
          "${FROSTELLA}" --headless --documents "${docs}" --now 1766498400
          --script "${OUT}/leftovers.txt"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "frostella exited with ${status}\n${output}\n${errors}")
endif()
if(EXISTS "${tmp}/frostella-4194303")
  message(FATAL_ERROR "the folder of an ended run is still there\n${errors}")
endif()
if(NOT IS_DIRECTORY "${tmp}/frostella-1")
  message(FATAL_ERROR "the folder of a live run (process 1) was removed")
endif()
if(EXISTS "${docs}/.session.dat.tmp-4194303-0-123456")
  message(FATAL_ERROR "the half-written temporary file of an ended run is still there\n${errors}")
endif()
if(NOT errors MATCHES "removed 1 unfinished temporary file")
  message(FATAL_ERROR "the start did not say what it removed\n${errors}")
endif()
file(GLOB own "${tmp}/frostella-*")
if(NOT own STREQUAL "${tmp}/frostella-1")
  message(FATAL_ERROR "the run left its own folder behind: ${own}")
endif()
