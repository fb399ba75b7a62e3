// libFuzzer target: the house-ad template layout. An input is four bytes of screen size, the
// template document, a NUL byte and the creative document (see fuzz::splitLayoutInput).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ads_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fault = fuzz::checkTemplateLayout({reinterpret_cast<const char*>(data), size});
  if (fault) {
    std::fprintf(stderr, "template layout: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
