// Every input that ever found a fault in a reader of outside documents (tests/fuzz/corpus/
// <target>/, kept from the fuzz runs of `make fuzz` and from reports) still holds the reader's
// properties, and so do the sample documents the fuzz runs start from (tests/fuzz/seeds/).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/ads_properties.h"
#include "fuzz/catalogue_properties.h"
#include "fuzz/reader_properties.h"
#include "support/build_paths.h"

namespace {

namespace fs = std::filesystem;

using Check = std::function<std::optional<std::string>(std::string_view)>;

const fs::path kFuzzFolder = fs::path(FROSTELLA_TEST_FIXTURES).parent_path() / "fuzz";

void replay(const char* target, const Check& check) {
  int inputs = 0;
  for (const char* folder : {"corpus", "seeds"}) {
    const fs::path inputsAt = kFuzzFolder / folder / target;
    if (!fs::is_directory(inputsAt)) continue;
    for (const auto& entry : fs::directory_iterator(inputsAt)) {
      SCOPED_TRACE(entry.path().filename().string());
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream data;
      data << in.rdbuf();
      const auto fault = check(data.str());
      EXPECT_FALSE(fault) << *fault;
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no inputs for " << target << " in " << kFuzzFolder;
}

TEST(FuzzCorpus, JsonReader) { replay("json_reader", fuzz::checkJsonReader); }

TEST(FuzzCorpus, KeyValueReader) { replay("key_value_reader", fuzz::checkKeyValueReader); }

TEST(FuzzCorpus, SettingsValidator) { replay("settings_validator", fuzz::checkSettingsValidator); }

TEST(FuzzCorpus, TemplateLayout) { replay("template_layout", fuzz::checkTemplateLayout); }

TEST(FuzzCorpus, Catalogue) { replay("catalogue", fuzz::checkCatalogue); }

}  // namespace
