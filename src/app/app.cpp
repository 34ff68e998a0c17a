// Start-up order: options, save file, store overrides, scenes, first scene, loop, dumps, flush.
#include "app/app.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/platform/headless/headless_loop.h"
#include "engine/platform/run_options.h"
#include "engine/platform/script.h"
#include "engine/platform/state_dump.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/services/ad_review_host.h"
#include "engine/store/store_file.h"
#include "game/autoplay/autoplay_run.h"
#include "game/monetization/monetization.h"
#include "game/game.h"

namespace app {

namespace {

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Hands every changed store to the background writer at the end of its frame.
class StoreFileSink final : public eng::StoreSink {
 public:
  explicit StoreFileSink(const std::string& path) : writer_(path, eng::StoreWriter::Mode::Background) {}
  void persist(const eng::SavedStore& store) override { writer_.submit(store); }
  void finish() { writer_.finish(); }

 private:
  eng::StoreWriter writer_;
};

void writeDumps(eng::Engine& engine, const eng::RunOptions& o) {
  if (!o.dumpState.empty() && !eng::writeTextFile(o.dumpState, eng::dumpState(engine)))
    std::fprintf(stderr, "cubetrio: cannot write %s\n", o.dumpState.c_str());
  if (!o.dumpStore.empty() && !eng::writeTextFile(o.dumpStore, eng::dumpStore(engine)))
    std::fprintf(stderr, "cubetrio: cannot write %s\n", o.dumpStore.c_str());
}

}  // namespace

int run(int argc, char** argv) {
  eng::RunOptions o;
  std::string error;
  if (!eng::parseRunOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "cubetrio: %s\n", error.c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(eng::runOptionsHelp("cubetrio").c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("cubetrio %s\n", CUBETRIO_VERSION);
    return 0;
  }

  std::unique_ptr<eng::ScriptPlayer> script;
  if (!o.inputScript.empty()) {
    std::string text;
    if (!readFile(o.inputScript, text)) {
      std::fprintf(stderr, "cubetrio: cannot read input script %s\n", o.inputScript.c_str());
      return 2;
    }
    std::vector<eng::ScriptEvent> events;
    if (!eng::parseScript(text, events, error)) {
      std::fprintf(stderr, "cubetrio: %s: %s\n", o.inputScript.c_str(), error.c_str());
      return 2;
    }
    script = std::make_unique<eng::ScriptPlayer>(std::move(events));
  }

  // The ad and review services outlive the engine: the advertising manager releases its banner
  // while the engine shuts down.
  eng::AdReviewHost services;
  useAdReviewHost(&services);
  auto engine = std::make_unique<eng::Engine>();
  engine->input().setGate(&services);
  engine->screen().width = o.width;
  engine->screen().height = o.height;
  uint64_t seed = o.seedGiven ? o.seed
                              : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine->random().setSeed(seed);

  // Headless runs touch a save file only when given one, so tests never write the player's save.
  std::unique_ptr<StoreFileSink> storeSink;
  std::string storePath = o.storePath.empty() && !o.headless ? eng::defaultStorePath() : o.storePath;
  if (!storePath.empty()) {
    eng::StoreLoadResult loaded = eng::loadStoreFile(storePath, engine->store());
    if (!loaded.playerMessage.empty()) std::fprintf(stderr, "cubetrio: %s\n", loaded.playerMessage.c_str());
    storeSink = std::make_unique<StoreFileSink>(storePath);
    engine->setStoreSink(storeSink.get());
  }

  for (auto& [k, v] : o.setInts) engine->store().setInt(k, v);
  for (auto& [k, v] : o.setStrings) engine->store().setString(k, v);

  game::registerGame(*engine);
  if (!o.scene.empty()) {
    if (!engine->hasScene(o.scene)) {
      std::fprintf(stderr, "cubetrio: no scene named '%s'\n", o.scene.c_str());
      return 2;
    }
    engine->openScene(o.scene);
  } else {
    engine->openScene(0);
  }
  engine->applyPendingSceneLoad();

  int code = 0;
  if (o.headless) {
    eng::NullRenderer renderer;
    eng::HeadlessHooks hooks;
    hooks.afterUpdate = [&services](eng::Engine& e) {
      if (services.pump(e.time().totalTime, e.screen().width, e.screen().height)) e.markChanged();
    };
    code = o.autoplay ? autoplay::runHeadless(*engine, o, seed, script.get(), &renderer, hooks, error, stdout)
                      : eng::runHeadless(*engine, o, script.get(), &renderer, hooks, error);
    if (code) std::fprintf(stderr, "cubetrio: %s\n", error.c_str());
  } else {
    std::fprintf(stderr,
                 "cubetrio: this build has no window back end; run with --headless, or play the "
                 "browser build (./scripts/web)\n");
    code = 1;
  }
  writeDumps(*engine, o);
  if (storeSink && engine->store().dirty()) storeSink->persist(engine->store());
  engine.reset();
  useAdReviewHost(nullptr);
  if (storeSink) storeSink->finish();
  return code;
}

}  // namespace app
