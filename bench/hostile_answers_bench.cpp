// The menu's frame, drawn and timed with the real clock, while the maker-server kit answers
// with what a hostile server would: picture bombs for the strip's banner or the slider's icons
// (a 1 MB PNG claiming 16384 x 16384, 2 KB JPEGs claiming 16000 x 16000 and 65500 x 65500),
// a consent notice of 100,000 lines or of 4 MB, pictures whose data takes seconds to decode
// (a pixel with 7 MB of deflated zeros, a JPEG of 100,000 scans), or fifty 2048 x 2048 icons.
// The engine takes answers as they come, as a window's frame does, and each frame is drawn to
// its end (a headless render waits for the driver). Counters: the median and worst frame, the answers' share of the run, and the
// process's peak resident memory so far (run one case alone, under /usr/bin/time -v, for a
// figure of its own).
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/maker_servers.h"
#include "game_bench_fixture.h"
#include "safety/lib_gdpr_notice.h"
#include "support/build_paths.h"
#include "support/maker_server.h"

namespace {

namespace fs = std::filesystem;

// Twelve seconds of the game's clock: the slider gives up waiting for its icons after ten and
// shows its shipped catalogue, which the last two seconds draw.
constexpr int kFrames = 720;
constexpr auto kFramePace = std::chrono::milliseconds(16);

// The menu of an edition, its maker servers all the kit.
class HostileGame {
 public:
  HostileGame(const test_support::MakerServer& kit, const std::string& edition, const std::string& consentVariant)
      : engine_(bench_support::makeHeadlessEngine(folder_, false, test_support::MakerServer::caFile())),
        context_(*engine_, app::LaunchOptions{edition, false, settings(kit, consentVariant)}, log_),
        effects_(context_),
        gate_(context_),
        physics_(*engine_),
        photos_(*engine_, folder_.path() / "photos"),
        permissions_(context_),
        notice_(context_, gate_),
        services_{context_, effects_, gate_, physics_, photos_, permissions_, &notice_} {
    engine_->scenes().add("menu", [this] { return std::make_unique<scenes::Menu>(services_); });
    app::StartUp(context_).run();
  }
  ~HostileGame() {
    engine_->http().cancelAll();
    engine_->scenes().removeAll();
  }
  engine::Engine& engine() { return *engine_; }

 private:
  static std::vector<std::string> settings(const test_support::MakerServer& kit, const std::string& consentVariant) {
    auto all = app::serverOverrides(kit.https());
    if (!consentVariant.empty()) {
      all.push_back(std::string(app::kConsentServerHostKey) + "=127.0.0.1:" + std::to_string(kit.httpsPort()) + "/" +
                    consentVariant + "/");
    }
    return all;
  }
  bench_support::ScratchFolder folder_;
  std::ostringstream log_;
  std::unique_ptr<engine::Engine> engine_;
  app::Context context_;
  ui::UiEffects effects_;
  safety::ParentalGate gate_;
  engine::Physics physics_;
  app::PhotoLibrary photos_;
  app::LibPermissions permissions_;
  safety::LibGdprNotice notice_;
  scenes::Services services_;
};

enum class Content { Kit, FiftyIcons };

struct Hostile {
  const char* edition;
  const char* path;   // the kit path the fault is set on
  const char* fault;  // empty: the consent variant below
  Content content = Content::Kit;
};

const Hostile kCases[] = {
    // The same menus with every answer as it should be, to compare with.
    {"play", "nothing/asked", "status=404"},
    {"amazon", "nothing/asked", "status=404"},
    // The slider's icons missing: it falls back to its shipped catalogue, as with the bombs.
    {"amazon", "cooking_games/new_icons/*", "status=404"},
    {"play", "cooking_games/crosspromo/*", "body=png_bomb&width=16384&height=16384"},
    {"play", "cooking_games/crosspromo/*", "body=jpeg_bomb&width=16000&height=16000"},
    {"play", "cooking_games/crosspromo/*", "body=jpeg_bomb&width=65500&height=65500"},
    {"amazon", "cooking_games/new_icons/*", "body=png_bomb&width=16384&height=16384"},
    {"play", "get_gdpr_config.php", ""},
    // A consent answer of 4 MB: refused unread past its cap.
    {"play", "get_gdpr_config.php", "body=oversize&bytes=4000000"},
    // Small pictures that take seconds to decode.
    {"amazon", "cooking_games/new_icons/*", "body=png_padded&width=1&height=1&bytes=7000000"},
    {"amazon", "cooking_games/new_icons/*", "body=jpeg_scans&width=2048&height=2048&scans=100000"},
    {"play", "cooking_games/crosspromo/*", "body=jpeg_scans&width=2048&height=2048&scans=100000"},
    // Fifty games whose icons are whole one-colour 2048 x 2048 PNGs, each shown at about a
    // hundred points.
    {"amazon", "cooking_games/new_icons/*", "body=png_bomb&width=2048&height=2048", Content::FiftyIcons},
};

long peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// The kit's content with a consent variant "huge" of 100,000 lines.
fs::path contentWithHugeNotice(const fs::path& folder) {
  const fs::path content = folder / "content";
  fs::remove_all(content);
  fs::copy(fs::path(FROSTELLA_MAKER_SERVER_CONTENT), content, fs::copy_options::recursive);
  fs::create_directories(content / "variants" / "huge" / "consent");
  std::ofstream out(content / "variants" / "huge" / "consent" / "gdpr_config.json");
  out << R"({"t":"We use cookies.)";
  for (int i = 1; i < 100000; ++i) out << R"(\\nWe use cookies.)";
  out << R"("})";
  return content;
}

