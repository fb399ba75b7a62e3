# The ads sandbox from the command line: a file it cannot use stops the run with a message;
# a file it can use sets how AdMob answers; "off" is a build without the native ad plugins,
# where the adapters only log.
file(MAKE_DIRECTORY "${OUT}")
# Every run starts from empty documents, so it waits for the advertising id and the warm-up
# as a first start does, then for the walk to reach AdMob.
file(REMOVE_RECURSE "${OUT}/ads_sandbox_docs1" "${OUT}/ads_sandbox_docs2")
set(script "${OUT}/ads_sandbox.txt")
file(WRITE "${script}" "wait 40000\nquit\n")

file(WRITE "${OUT}/ads_sandbox_bad.json" "{\"admob\": {\"fill_rate\": 2}}")
execute_process(
  COMMAND "${FROSTELLA}" --headless --ads-sandbox "${OUT}/ads_sandbox_bad.json" --script "${script}"
  RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 60)
if(NOT status EQUAL 1 OR NOT errors MATCHES "admob.fill_rate must be a number from 0 to 1")
  message(FATAL_ERROR "a bad sandbox file: exit ${status}\n${errors}")
endif()

file(WRITE "${OUT}/ads_sandbox_nofill.json" "{\"default\": {\"fill_rate\": 0, \"delay_ms\": 300}}")
execute_process(
  COMMAND "${FROSTELLA}" --headless --debug --documents "${OUT}/ads_sandbox_docs1"
          --ads-sandbox "${OUT}/ads_sandbox_nofill.json" --script "${script}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 180)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit ${status}\n${errors}")
endif()
if(NOT output MATCHES "LIB_ADS_ADMOB \\([0-9]+\\): load_interstitial")
  message(FATAL_ERROR "AdMob was never asked for an interstitial:\n${output}")
endif()
if(NOT output MATCHES "ADMOB ADS EVENT:    \\[info\\] => no fill \\(sandbox\\)")
  message(FATAL_ERROR "the sandbox did not answer with no fill:\n${output}")
endif()

execute_process(
  COMMAND "${FROSTELLA}" --headless --debug --documents "${OUT}/ads_sandbox_docs2" --ads-sandbox off --script "${script}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 180)
# The first network with an adapter is asked and, having no bridge, never answers.
if(NOT status EQUAL 0 OR NOT output MATCHES "LIB_ADS_APPLOVIN \\([0-9]+\\): load_interstitial")
  message(FATAL_ERROR "without plugins: exit ${status}\n${output}\n${errors}")
endif()
# The house ads need no bridge (they ask the maker's server, unreachable here); no network's
# bridge may answer.
string(REGEX MATCHALL "[A-Z_]+ ADS EVENT:" events "${output}")
list(REMOVE_ITEM events "ZOBRIK ADS EVENT:")
if(events)
  message(FATAL_ERROR "without plugins no bridge may answer:\n${output}")
endif()
