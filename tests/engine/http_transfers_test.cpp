// The HTTP bookkeeping's contract (tests/contracts/http_transfers_contract.h) on the desktop;
// http.contract_wasm runs the same cases as the browser build compiles them.
#include <gtest/gtest.h>

#include "contracts/http_transfers_contract.h"

namespace {

class HttpTransfersContract : public testing::TestWithParam<http_contract::Case> {};

TEST_P(HttpTransfersContract, Holds) { EXPECT_EQ(GetParam().run(), "") << GetParam().name; }

INSTANTIATE_TEST_SUITE_P(Cases, HttpTransfersContract, testing::ValuesIn(http_contract::cases()),
                         [](const testing::TestParamInfo<http_contract::Case>& info) {
                           return "Case" + std::to_string(info.index);
                         });

}  // namespace
