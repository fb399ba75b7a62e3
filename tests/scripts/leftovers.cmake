# Leftovers of killed runs are cleaned at start: the per-run folder of a run whose process is
# gone, and the staged files its writers left: a state file, a saved picture, and downloads in
# the documents folder and in folders below it (the house banner's picture staged twice, the
# strip's, the house ads' cache, the slider's icons). A live run's folder and staged file stay.
set(tmp "${OUT}/leftovers_tmp")
set(docs "${OUT}/leftovers_docs")
file(REMOVE_RECURSE "${tmp}" "${docs}")
# 4194303 is the largest process id Linux hands out: no process holds it here.
file(MAKE_DIRECTORY "${tmp}/frostella-4194303/inside" "${tmp}/frostella-1" "${docs}")
file(WRITE "${docs}/.session.dat.tmp-4194303-0-123456" "{\"first_run\": 1")
set(staged_downloads
  ".frostella.tmp-4194303-1-7"
  "..banner_portrait-hd.png.tmp-4194303-2-7.tmp-4194303-3-8"
  ".incoming_game.png.tmp-4194303-4-9"
  "xpcache/.creative.png.tmp-4194303-5-9"
  "icons/slider/.game.png.tmp-4194303-6-9")
foreach(name ${staged_downloads})
  file(WRITE "${docs}/${name}" "half a picture")
endforeach()
# Process 1 is alive: its staged file may be being written right now.
file(WRITE "${docs}/.options.data.tmp-1-0-1" "live")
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
foreach(name ${staged_downloads})
  if(EXISTS "${docs}/${name}")
    message(FATAL_ERROR "the staged file ${name} of an ended run is still there\n${errors}")
  endif()
endforeach()
if(NOT EXISTS "${docs}/.options.data.tmp-1-0-1")
  message(FATAL_ERROR "the staged file of a live run (process 1) was removed")
endif()
if(NOT errors MATCHES "removed 6 unfinished temporary file")
  message(FATAL_ERROR "the start did not say what it removed\n${errors}")
endif()
file(GLOB own "${tmp}/frostella-*")
if(NOT own STREQUAL "${tmp}/frostella-1")
  message(FATAL_ERROR "the run left its own folder behind: ${own}")
endif()
