# cmake -DEMXX=<em++> -DNODE=<node> -DROOT=<clone> -DOUT=<folder> -DPROGRAM=<name> -P run_wasm.cmake
#
# Compiles a program of cases with the browser build's compiler and flags (its exceptions
# included: WebAssembly's own, as tools/web/CMakeLists.txt compiles the game) and runs it
# under node:
#   http_transfers  the HTTP bookkeeping's contract cases, the desktop's HttpTransfersContract;
#   thrown_trace    the browser's description of an escaped error.
cmake_minimum_required(VERSION 3.25)
if(PROGRAM STREQUAL "http_transfers")
  set(sources "${ROOT}/tests/contracts/http_transfers_wasm.cpp" "${ROOT}/src/engine/http_transfers.cpp")
elseif(PROGRAM STREQUAL "thrown_trace")
  set(sources "${ROOT}/tests/contracts/thrown_trace_wasm.cpp" "${ROOT}/src/engine/platform/web/thrown_trace.cpp")
else()
  message(FATAL_ERROR "PROGRAM is http_transfers or thrown_trace, not '${PROGRAM}'")
endif()
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${EMXX}" -std=c++20 -O1 -fwasm-exceptions -sENVIRONMENT=node -sSINGLE_FILE=1
    -include "${ROOT}/src/engine/platform/web/web_compat.h" -I "${ROOT}/src" -I "${ROOT}/tests"
    ${sources} -o "${OUT}/${PROGRAM}_cases.js"
  RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "em++ could not build the ${PROGRAM} cases")
endif()
execute_process(COMMAND "${NODE}" "${OUT}/${PROGRAM}_cases.js" RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the ${PROGRAM} cases do not hold in the browser build")
endif()
