# The documents' examples run as written and their links lead somewhere
# (tests/support/docs_examples.sh says what it checks).
get_filename_component(build_dir "${FROSTELLA}" DIRECTORY)
execute_process(
  COMMAND bash "${SCRIPTS}/../support/docs_examples.sh" "${SCRIPTS}/../.." "${build_dir}" "${OUT}/docs_examples"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 900)
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the documents do not hold what they say (exit ${status})\n${errors}")
endif()
