// Every input that ever found a fault in a stored-file reader (tests/fuzz/corpus/<target>/,
// kept from the fuzz runs of `make fuzz` and from reports) still holds the readers' properties.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/reader_properties.h"

namespace {

namespace fs = std::filesystem;

using Check = std::function<std::optional<std::string>(std::string_view)>;

fs::path corpus(const char* target) {
  return fs::path(FROSTELLA_TEST_FIXTURES).parent_path() / "fuzz" / "corpus" / target;
}

void replay(const char* target, const Check& check) {
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(corpus(target))) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    const auto fault = check(data.str());
    EXPECT_FALSE(fault) << *fault;
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "no corpus at " << corpus(target);
}

TEST(FuzzCorpus, JsonReader) { replay("json_reader", fuzz::checkJsonReader); }

TEST(FuzzCorpus, KeyValueReader) { replay("key_value_reader", fuzz::checkKeyValueReader); }

}  // namespace
