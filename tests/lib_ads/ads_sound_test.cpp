// The app's sound around full-screen ads: on the "itunes" store a network's ad on screen
// pauses every channel at master volume 0.0001, and a second after it is gone the sound comes
// back (the music only when the player left it on); house ads and other stores change nothing.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using ads_test::documentWith;
using ads_test::entry;
using engine::Json;

constexpr int kMusic = 1;
constexpr int kEffects = 3;
constexpr float kMuted = 0.0001f;

class AdsSound : public testing::Test {
 protected:
  explicit AdsSound(const std::string& edition = "itunes") : ads(setup(edition)) {
    ads.onProviderMade = [](lib_ads::ScriptedProvider& library) {
      library.fill = true;
      library.closeAfterShow = false;
    };
    // The house ad first (shown at the first request), AdMob's after it; a second apart.
    Json document = documentWith(edition, Json::array({entry("chartboost", "interstitial", 1, {{"tid", "27"}, {"s", 1}}),
                                                        entry("admob", "interstitial", 2)}));
    document["tba"] = "1";
    ads.cacheSettings(document);
    ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
    ads.context.sounds = std::make_unique<app::SoundRegistry>(ads.engine->audio(), ads.engine->files().folders().resources, ".ogg");
    ads.context.sounds->load("bg_music", "bg_music");
    ads.context.playSound("bg_music", -1, kMusic);
    ads.context.playSound("bg_music", -1, kEffects);
    ads.loadAndStart();
    ads.wait(17100);
  }
  static ads_test::AdsSetup setup(const std::string& edition) {
    ads_test::AdsSetup s;
    s.edition = edition;
    return s;
  }
  engine::Audio& audio() { return ads.engine->audio(); }
  // The house ad shown and closed, and AdMob's loaded after it.
  void pastTheHouseAd() {
    ASSERT_TRUE(ads.ads->show_interstitial("step_4"));
    ASSERT_EQ(ads.ads->providers_data().at("zobrik").lib, &ads.provider("zobrik"));
    ads.wait(20);
    ads.provider("zobrik").closeShown();
    ads.wait(6200);
    ASSERT_TRUE(ads.ads->is_interstitial_available());
  }
  void showAdmob() {
    ASSERT_TRUE(ads.ads->show_interstitial("step_4"));
    ASSERT_FALSE(ads.provider("admob").calls.empty());
    ads.wait(20);
  }

  AdsFixture ads;
};

TEST_F(AdsSound, ANetworkAdPausesEverythingAndTheSoundComesBackASecondAfterItCloses) {
  pastTheHouseAd();
  showAdmob();
  EXPECT_TRUE(audio().isPaused(kMusic));
  EXPECT_TRUE(audio().isPaused(kEffects));
  EXPECT_FLOAT_EQ(audio().masterVolume(), kMuted);
  EXPECT_TRUE(ads.logged("on_ios_ads_event false"));
  EXPECT_TRUE(ads.logged("on_ios_ads_event - volume set to: 0.0001"));

  ads.provider("admob").closeShown();
  ads.wait(950);
  EXPECT_TRUE(ads.logged("on_ios_ads_event true"));
  EXPECT_TRUE(audio().isPaused(kEffects));
  EXPECT_FLOAT_EQ(audio().masterVolume(), kMuted);
  ads.wait(100);
  EXPECT_FALSE(audio().isPaused(kMusic));
  EXPECT_FALSE(audio().isPaused(kEffects));
  EXPECT_FLOAT_EQ(audio().masterVolume(), 1.0f);
  EXPECT_TRUE(ads.logged("on_ios_ads_event - volume set to: 1"));
}

TEST_F(AdsSound, MusicSwitchedOffStaysOff) {
  ads.context.music_state = false;
  pastTheHouseAd();
  showAdmob();
  ads.provider("admob").closeShown();
  ads.wait(1100);
  EXPECT_TRUE(audio().isPaused(kMusic));
  EXPECT_FALSE(audio().isPaused(kEffects));
  EXPECT_TRUE(ads.logged("re-pause bg music on channel 1"));
}

TEST_F(AdsSound, AHouseAdOnScreenPausesNothing) {
  ASSERT_TRUE(ads.ads->show_interstitial("step_4"));
  ads.wait(20);
  EXPECT_FALSE(audio().isPaused(kMusic));
  EXPECT_FALSE(audio().isPaused(kEffects));
  EXPECT_FLOAT_EQ(audio().masterVolume(), 1.0f);
  EXPECT_FALSE(ads.logged("on_ios_ads_event false"));
}

// Calls made by hand: what each sequence leaves on channel 3 and the master volume, 1.1 s
// after its last call.
struct SoundCalls {
  const char* what;
  std::vector<Json> events;
  bool paused;
};

class SoundSequences : public AdsSound, public testing::WithParamInterface<SoundCalls> {};

TEST_P(SoundSequences, LeaveTheSoundAsExpected) {
  for (const Json& event : GetParam().events) {
    ads.ads->on_ios_ads_event(event);
    ads.wait(500);
  }
  ads.wait(600);
  EXPECT_EQ(audio().isPaused(kEffects), GetParam().paused) << GetParam().what;
  EXPECT_FLOAT_EQ(audio().masterVolume(), GetParam().paused ? kMuted : 1.0f) << GetParam().what;
}

const Json kOnScreen{{"name", "ios_ads_event"}, {"mode", false}};
const Json kGone{{"name", "ios_ads_event"}, {"mode", true}};

INSTANTIATE_TEST_SUITE_P(
    ByHand, SoundSequences,
    testing::Values(SoundCalls{"no record", {Json()}, false},
                    SoundCalls{"an ad on screen", {kOnScreen}, true},
                    SoundCalls{"an ad gone, without mode", {kOnScreen, Json{{"name", "ios_ads_event"}}}, false},
                    // A second ad within the second after the first: its sound stays off.
                    SoundCalls{"the next ad before the restore", {kOnScreen, kGone, kOnScreen}, true},
                    SoundCalls{"a mode that is not false", {kOnScreen, Json{{"name", "ios_ads_event"}, {"mode", "false"}}}, false}));

class AdsSoundOnPlay : public AdsSound {
 protected:
  AdsSoundOnPlay() : AdsSound("play") {}
};

TEST_F(AdsSoundOnPlay, OtherStoresNeverTouchTheSound) {
  pastTheHouseAd();
  showAdmob();
  EXPECT_FALSE(audio().isPaused(kEffects));
  EXPECT_FLOAT_EQ(audio().masterVolume(), 1.0f);
  EXPECT_FALSE(ads.logged("on_ios_ads_event false"));
}

}  // namespace
