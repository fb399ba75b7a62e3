// Names for the cases of table-driven (parameterised) suites, so that each case names itself
// in the test list and in a failure.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace test_support {

// A text made a valid case name: letters and digits stay, a minus before a digit reads
// "minus", and every other run of characters becomes one underscore.
inline std::string caseNameOf(const std::string& text) {
  std::string name;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c)) {
      name += static_cast<char>(c);
    } else if (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      name += name.empty() || name.back() == '_' ? "minus" : "_minus";
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "empty" : name;
}

// Names a case by its printed value (its PrintTo, or gtest's printing of plain values).
struct PrintedName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& info) const {
    return caseNameOf(testing::PrintToString(info.param));
  }
};

}  // namespace test_support
