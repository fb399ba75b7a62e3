// Panels on the "itunes" edition: the rotation on failure, a loaded panel shown only once a
// caller asked for it, the once-only stop an interstitial leaves, and hiding every panel hook.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using ads_test::AdsSetup;
using ads_test::documentWith;
using ads_test::entry;
using engine::Json;
using lib_ads::ProviderOp;

// Adds each comparison as 0 or 1. The tests here do not clear the call record, so a count covers
// the fixture's whole life: the second successful show_panel() below is expected to give 2, not 1.
int callsOf(lib_ads::ScriptedProvider& provider, ProviderOp op) {
  int count = 0;
  for (const auto& call : provider.calls) count += call.op == op;
  return count;
}

TEST(Panels, AFailedPanelAdvancesAndALoadedOneWaitsForTheCaller) {
  AdsFixture ads(AdsSetup{.edition = "itunes"});
  // AdMob's interstitial loads by itself; the panels answer by hand.
  ads.onProviderMade = [](lib_ads::ScriptedProvider& library) {
    if (library.providerKey() == "admob") library.fill = true;
  };
  ads.cacheSettings(documentWith("itunes", Json::array({entry("kidoz", "panel", 1), entry("applovin", "panel", 2),
                                                        entry("admob", "interstitial", 1)})));
  ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
  ads.loadAndStart();
  ads.wait(5100);  // the panel's warm-up
  ASSERT_TRUE(ads.provider("kidoz").loadPending());
  ads.provider("kidoz").answerLoad(false);
  ads.wait(20);
  ASSERT_TRUE(ads.provider("applovin").loadPending()) << "the walk moved on";
  ads.provider("applovin").answerLoad(true);
  ads.wait(20);
  EXPECT_EQ(callsOf(ads.provider("applovin"), ProviderOp::ShowPanel), 0) << "no caller asked for a panel yet";

  EXPECT_TRUE(ads.ads->show_panel());
  EXPECT_EQ(callsOf(ads.provider("applovin"), ProviderOp::ShowPanel), 1);

  // An interstitial shown with disablePanelOnce stops the next panel, once.
  ads.wait(12000);  // the interstitial's warm-up
  ASSERT_TRUE(ads.ads->show_interstitial("step_4", true, true));
  EXPECT_FALSE(ads.ads->show_panel());
  EXPECT_TRUE(ads.logged("show_panel() - panel_disabled_on_next_show"));
  EXPECT_TRUE(ads.ads->show_panel()) << "only the next one";
  EXPECT_EQ(callsOf(ads.provider("applovin"), ProviderOp::ShowPanel), 2);

  // The interstitial hid the panels once already.
  const int kidozHides = callsOf(ads.provider("kidoz"), ProviderOp::HidePanel);
  const int applovinHides = callsOf(ads.provider("applovin"), ProviderOp::HidePanel);
  ads.ads->hide_panel();
  EXPECT_TRUE(ads.ads->keep_panel_hidden());
  EXPECT_EQ(callsOf(ads.provider("kidoz"), ProviderOp::HidePanel), kidozHides + 1);
  EXPECT_EQ(callsOf(ads.provider("applovin"), ProviderOp::HidePanel), applovinHides + 1);
  EXPECT_FALSE(ads.ads->show_panel(false, true)) << "keep-state respects the hide";
  EXPECT_FALSE(ads.ads->load_kidoz_panel(true));
}

}  // namespace
