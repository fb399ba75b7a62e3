# The ads manager's debug log of a first start on the "play" edition with the built-in
# document and no reachable server, line for line: module load, advertising id, settings,
# road map, provider libraries and their adapters' init, warm-up, and the first walk: the
# house ads find no server and answer "noads", then AppLovin, whose adapter's sandbox bridge
# fills after 1 s. The advertising id is random and compared as <ADID>.
set(docs "${OUT}/ads_start_log_docs")
file(REMOVE_RECURSE "${docs}")
file(WRITE "${OUT}/ads_start_log.txt" "wait 30000\nquit\n")

execute_process(
  COMMAND "${FROSTELLA}" --headless --debug --documents "${docs}" --now 1766498400
          --server http://127.0.0.1:1 --set advertising_id_delay_ms=0
          --script "${OUT}/ads_start_log.txt"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "frostella exited with ${status}\n${output}\n${errors}")
endif()

# The manager's lines and the records it prints; the session record is start-up's.
string(REPLACE "\n" ";" lines "${output}")
set(got "")
foreach(line IN LISTS lines)
  if(line MATCHES "^(LIB_ADS|\\[)" AND NOT line MATCHES "^\\[first_run\\]")
    string(REGEX REPLACE "[0-9a-f]+-[0-9a-f]+-4[0-9a-f]+-[0-9a-f]+-[0-9a-f]+" "<ADID>" line "${line}")
    # The house ads' identifier is made from that id, and a refused connection's time varies.
    string(REGEX REPLACE "aaid=[^&]*&" "aaid=<AAID>&" line "${line}")
    string(REGEX REPLACE "after [0-9]+ ms" "after <N> ms" line "${line}")
    string(APPEND got "${line}\n")
  endif()
endforeach()

file(READ "${SCRIPTS}/expected/ads_start_play.txt" expected)
if(NOT got STREQUAL expected)
  file(WRITE "${OUT}/ads_start_log.got.txt" "${got}")
  execute_process(COMMAND diff "${SCRIPTS}/expected/ads_start_play.txt" "${OUT}/ads_start_log.got.txt"
                  OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "the ads log differs from expected/ads_start_play.txt:\n${difference}")
endif()
