// The cost bound lets the kit's own templates through on every phone size, and refuses a
// template of very many items by counting them, before it is laid out at all.
#include <gtest/gtest.h>

#include <chrono>

#include "house_fixture.h"
#include "lib_ads/house/template_cost.h"

namespace {

using engine::Json;

TEST(TemplateCost, TheKitTemplatesFitOnEveryPhone) {
  const struct {
    const char* name;
    house::Screen screen;
    double scale;
  } phones[] = {
      {"320x480", {320, 480}, 1},
      {"640x960", {320, 480}, 2},
      {"1080x2340", {320, 693.33f}, 3.375},
      {"2048x1536 tablet", {426.67f, 320}, 4.8},
  };
  for (const int version : {3, 4}) {
    for (const char* creative : {"snowpaw", "berrytop"}) {
      for (const auto& phone : phones) {
        SCOPED_TRACE(std::to_string(version) + " " + creative + " " + phone.name);
        const auto over = house::templateOverBudget(house_test::kitTemplate(version), house_test::kitCreative(creative),
                                                    phone.screen, phone.scale);
        EXPECT_FALSE(over) << *over;
      }
    }
  }
}

TEST(TemplateCost, ManyItemsAreCountedBeforeTheLayout) {
  Json items = Json::object();
  for (int i = 0; i < 100000; ++i) items[std::to_string(i)] = {{"type", "rect"}, {"group", "g"}, {"position", "relative"}};
  const Json record = {{"version", 1}, {"layout", {{"items", items}}}};
  const auto over = house::templateOverBudget(record, {{"assets", Json::object()}}, {320, 480}, 2);
  ASSERT_TRUE(over);
  EXPECT_EQ(*over, "100000 items, more than 64");
}

}  // namespace
