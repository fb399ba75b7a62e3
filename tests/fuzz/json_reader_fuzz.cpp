// libFuzzer target: the JSON reader of stored documents.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "reader_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fault = fuzz::checkJsonReader({reinterpret_cast<const char*>(data), size});
  if (fault) {
    std::fprintf(stderr, "JSON reader: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
