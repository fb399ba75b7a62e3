// A headless engine delivers every HTTP answer at the same frame and virtual time, however
// long the network takes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
