// Start-up and refresh: the advertising id, when a download is made, what its answers change,
// init's stops, the restart after a long suspension.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "app/maker_servers.h"

namespace {

using ads_test::AdsFixture;
using ads_test::AdsSetup;
using ads_test::documentWith;
using ads_test::entry;
using engine::Json;

// Counts occurrences of piece. The search moves on by one character after a hit, not by the length
// of piece, so overlapping hits count too: "aa" is found twice in "aaa".
int countOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// Records the manager's "lib_ads_v2_event"s.
struct InitEvents {
  // Make this before the start whose events are wanted, since earlier ones are not recorded. The
  // listener keeps a pointer to this object, so it has to stay in place while events can still
  // arrive.
  explicit InitEvents(AdsFixture& ads) {
    ads.engine->events().addListener("lib_ads_v2_event", [this](const Json& event) { seen.push_back(event); });
  }
  std::vector<Json> seen;
};

TEST(AdvertisingId, AfterTenEmptyPollsARandomUuidIsSavedAndUsedLater) {
  AdsFixture ads(AdsSetup{.savedAdid = false});
  ads.nativeUtils->uuid = "5b0e6a1c-8d3f-4e2a-9c11-2f6d7e8a9b0c";
  ads.loadAndStart();
  EXPECT_EQ(ads.nativeUtils->requests, 1);
  // The polls come about a second apart. At 8.8 s the tenth has not given up yet, so no download
  // has gone out; by 10 s it has, the UUID is saved and the one download follows.
  ads.wait(8800);
  EXPECT_TRUE(ads.downloader->urls.empty()) << "the start waits for the id";
  ads.wait(1200);
  EXPECT_TRUE(ads.logged("10. Advertising ID Zobrik: nil"));
  EXPECT_TRUE(ads.logged("Advertising ID Zobrik (UUID): 5b0e6a1c-8d3f-4e2a-9c11-2f6d7e8a9b0c"));
  EXPECT_EQ(*ads.context.persistence.loadTable("adid.json"),
            (Json{{"adid", "5b0e6a1c-8d3f-4e2a-9c11-2f6d7e8a9b0c"}, {"uuid", true}}));
  EXPECT_EQ(ads.downloader->urls.size(), 1u);

  // A second manager on the same stored files finds adid.json and asks the device for nothing. The
  // counts checked below belong to this second run: no id request and one download.
  ads.makeManager();
  ads.loadAndStart();
  EXPECT_EQ(ads.nativeUtils->requests, 0);
  EXPECT_TRUE(ads.logged("using saved ADID: 5b0e6a1c-8d3f-4e2a-9c11-2f6d7e8a9b0c"));
  EXPECT_EQ(ads.downloader->urls.size(), 1u);
  EXPECT_EQ(ads.ads->lib_ads_utils().ADID, "5b0e6a1c-8d3f-4e2a-9c11-2f6d7e8a9b0c");
}

TEST(AdvertisingId, AnIdThatArrivesIsSavedAsTheDevicesOwn) {
  AdsFixture ads(AdsSetup{.savedAdid = false});
  ads.loadAndStart();
  ads.wait(1000);
  // The id appears only after the first poll has logged nil, so the second poll finds it and the
  // polling ends there. The file then says "uuid": false, which tells a device id from a generated
  // one.
  ads.nativeUtils->id = "device-id";
  ads.wait(1100);
  EXPECT_TRUE(ads.logged("1. Advertising ID Zobrik: nil"));
  EXPECT_TRUE(ads.logged("2. Advertising ID Zobrik: device-id"));
  EXPECT_EQ(*ads.context.persistence.loadTable("adid.json"), (Json{{"adid", "device-id"}, {"uuid", false}}));
  EXPECT_EQ(ads.downloader->urls.size(), 1u);
}

// With no bridge there is nothing to poll: the download goes out within the start itself, without
// the ten-second wait. No adid.json is written either, so no made-up id is kept for later runs.
TEST(AdvertisingId, WithoutTheBridgeTheStartGoesOnWithoutAnId) {
  AdsFixture ads(AdsSetup{.nativeUtils = false, .savedAdid = false});
  ads.loadAndStart();
  EXPECT_EQ(ads.downloader->urls.size(), 1u);
  EXPECT_FALSE(ads.context.persistence.fileExists("adid.json"));
}

struct RefreshCase {
  const char* name;
  bool debug;
  // A negative value puts the saved time in the future, as after the clock was set back.
  std::optional<int64_t> lastUpdateAgo;  // seconds before now; nothing: never answered
  // The least number of hours between downloads, as text in the cached document.
  const char* uh;
  bool downloads;
};

TEST(Refresh, WhenADownloadIsMade) {
  // With "uh" at 6 the limit is 21600 s. 3600 s lies within it, 25200 s is past it, and 25200 s in
  // the future counts as past too, so a changed clock cannot hold downloads off for long. "soon"
  // counts as 0 hours, so 60 s is already enough.
  const RefreshCase cases[] = {
      {"never answered before", false, std::nullopt, "6", true},
      {"within uh", false, 3600, "6", false},
      {"past uh", false, 7 * 3600, "6", true},
      {"clock set back past uh", false, -7 * 3600, "6", true},
      {"debug always downloads", true, 60, "6", true},
      {"uh not numeric counts as 0", false, 60, "soon", true},
  };
  for (const RefreshCase& c : cases) {
    AdsFixture ads(AdsSetup{.debug = c.debug});
    Json document = lib_ads::builtinSettings();
    document["uh"] = c.uh;
    ads.cacheSettings(document);
    // Without a value no lib_ads_data.json is written, which is how a device that never had an
    // answer looks.
    if (c.lastUpdateAgo) {
      ads.context.persistence.saveTable({{"last_update", ads.context.now() - *c.lastUpdateAgo}}, "lib_ads_data.json");
    }
    ads.loadAndStart();
    EXPECT_EQ(ads.downloader->urls.size(), c.downloads ? 1u : 0u) << c.name;
    // Without a download the cached document applies at once.
    EXPECT_EQ(ads.ads->road_map().contains(lib_ads::kInterstitial), !c.downloads) << c.name;
  }
}

TEST(Refresh, TheQueryIsWrittenWordForWord) {
  AdsFixture desktop;
  desktop.loadAndStart();
  ASSERT_EQ(desktop.downloader->urls.size(), 1u);
  // The whole address is compared, so the names, their order and their values are all fixed here.
  // Desktop runs send no "api" parameter; the Android run below appends it last.
  EXPECT_EQ(desktop.downloader->urls[0],
            app::makerUrl(desktop.context.zobrik_settings, app::MakerServer::Ads, "ads/get_settings_v3.php") +
                "?app=frostella&store=play&version=8&app_version=1.37&app_version_string=1.37&build=1");
  EXPECT_TRUE(desktop.logged("Download url: " + desktop.downloader->urls[0]));

  AdsFixture android(AdsSetup{.platform = "android", .apiLevel = 28});
  android.loadAndStart();
  ASSERT_EQ(android.downloader->urls.size(), 1u);
  EXPECT_TRUE(android.downloader->urls[0].ends_with("&build=1&api=28")) << android.downloader->urls[0];
}

TEST(Refresh, ServerTextCannotReshapeTheQuery) {
  AdsFixture ads;
  // The entry's "v" ends up in the "version" parameter, so this text, which comes from a settings
  // document, tries to add a second "store" and to cut the rest off with "#".
  ads.cacheSettings(documentWith("play", Json::array({entry("admob", "interstitial", 1, {{"v", "8&store=x #"}})})));
  ads.loadAndStart();
  ASSERT_EQ(ads.downloader->urls.size(), 1u);
  // The special characters arrive percent-encoded: & as %26, = as %3D, the blank as %20 and # as
  // %23. The value stays one parameter, and app_version still follows it.
  EXPECT_NE(ads.downloader->urls[0].find("&version=8%26store%3Dx%20%23&app_version="), std::string::npos)
      << ads.downloader->urls[0];
}

TEST(Refresh, AnAddressThatIsNotHttpIsNeverRequested) {
  // This setting changes the start of the address, so it no longer begins with http or https.
  AdsFixture ads(AdsSetup{.settings = {"network_mode=file://"}});
  ads.loadAndStart();
  EXPECT_TRUE(ads.downloader->urls.empty());
  EXPECT_TRUE(ads.logged("not an http or https address, nothing sent"));
  EXPECT_TRUE(ads.logged("Remote settings download error!"));
  // The refused address takes the same path as a failed download: the start goes on with the
  // settings at hand and builds the road map without waiting for anything.
  EXPECT_TRUE(ads.ads->road_map().contains(lib_ads::kInterstitial));
}

// One server answer and its effects. "applied" and "checked" are separate because a status 200
// answer with an unusable body counts as a check but changes no settings, while a failed transfer
// or a server error does neither.
struct AnswerCase {
  const char* name;
  bool transferFails;
  long status;
  std::string body;
  bool applied;        // the answer became the document in force and was cached
  bool checked;        // "last_update" set: the next download waits "uh" hours
  const char* logLine;
};

TEST(Refresh, WhatEachAnswerChanges) {
  // Differs from the cached built-in document in two visible ways, one interstitial hook instead
  // of 8 and "tba" 30 instead of 60, so the expectations below can tell which document is in
  // force.
  Json fresh = documentWith("play", Json::array({entry("admob", "interstitial", 1)}));
  fresh["tba"] = "30";
  Json otherApp = fresh;
  otherApp["a"] = "another_game";
  Json wrongTypes = fresh;
  // The other fields stay valid, so the refusal is due to the store's value being text instead of
  // a list.
  wrongTypes["s"]["play"] = "admob";
  const AnswerCase cases[] = {
      {"a valid document", false, 200, fresh.dump(), true, true, "Settings updated!"},
      {"a network error", true, 0, "", false, false, "Remote settings download error!"},
      {"a server error", false, 500, fresh.dump(), false, false, "Remote settings download error!"},
      {"not JSON", false, 200, "<html>busy</html>", false, true, "No updated settings!"},
      {"another app's document", false, 200, otherApp.dump(), false, true, "No updated settings!"},
      {"a store list of the wrong type", false, 200, wrongTypes.dump(), false, true, "No updated settings!"},
  };
  for (const AnswerCase& c : cases) {
    AdsFixture ads;
    const Json cached = lib_ads::builtinSettings();
    ads.cacheSettings(cached);
    ads.loadAndStart();
    if (c.transferFails) {
      ads.downloader->failTransfer();
    } else {
      ads.downloader->answer(c.body, c.status);
    }
    EXPECT_TRUE(ads.logged(c.logLine)) << c.name;
    const Json data = *ads.context.persistence.loadTable("lib_ads_data.json");
    // A failed answer must leave "last_update" out. Were it written, the next start would wait
    // "uh" hours although no settings had been received.
    EXPECT_EQ(data.contains("last_update"), c.checked) << c.name;
    // Reads the file as well as the manager, because a refused answer must not overwrite the good
    // cached document either.
    const Json onFile = *ads.context.persistence.loadTable("lib_ads_settings.json");
    EXPECT_EQ(onFile["tba"] == "30", c.applied) << c.name;
    EXPECT_EQ(ads.ads->MIN_TIME_BETWEEN_ADS(), c.applied ? 30 : 60) << c.name;
    // The manager plays on with what it has.
    ASSERT_TRUE(ads.ads->road_map().contains(lib_ads::kInterstitial)) << c.name;
    EXPECT_EQ(ads.interstitials().hooks.size(), c.applied ? 1u : 8u) << c.name;
  }
}

// In debug an answered document is printed as a record, field by field; a body that is not
// JSON only by its size, whatever bytes it holds.
TEST(Refresh, TheDebugLogPrintsTheAnswerAsARecord) {
  struct PrintCase {
    const char* name;
    std::string body;
    std::vector<std::string> printed;
    // Text that must be absent: for a document the one-line JSON form, for binary data a readable
    // piece of the body.
    const char* neverPrinted;
  };
  Json fresh = documentWith("play", Json::array({entry("admob", "interstitial", 1)}));
  fresh["tba"] = "30";
  // The second body is built with an explicit length of 10 because it contains a zero byte;
  // without the length the string would end there and the logged size would be 8.
  const PrintCase cases[] = {
      {"a document", fresh.dump(), {"Remote settings:", "[tba] => 30", "[a] => frostella", "            [p] => admob"},
       "Remote settings: {"},
      {"binary bytes", std::string("\x89PNG\r\n\x1a\n\0\x01", 10),
       {"Remote settings: not a JSON document (10 bytes)"}, "PNG"},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdsFixture ads(AdsSetup{.debug = true});
    ads.loadAndStart();
    // Drops what the start printed, so the checks below see only what the answer adds.
    ads.clearLog();
    ads.downloader->answer(c.body);
    const std::string printed = ads.logText();
    // The newline is part of the search, so the value has to end its line: "[tba] => 300" would
    // not pass for "[tba] => 30".
    for (const std::string& line : c.printed) EXPECT_NE(printed.find(line + "\n"), std::string::npos) << line << "\n" << printed;
    EXPECT_EQ(printed.find(c.neverPrinted), std::string::npos) << printed;
  }
}

TEST(Refresh, ACachedFileNoLongerValidGivesWayToTheBuiltInOneAndIsKept) {
  AdsFixture ads;
  Json stale = documentWith("itunes", Json::array());
  // The manager runs as the "play" store, so a cached document without that member fails the
  // validity rule.
  stale["s"].erase("play");
  ads.cacheSettings(stale);
  ads.loadAndStart();
  EXPECT_TRUE(ads.logged("default settings file loaded"));
  // The built-in document is used in memory only; falling back to it does not write over the
  // cached file.
  EXPECT_EQ(*ads.context.persistence.loadTable("lib_ads_settings.json"), stale);
}

TEST(Init, ASecondInitChangesNothing) {
  AdsFixture ads;
  ads.startWithoutNetwork();
  ads.clearLog();
  ads.ads->init();
  EXPECT_EQ(ads.logText().find("lib_ads already initialized") == std::string::npos, false);
  // With the log cleared just before, a single "): " means that the second init prints its notice
  // and no further line of that form. The download count below shows that it did not start over
  // either.
  EXPECT_EQ(countOf(ads.logText(), "): "), 1);
  EXPECT_EQ(ads.downloader->urls.size(), 1u);
}

struct StopCase {
  const char* name;
  AdsSetup setup;
  const char* info;
};

TEST(Init, ItsStopsAndTheirEvents) {
  const StopCase cases[] = {
      {"an edition without ads", AdsSetup{.edition = "amazon"}, "ads_disabled"},
      {"the simulator", AdsSetup{.platform = "simulator", .logLines = false}, "is_simulator"},
      {"no provider mode", AdsSetup{.settings = {"ads_provider_mode=null"}}, "no_provider_mode"},
  };
  for (const StopCase& c : cases) {
    AdsFixture ads(c.setup);
    // Registered before the start, because the event comes during loadAndStart.
    InitEvents events(ads);
    ads.loadAndStart();
    ASSERT_EQ(events.seen.size(), 1u) << c.name;
    // The three stops report the same "result"; only "info" tells them apart. None of them gets as
    // far as a download or writes lib_ads_data.json.
    EXPECT_EQ(events.seen[0]["result"], "ads_disabled") << c.name;
    EXPECT_EQ(events.seen[0]["info"], c.info) << c.name;
    EXPECT_EQ(events.seen[0]["phase"], "init") << c.name;
    EXPECT_FALSE(ads.ads->initialized()) << c.name;
    EXPECT_TRUE(ads.downloader->urls.empty()) << c.name;
    EXPECT_FALSE(ads.context.persistence.fileExists("lib_ads_data.json")) << c.name;
  }
}

TEST(Init, TheSimulatorWarningIsPrintedEvenWithoutDebug) {
  AdsFixture ads(AdsSetup{.platform = "simulator", .logLines = false});
  ads.loadAndStart();
  // Compares the whole log, so the warning must appear with log lines switched off and nothing
  // else may appear beside it.
  EXPECT_EQ(ads.logText(), "WARNING: LIB_ADS NOT AVAILABLE ON SIMULATOR! EXITING ...\n");
}

TEST(Init, ABannerOnlyListWithBannersDisabledStillInitialises) {
  AdsFixture ads;
  ads.cacheSettings(documentWith("play", Json::array({entry("admob", "banner", 1)})));
  // A check made just now means no download is due, so init runs to its end within loadAndStart
  // and the expectations can follow at once.
  ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
  InitEvents events(ads);
  ads.loadAndStart();
  EXPECT_TRUE(ads.ads->road_map().empty());
  EXPECT_TRUE(ads.logged("removing hook due to disabled banners: banner / admob"));
  // An empty road map is not a failure: init still reports "initialized", but sets no preload
  // timer.
  ASSERT_EQ(events.seen.size(), 1u);
  EXPECT_EQ(events.seen[0]["result"], "initialized");
  EXPECT_EQ(ads.logText().find("setting preload timer"), std::string::npos);
  ads.engine->events().post("banner_event", {{"provider", "admob"}, {"action", "show"}, {"success", true}});
  ads.wait(20);
  EXPECT_EQ(ads.logText().find("-- BANNER EVENT"), std::string::npos) << "no listener for provider results";
}

class Suspension : public testing::Test {
 protected:
  // The "itunes" edition has a banner, so a restart shows in the banner being destroyed.
  Suspension() : ads(AdsSetup{.edition = "itunes"}) {
    ads.startWithoutNetwork();
    // Time for the edition's banner to load. The tests count on exactly one LoadBanner before the
    // suspension.
    ads.wait(1100);
  }
  // Suspend and resume each get their own frame, with the clock moved in between, so the manager
  // sees the given time pass between the two. 59 minutes are 3540000 ms on the clock.
  void suspendFor(double minutes) {
    ads.engine->queueSystem(engine::SystemEvent::ApplicationSuspend);
    ads.engine->frame();
    ads.engine->clock().advance(minutes * 60 * 1000);
    ads.engine->queueSystem(engine::SystemEvent::ApplicationResume);
    ads.engine->frame();
  }
  int calls(const std::string& key, lib_ads::ProviderOp op) {
    int count = 0;
    // The comparison adds 1 for a matching call and 0 for another.
    for (const auto& call : ads.provider(key).calls) count += call.op == op;
    return count;
  }
  AdsFixture ads;
};

TEST_F(Suspension, FiftyNineMinutesChangeNothing) {
  EXPECT_EQ(calls("admob", lib_ads::ProviderOp::LoadBanner), 1);
  suspendFor(59);
  EXPECT_FALSE(ads.logged("Too long in suspend - REINIT LIB_ADS_V2"));
  EXPECT_EQ(calls("admob", lib_ads::ProviderOp::DestroyBanner), 0);
  EXPECT_EQ(ads.downloader->urls.size(), 1u);
  // Every provider library hears the system events.
  EXPECT_GE(calls("admob", lib_ads::ProviderOp::OnSystemEvent), 2);
}

TEST_F(Suspension, SixtyOneMinutesRestartTheManager) {
  suspendFor(61);
  EXPECT_TRUE(ads.logged("Too long in suspend - REINIT LIB_ADS_V2"));
  EXPECT_EQ(calls("admob", lib_ads::ProviderOp::DestroyBanner), 1);
  EXPECT_FALSE(ads.ads->keep_banner_hidden()) << "the callers' wish stays as it was";
  // The first start's download failed, so no "last_update" was saved and the restart asks the
  // server again.
  ASSERT_EQ(ads.downloader->urls.size(), 2u);
  // Ends the restart's wait. Only after this are the providers initialised and the preload timer
  // set a second time, which the two counts of 2 below rely on.
  ads.downloader->failTransfer();
  EXPECT_EQ(countOf(ads.logText(), "setting preload timer for: interstitial in 17 sec"), 2);
  EXPECT_EQ(countOf(ads.logText(), "initializing provider: admob"), 2);
  EXPECT_TRUE(ads.ads->initialized());
}

}  // namespace