// The kit's content with an amazon catalogue of fifty games, each with an icon of its own.
fs::path contentWithFiftyIcons(const fs::path& folder) {
  const fs::path content = folder / "content";
  fs::remove_all(content);
  fs::copy(fs::path(FROSTELLA_MAKER_SERVER_CONTENT), content, fs::copy_options::recursive);
  const fs::path file = content / "cooking_games" / "list_amazon.json";
  engine::Json catalogue = engine::readJsonFile(file).value_or(engine::Json());
  const engine::Json first = catalogue["games"][0];
  catalogue["version"] = 99;
  catalogue["games"] = engine::Json::array();
  for (int i = 0; i < 50; ++i) {
    engine::Json game = first;
    const std::string id = "big" + std::to_string(i);
    game["app_id"] = id;
    game["url_store"] = "www.amazon.com/gp/mas/dl/android?p=app.frostella." + id;
    for (const char* key : {"url_icon", "url_icon_hd", "url_icon_xhd"}) {
      game[key] = std::string(app::kCatalogueWebHost) + "cooking_games/icons/" + id + ".png";
    }
    catalogue["games"].push_back(game);
  }
  std::ofstream(file) << engine::toJson(catalogue);
  return content;
}

void BM_MenuFrameWithHostileAnswer(benchmark::State& state) {
  const Hostile& hostile = kCases[state.range(0)];
  bench_support::ScratchFolder scratch;
  const bool consent = *hostile.fault == '\0';
  test_support::MakerServer kit(
      consent                                       ? test_support::MakerServerOptions{.content = contentWithHugeNotice(scratch.path())}
      : hostile.content == Content::FiftyIcons ? test_support::MakerServerOptions{.content = contentWithFiftyIcons(scratch.path())}
                                               : test_support::MakerServerOptions{});
  if (!consent) kit.setFault(hostile.path, hostile.fault);
  HostileGame game(kit, hostile.edition, consent ? "huge" : "");
  if (!game.engine().canDraw()) {
    state.SkipWithError("no renderer");
    return;
  }
  std::vector<double> frames;
  long peakBefore = peakMegabytes();
  int growthFrame = -1;  // the last frame after which the peak grew by more than 50 MB
  for (auto _ : state) {
    const auto began = std::chrono::steady_clock::now();
    const double ms = bench_support::millisecondsOf([&] {
      game.engine().frame();
      game.engine().render();
    });
    frames.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    if (const long peak = peakMegabytes(); peak > peakBefore + 50) {
      growthFrame = static_cast<int>(frames.size());
      peakBefore = peak;
    }
    std::this_thread::sleep_until(began + kFramePace);
  }
  state.counters["worst_frame"] =
      static_cast<double>(std::max_element(frames.begin(), frames.end()) - frames.begin() + 1);
  state.counters["growth_frame"] = growthFrame;
  state.SetLabel(std::string(hostile.edition) + " " + hostile.path + " " + (consent ? "100000 lines" : hostile.fault) +
                 (hostile.content == Content::FiftyIcons ? " x50" : ""));
  bench_support::reportMedianAndWorst(state, std::move(frames));
  state.counters["peak_rss_mb"] = static_cast<double>(peakMegabytes());
  state.counters["kit_requests"] = static_cast<double>(kit.requests().size());
}

BENCHMARK(BM_MenuFrameWithHostileAnswer)
    ->DenseRange(0, std::size(kCases) - 1)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
