# Runaway numbers given to the program stop it at once with exit code 2 and a message naming
# what was wrong: a script's endless wait (on the line that holds it), and a start time whose
# milliseconds would overflow. A script saved with a byte-order mark runs as any other.
file(MAKE_DIRECTORY "${OUT}")

function(run_frostella result_prefix)
  execute_process(
    COMMAND "${FROSTELLA}" --headless --documents "${OUT}/runaway_docs" ${ARGN}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 60)
  set(${result_prefix}_status "${status}" PARENT_SCOPE)
  set(${result_prefix}_errors "${errors}" PARENT_SCOPE)
endfunction()

function(expect_refused name pattern)
  if(NOT ${name}_status EQUAL 2)
    message(FATAL_ERROR "${name}: expected exit code 2, got ${${name}_status}\n${${name}_errors}")
  endif()
  if(NOT ${name}_errors MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: the message does not say '${pattern}':\n${${name}_errors}")
  endif()
endfunction()

set(endless "${OUT}/runaway_wait.txt")
file(WRITE "${endless}" "wait 10\nwait 1e300\nwait 10\n")
run_frostella(wait --script "${endless}")
expect_refused(wait "runaway_wait\\.txt:2: wait: 1e300")

set(suspended "${OUT}/runaway_suspend.txt")
file(WRITE "${suspended}" "suspend 1e12\n")
run_frostella(suspend --script "${suspended}")
expect_refused(suspend "runaway_suspend\\.txt:1: suspend: 1e12")

run_frostella(now --now 9223372036854775807)
expect_refused(now "bad time 9223372036854775807")

# The three bytes of a UTF-8 byte-order mark, then an ordinary script.
string(ASCII 239 187 191 mark)
set(marked "${OUT}/runaway_bom.txt")
file(WRITE "${marked}" "${mark}wait 100\nquit\n")
run_frostella(bom --script "${marked}")
if(NOT bom_status EQUAL 0)
  message(FATAL_ERROR "a script with a byte-order mark was refused (${bom_status}):\n${bom_errors}")
endif()