namespace {

// Application exit stops every timer of the manager, whatever it was waiting for.
struct ExitCase {
  const char* name;
  AdsSetup setup;
  double afterStartMs;  // when the exit comes, counted from the auto-start
};

TEST(SystemEvents, ApplicationExitCancelsTheManagersTimers) {
  // In the first case the exit comes straight after the start, well inside the 17 s warm-up. In
  // the second it comes after 2 s, with most of the ten polls still to go.
  const ExitCase cases[] = {
      {"while the formats warm up", AdsSetup{}, 0},
      {"while the advertising id is polled", AdsSetup{.savedAdid = false}, 2000},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdsFixture ads(c.setup);
    ads.loadAndStart();
    // Without a saved id the start is still polling and has asked for nothing, so there is a
    // pending download to fail only in the first case.
    if (c.setup.savedAdid) ads.downloader->failTransfer();
    ads.wait(c.afterStartMs);
    ads.engine->queueSystem(engine::SystemEvent::ApplicationExit);
    ads.engine->frame();
    // Polls logged before the exit are legitimate, so they are cleared and only later ones count.
    ads.clearLog();
    // Longer than both the 17 s warm-up and the ten polls, so a timer that outlived the exit would
    // have fired by now.
    ads.wait(60000);
    EXPECT_EQ(ads.logText().find("Advertising ID Zobrik"), std::string::npos) << "no poll after the exit";
    EXPECT_EQ(ads.logText().find("set interstitial preload counter"), std::string::npos) << "no preload";
    for (const auto& [key, provider] : ads.providers) EXPECT_EQ(provider->loadCount(), 0) << key;
    // The first case has made its one download before the exit, the second none; a start completed
    // after the exit would add to these.
    EXPECT_TRUE(ads.downloader->urls.size() <= 1u) << "no start after the exit";
  }
}

// The settings answer of a start that a restart has overtaken still applies: the road map is
// built from the document then in force, and the restart's own answer builds it again.
TEST(SystemEvents, ASettingsAnswerArrivingAfterARestartStillApplies) {
  AdsFixture ads;
  InitEvents events(ads);
  ads.loadAndStart();
  // The first request is left unanswered on purpose, so that it is still open when the restart
  // comes.
  ASSERT_EQ(ads.downloader->pending.size(), 1u);
  ads.engine->queueSystem(engine::SystemEvent::ApplicationSuspend);
  ads.engine->frame();
  ads.engine->clock().advance(61 * 60 * 1000);
  ads.engine->queueSystem(engine::SystemEvent::ApplicationResume);
  ads.engine->frame();
  ASSERT_TRUE(ads.logged("Too long in suspend - REINIT LIB_ADS_V2"));
  ASSERT_EQ(ads.downloader->pending.size(), 2u) << "the restart asks again";

  Json fresh = documentWith("play", Json::array({entry("admob", "interstitial", 1)}));
  fresh["tba"] = "30";
  ads.downloader->answer(fresh.dump());  // the first start's answer
  ASSERT_TRUE(ads.ads->road_map().contains(lib_ads::kInterstitial));
  EXPECT_EQ(ads.interstitials().hooks.size(), 1u);
  EXPECT_EQ(ads.ads->MIN_TIME_BETWEEN_ADS(), 30);
  // One event so far, though two starts have happened: it is sent when an answer completes a
  // start, and the restart's request is still open.
  ASSERT_EQ(events.seen.size(), 1u);
  EXPECT_EQ(events.seen[0]["result"], "initialized");

  ads.downloader->failTransfer();  // the restart's answer: the cached fresh document stays
  // The failed answer completes the restart too, hence the second event. The first answer has been
  // cached by then, so the road map is rebuilt with the same single hook.
  EXPECT_EQ(events.seen.size(), 2u);
  EXPECT_EQ(ads.interstitials().hooks.size(), 1u);
  // Just past the 17 s warm-up. Both answers have built the road map, and a timer left over from
  // the first would show as a second load.
  ads.wait(17100);
  EXPECT_EQ(ads.provider("admob").loadCount(), 1) << "one warm-up timer, not one per answer";
}

// A debug run waits less: a restart after 10 minutes of suspension, a failed hook tried again
// after 10 seconds.
struct DebugWaitCase {
  bool debug;
  double suspendedMinutes;
  bool restarts;
};

TEST(DebugRun, RestartsAfterTenMinutesOfSuspension) {
  // The pairs lie on either side of the limits: 9 and 11 minutes around the debug limit of 10,
  // while without debug 11 minutes change nothing and 61 are enough. The same 11 minutes give
  // opposite results, so the debug flag alone decides there.
  const DebugWaitCase cases[] = {{true, 9, false}, {true, 11, true}, {false, 11, false}, {false, 61, true}};
  for (const DebugWaitCase& c : cases) {
    SCOPED_TRACE(std::string(c.debug ? "debug, " : "") + std::to_string(c.suspendedMinutes) + " minutes");
    AdsFixture ads(AdsSetup{.debug = c.debug});
    ads.startWithoutNetwork();
    ads.engine->queueSystem(engine::SystemEvent::ApplicationSuspend);
    ads.engine->frame();
    ads.engine->clock().advance(c.suspendedMinutes * 60 * 1000);
    ads.engine->queueSystem(engine::SystemEvent::ApplicationResume);
    ads.engine->frame();
    EXPECT_EQ(ads.logged("Too long in suspend - REINIT LIB_ADS_V2"), c.restarts);
  }
}

TEST(DebugRun, RetriesAFailedHookAfterTenSeconds) {
  // One hook that fails: its cycle ends and the next starts 45 s later, which is past the
  // debug retry wait but inside the usual one.
  for (const bool debug : {true, false}) {
    SCOPED_TRACE(debug ? "debug" : "not debug");
    AdsFixture ads(AdsSetup{.debug = debug});
    ads.cacheSettings(documentWith("play", Json::array({entry("admob", "interstitial", 1)})));
    // Keeps the run without debug from downloading, so it starts on the cached single-hook
    // document at once. A debug run ignores this time, which is why its download has to be failed
    // below.
    ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
    // Has to be set before the start, because the providers are made during it and the hook must
    // fail from its first load.
    ads.onProviderMade = [](lib_ads::ScriptedProvider& provider) { provider.fill = false; };
    ads.loadAndStart();
    if (debug) ads.downloader->failTransfer();  // a debug run downloads at every start
    ads.wait(17100);
    // The first load comes when the 17 s warm-up ends and fails. It has to be the only one so far,
    // or the count after the next cycle would prove nothing.
    ASSERT_EQ(ads.provider("admob").loadCount(), 1);
    ads.wait(45100);
    // When the second cycle starts, the failure is 45 s old. That exceeds the 10 s of a debug run,
    // so the hook loads again and the count is 2; otherwise the hook is still held back and the
    // count stays at 1.
    EXPECT_EQ(ads.provider("admob").loadCount(), debug ? 2 : 1);
  }
}

}  // namespace
