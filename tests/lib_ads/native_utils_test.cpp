// The desktop's native utilities bridge: the advertising id after the run's delay (or never),
// and random UUIDs.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "lib_ads/bridges/native_utils.h"
#include "support/headless_engine.h"

namespace {

using engine::Json;
using lib_ads::DesktopNativeUtils;

// The word "never" gives an empty optional. A negative number and an unknown word, here -4 and
// "soon", fall back to the same 1500 as a missing key, so neither passes for "never".
TEST(DesktopNativeUtils, TheDelayComesFromTheSettings) {
  EXPECT_EQ(DesktopNativeUtils::delayFromSettings(Json::object()), 1500.0);  // the documented default
  EXPECT_EQ(DesktopNativeUtils::delayFromSettings({{"advertising_id_delay_ms", 250}}), 250.0);
  EXPECT_FALSE(DesktopNativeUtils::delayFromSettings({{"advertising_id_delay_ms", "never"}}).has_value());
  EXPECT_EQ(DesktopNativeUtils::delayFromSettings({{"advertising_id_delay_ms", -4}}), 1500.0);
  EXPECT_EQ(DesktopNativeUtils::delayFromSettings({{"advertising_id_delay_ms", "soon"}}), 1500.0);
}

TEST(DesktopNativeUtils, TheIdArrivesAfterTheDelayAndStays) {
  test_support::HeadlessEngine engine;
  DesktopNativeUtils bridge(engine->timers(), 500);
  EXPECT_FALSE(bridge.advertisingId().has_value());
  bridge.requestAdvertisingId();
  // The two waits bracket the 500 ms delay: nothing at 450 ms, the id by 550 ms.
  engine->runFor(450);
  EXPECT_FALSE(bridge.advertisingId().has_value());
  engine->runFor(100);
  ASSERT_TRUE(bridge.advertisingId().has_value());
  const std::string id = *bridge.advertisingId();
  // A second request must not change the id; 1000 ms is twice the delay, so a replacement would
  // have arrived by then.
  bridge.requestAdvertisingId();
  engine->runFor(1000);
  EXPECT_EQ(bridge.advertisingId(), id);
}

TEST(DesktopNativeUtils, NeverMeansNever) {
  test_support::HeadlessEngine engine;
  DesktopNativeUtils bridge(engine->timers(), std::nullopt);
  bridge.requestAdvertisingId();
  // Well past the 1500 ms default, so a fallback to that delay would show up here.
  engine->runFor(20000);
  EXPECT_FALSE(bridge.advertisingId().has_value());
  EXPECT_TRUE(bridge.makeUuid().has_value());
}

TEST(DesktopNativeUtils, UuidsAreRandomVersionFour) {
  // The fixed 4 is the UUID version digit, and [89ab] holds the variant bits 10.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string uuid = lib_ads::randomUuid();
    EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
    seen.insert(uuid);
  }
  // The set drops repeats, so 50 entries mean 50 different UUIDs.
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
