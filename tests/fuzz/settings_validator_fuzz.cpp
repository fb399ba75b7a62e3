// libFuzzer target: the validity rule of a downloaded ads settings document.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ads_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fault = fuzz::checkSettingsValidator({reinterpret_cast<const char*>(data), size});
  if (fault) {
    std::fprintf(stderr, "settings validator: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
