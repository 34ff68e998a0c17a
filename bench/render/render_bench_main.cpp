// cubetrio_render_bench: drawing speed in a real window, on the RenderBench scene or --scene NAME.
// Takes the game's command line (--size, --store, --set ...); prints figures, see render_bench.h.
// `--levels 0,1,9` measures the Game scene at each of those levels in turn, in one window, and
// ends with a table of their ratios.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "app/desktop_app.h"
#include "app/session.h"
#include "game/gameplay/slot.h"
#include "game/scene_kit/scene_names.h"
#include "render/render_bench.h"
#include "render/render_bench_scene.h"

namespace {

// A tap on the watch every 20 frames through the engine's input, as a player's; ready a second
// after all ten container places are filled.
bool feedTenCubes(eng::Engine& e, int frame) {
  static int fullSince = -1;
  bool full = true;
  for (const eng::Ref& r : Slot::slots) full = full && r;
  if (full) {
    Slot::slotPrevTime = e.time().sceneTime;  // no eleventh cube
    if (fullSince < 0) fullSince = frame;
    return frame - fullSince >= 60;
  }
  fullSince = -1;
  eng::SceneObject* watch = e.find("Watch");
  std::optional<eng::Vec2> at = watch ? e.worldToScreen(watch->position()) : std::nullopt;
  if (!at) return false;
  if (frame % 20 == 0) e.input().touchEvent(0, eng::TouchPhase::Began, *at);
  if (frame % 20 == 1) e.input().touchEvent(0, eng::TouchPhase::Ended, *at);
  return false;
}

// Takes `--levels LIST` (comma-separated level numbers) out of the arguments.
bool takeLevels(int& argc, char** argv, std::vector<int>& levels) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--levels") != 0) continue;
    if (i + 1 >= argc) return false;
    for (const char* p = argv[i + 1]; *p;) {
      char* end = nullptr;
      long v = std::strtol(p, &end, 10);
      if (end == p || v < 0) return false;
      levels.push_back(static_cast<int>(v));
      p = *end == ',' ? end + 1 : end;
      if (*end && *end != ',') return false;
    }
    for (int j = i + 2; j < argc; ++j) argv[j - 2] = argv[j];
    argc -= 2;
    return !levels.empty();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // as the game does: see desktop_main.cpp
  std::vector<int> levels;
  if (!takeLevels(argc, argv, levels))
    return app::Session::fail(2, "--levels takes level numbers: --levels 0,1,9");
  app::Session session;
  if (int code = session.parse(argc, argv); code >= 0) return code;
  eng::RunOptions& o = session.options();
  o.headless = false;
  if (!levels.empty()) {
    o.scene = std::string(scene_names::kGame);
    o.setInts.emplace_back("SelectedLevel", levels.front());
  }
  if (o.scene.empty()) o.scene = "RenderBench";
  // Without a difficulty the feed has no interval: a cube every frame, and the eleventh, which no
  // hold can stop, ends the level before the first measured frame, so the failed card would be
  // measured instead of play.
  const bool difficultyGiven = std::any_of(o.setStrings.begin(), o.setStrings.end(),
                                           [](const auto& kv) { return kv.first == "Difficulty"; });
  if (o.scene == scene_names::kGame && !difficultyGiven) o.setStrings.emplace_back("Difficulty", "Normal");
  // A save file only when one is named: a benchmark never writes the player's save.
  session.openEngine("", app::backgroundSaveWriter);
  app::DesktopApp desktop(session.engine());
  std::string error;
  if (!desktop.open(o, error)) return app::Session::fail(1, error);
  int code =
      session.openScenes([](eng::Engine& e) { e.addScene("RenderBench", bench::setupRenderBenchScene); });
  if (code >= 0) return code;
  if (!desktop.startRenderer(error)) return app::Session::fail(1, error);
  // The Game scene is measured as it is in play: ten container cubes fed by taps on the watch, and
  // the feed's clock held from then on, so the eleventh cube never comes to end the level.
  std::function<bool(int)> ready;
  std::function<void()> hold;
  eng::Engine& engine = session.engine();
  if (o.scene == scene_names::kGame) {
    ready = [&engine](int n) { return feedTenCubes(engine, n); };
    hold = [&engine] { Slot::slotPrevTime = engine.time().sceneTime; };
  }
  bench::startRenderBench(engine, desktop.window(), desktop.renderer(), stdout,
                          [&desktop] { desktop.installAll(); });
  std::vector<bench::RenderRatios> ratios(std::max<size_t>(1, levels.size()));
  for (size_t i = 0; i < ratios.size() && code < 0; ++i) {
    if (i > 0) {
      engine.store().setInt("SelectedLevel", levels[i]);
      engine.openScene(scene_names::kGame);
    }
    if (!levels.empty()) std::printf("\nlevel %d\n", levels[i]);
    if (int c = bench::measureRenderBench(engine, desktop.window(), desktop.renderer(), 300, stdout, error,
                                          ready, hold, &ratios[i]))
      code = c;
  }
  if (levels.size() > 1 && code < 0) {
    std::printf("\nlevel  cubes  ratio full  ratio changed\n");
    for (size_t i = 0; i < levels.size(); ++i)
      std::printf("%5d  %5d  %10.3f  %13.3f\n", levels[i], ratios[i].cubes, ratios[i].full,
                  ratios[i].changed);
  }
  if (code < 0) code = 0;
  return session.finish(code ? app::Session::fail(code, error) : 0);
}
