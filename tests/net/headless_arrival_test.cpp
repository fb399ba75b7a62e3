// A headless engine delivers every HTTP answer at the same frame and virtual time, however
// long the network takes.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/build_paths.h"
#include "support/headless_engine.h"
#include "support/maker_server.h"

namespace {

using test_support::MakerServer;

struct Arrival {
  int firstFrame = -1;
  double firstMs = -1;
  int secondFrame = -1;  // the request made by the first answer's callback
  bool operator==(const Arrival&) const = default;
};

// Two frames run, then a request goes out; its answer asks for a second one.
Arrival arrivalWith(MakerServer& kit) {
  test_support::DeviceProfile device;
  device.caFile = MakerServer::caFile();
  test_support::HeadlessEngine engine(device);
  engine->runFor(2 * engine::Engine::kFrameMs);
  Arrival arrival;
  const engine::HttpRequest request{kit.https("ads/get_settings_v3.php?store=play")};
  engine->http().get(request, [&](const engine::HttpResponse& first) {
    EXPECT_TRUE(first.ok) << first.error;
    arrival.firstFrame = engine->frameCount();
    arrival.firstMs = engine->clock().millis();
    engine->http().get(request, [&](const engine::HttpResponse&) { arrival.secondFrame = engine->frameCount(); });
  });
  for (int i = 0; i < 4; ++i) engine->frame();
  return arrival;
}

TEST(HeadlessHttp, AnswersArriveAtTheSameFrameWhateverTheDelay) {
  MakerServer kit;
  std::vector<Arrival> runs;
  for (const char* delay : {"0", "250", "0", "120"}) {
    kit.setFault("ads/get_settings_v3.php", std::string("delay_ms=") + delay);
    runs.push_back(arrivalWith(kit));
  }
  EXPECT_EQ(runs[0].firstFrame, 3) << "the frame after the request";
  EXPECT_EQ(runs[0].secondFrame, 4);
  for (const Arrival& run : runs) EXPECT_EQ(run, runs[0]);
}

// A window's frame takes answers as they come: a slow answer never holds a frame up.
TEST(HeadlessHttp, AFrameThatDoesNotWaitIsNotHeldUpBySlowAnswers) {
  MakerServer kit;
  kit.setFault("ads/get_settings_v3.php", "delay_ms=400");
  test_support::TempFolder folder;
  engine::EngineOptions options;
  options.folders = {folder.path(), folder.path(), FROSTELLA_RESOURCE_DIR};
  options.startEpochMs = test_support::kTestEpochMs;
  options.caFile = MakerServer::caFile();
  options.headlessWaitsForHttp = false;
  engine::Engine engine(options);
  bool answered = false;
  engine.http().get({kit.https("ads/get_settings_v3.php")}, [&](const engine::HttpResponse& r) { answered = r.ok; });
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) engine.frame();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_FALSE(answered);
  while (!answered && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) engine.frame();
  EXPECT_TRUE(answered);
}

}  // namespace
