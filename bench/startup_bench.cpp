// Start-up of the whole game with the ads manager loaded, up to the first drawn frame of the
// menu, on a 720 x 1140 pixel headless screen: engine, context, manager, start-up's steps and
// the frames until the menu is on screen and drawn. And the manager's own start 5 s later,
// applying the built-in document (cached answer still fresh, so no download is made): the frames
// around the start, 150 ms of them, with the start in one of them.
#include <benchmark/benchmark.h>

#include "game_bench_fixture.h"
#include "lib_ads/bridges/desktop_manager.h"

namespace {

using bench_support::makeHeadlessEngine;
using bench_support::millisecondsOf;
using bench_support::ScratchFolder;

struct StartedGame {
  explicit StartedGame(const ScratchFolder& folder, bool withManager = true)
      : engine(makeHeadlessEngine(folder)),
        context(*engine, app::LaunchOptions{"play", false, {}}, log),
        effects(context),
        gate(context),
        physics(*engine),
        photos(*engine, folder.path() / "photos"),
        permissions(context),
        services{context, effects, gate, physics, photos, permissions} {
    if (withManager) context.lib_ads = lib_ads::makeDesktopManager(context);
    engine->scenes().add("menu", [this] { return std::make_unique<scenes::Menu>(services); });
    engine->scenes().add("game", [this] { return std::make_unique<scenes::game::Workshop>(services); });
    app::StartUp(context).run();
  }
  ~StartedGame() { engine->scenes().removeAll(); }

  void drawAndWait() {
    engine->render();
    SDL_Renderer* renderer = engine->graphics().renderer();
    SDL_RenderFlush(renderer);
    Uint8 pixel[4];
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, pixel, sizeof pixel);
    benchmark::DoNotOptimize(pixel);
  }

  std::ostringstream log;
  std::unique_ptr<engine::Engine> engine;
  app::Context context;
  ui::UiEffects effects;
  safety::ParentalGate gate;
  engine::Physics physics;
  app::PhotoLibrary photos;
  app::LibPermissions permissions;
  scenes::Services services;
};

void BM_StartUpToFirstMenuFrame(benchmark::State& state) {
  for (auto _ : state) {
    ScratchFolder folder;
    std::unique_ptr<StartedGame> game;
    const double ms = millisecondsOf([&] {
      game = std::make_unique<StartedGame>(folder, state.range(0) != 0);
      while (game->engine->scenes().currentName() != "menu") game->engine->frame();
      game->engine->frame();
      game->drawAndWait();
    });
    state.SetIterationTime(ms / 1000);
    if (game->engine->scenes().currentName() != "menu") state.SkipWithError("no menu");
    game.reset();
  }
}
// Argument 1: with the manager; 0: with the app's empty stand-in, for comparison.
BENCHMARK(BM_StartUpToFirstMenuFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ManagerStartWithBuiltInDocument(benchmark::State& state) {
  for (auto _ : state) {
    ScratchFolder folder;
    auto game = std::make_unique<StartedGame>(folder);
    game->context.persistence.saveTable({{"last_update", game->context.now()}}, "lib_ads_data.json");
    game->context.persistence.saveTable({{"adid", "bench"}, {"uuid", false}}, "adid.json");
    game->engine->runFor(4900);
    auto* manager = dynamic_cast<lib_ads::LibAdsV2*>(game->context.lib_ads.get());
    if (!manager || manager->initialized()) state.SkipWithError("the manager started too early");
    const double ms = millisecondsOf([&] { game->engine->runFor(150); });
    state.SetIterationTime(ms / 1000);
    if (!manager || !manager->road_map().contains(lib_ads::kInterstitial)) state.SkipWithError("no road map");
    game.reset();
  }
}
BENCHMARK(BM_ManagerStartWithBuiltInDocument)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
