// The HTTP bookkeeping's contract as the browser build compiles it, run by node.
#include <cstdio>

#include "contracts/http_transfers_contract.h"

int main() {
  const auto found = http_contract::faults();
  for (const auto& fault : found) std::printf("FAULT %s\n", fault.c_str());
  std::printf("%zu of %zu cases hold\n", http_contract::cases().size() - found.size(), http_contract::cases().size());
  return found.empty() ? 0 : 1;
}
