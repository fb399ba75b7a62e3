# cmake -DEMXX=<em++> -DNODE=<node> -DROOT=<clone> -DOUT=<folder> -P run_wasm.cmake
#
# Compiles the HTTP bookkeeping's contract cases with the browser build's compiler and flags
# and runs them under node: the same cases the desktop's HttpTransfersContract runs.
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${EMXX}" -std=c++20 -O1 -fexceptions -sENVIRONMENT=node -sSINGLE_FILE=1
    -include "${ROOT}/src/engine/platform/web/web_compat.h" -I "${ROOT}/src" -I "${ROOT}/tests"
    "${ROOT}/tests/contracts/http_transfers_wasm.cpp" "${ROOT}/src/engine/http_transfers.cpp"
    -o "${OUT}/http_transfers_contract.js"
  RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "em++ could not build the contract cases")
endif()
execute_process(COMMAND "${NODE}" "${OUT}/http_transfers_contract.js" RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the contract does not hold in the browser build")
endif()
