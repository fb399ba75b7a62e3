// libFuzzer target: the catalogue answers of the cross-promotion (the strip's and the
// slider's), as the modules read them before storing anything.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "catalogue_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fault = fuzz::checkCatalogue({reinterpret_cast<const char*>(data), size});
  if (fault) {
    std::fprintf(stderr, "catalogue: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
