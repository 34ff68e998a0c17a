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
#include "game/autoplay/autoplay_bot.h"
#include "game/autoplay/autoplay_run.h"
#include "game/game.h"
#include "game/monetization/monetization.h"
#include "game/soak/soak.h"
#include "game/startup/character_table.h"

#ifdef CUBETRIO_HAS_DESKTOP
#include <malloc.h>

#include <thread>

#include "app/app_assets.h"
#include "app/render_bench_scene.h"
#include "engine/audio/openal/openal_audio.h"
#include "engine/platform/desktop/desktop_loop.h"
#include "engine/platform/desktop/desktop_window.h"
#include "engine/platform/desktop/render_bench.h"
#include "engine/render/gles/gles_renderer.h"
#include "engine/render/render_assets.h"
#include "game/assets/game_sounds.h"
#include "game/gameplay/slot.h"
#include "game/scenes/scene_images.h"
#endif
#ifdef CUBETRIO_HAS_WEB
#include "app/app_assets.h"
#include "app/web_app.h"
#include "engine/platform/web/web_store.h"
#include "game/scenes/scene_images.h"
#endif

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

#ifdef CUBETRIO_HAS_WEB
// The page has no threads: each changed store is written at once and copied to IndexedDB.
using StoreFileSink = eng::WebStoreSink;
std::string defaultSavePath() {
  return eng::kWebStorePath;
}
#else
std::string defaultSavePath() {
  return eng::defaultStorePath();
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
#endif
#ifdef CUBETRIO_HAS_DESKTOP
// The window, its sound and its pictures; the pictures are made while the window opens.
struct Desktop {
  eng::Engine& engine;
  AssetMaker maker;
  std::unique_ptr<eng::DesktopWindow> window;
  std::unique_ptr<eng::OpenAlAudio> audio;
  eng::RenderAssets assets;
  bool lateReported = false;
  bool pixelsReleased = false;

  explicit Desktop(eng::Engine& e) : engine(e) {}
  bool open(const eng::RunOptions& o, std::string& error) {
    if (!maker.start(error)) return false;
    // Probing for a sound device takes a while on a machine without one, and the game makes its
    // sounds once per process (on first registration): both beside the window, which is the wait.
    std::thread sound([this] {
      audio = eng::OpenAlAudio::open();
      eng::Engine scratch;
      registerGameSounds(scratch);
    });
    window = std::make_unique<eng::DesktopWindow>(engine);
    eng::DesktopWindow::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    bool opened = window->open(wo, error);
    sound.join();
    if (!opened) return false;
    engine.setAudio(audio.get());  // none: the engine stays with silent audio
    return true;
  }
  // Between frames: the Japanese glyphs, once they are baked.
  void installLate() {
    if (lateReported) return;
    std::string error;
    if (maker.installLate(assets, error)) {
      lateReported = true;
      if (!error.empty()) std::fprintf(stderr, "cubetrio: %s\n", error.c_str());
    }
  }
  // Once every part is in and on the GPU the CPU copies go: the GL keeps its own.
  void releasePixels(const eng::GlesRenderer& renderer) {
    if (pixelsReleased || !lateReported || !renderer.assetsUploaded()) return;
    assets.releasePixels();
    pixelsReleased = true;
  }
  ~Desktop() { engine.setAudio(nullptr); }
};
#endif

#if defined(CUBETRIO_HAS_DESKTOP) || defined(CUBETRIO_HAS_WEB)
// Which registered picture each kind of scene object shows.
void nameScenePictures() {
  SceneImages& im = sceneImages();
  for (int i = 0; i < 7; ++i) im.flags[i] = kImageFlagFirst + i;
  im.checkOn = kImageCheckBoxTicked;
  im.checkOff = kImageCheckBox;
  im.button = kImageButton;
  im.panel = kImagePanel;
  im.watch = kImageWatch;
  im.pause = kImagePause;
  im.moreGames = kImageMoreGames;
  im.left = kImageArrowLeft;
  im.right = kImageArrowRight;
  im.up = kImageArrowUp;
  im.down = kImageArrowDown;
  im.particle = kImageGlow;
  im.star = kImageSparkle;
}
#endif

#ifdef CUBETRIO_HAS_DESKTOP
// A tap on the watch every 20 frames through the engine's input, as a player's; ready a second
// after all ten container places are filled.
bool feedTenCubes(eng::Engine& e, int frame) {
  static int fullSince = -1;
  bool full = true;
  for (const eng::Ref& r : Slot::slots) full = full && r;
  if (full) {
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
#endif

void writeDumps(eng::Engine& engine, const eng::RunOptions& o) {
  if (!o.dumpState.empty() && !eng::writeTextFile(o.dumpState, eng::dumpState(engine)))
    std::fprintf(stderr, "cubetrio: cannot write %s\n", o.dumpState.c_str());
  if (!o.dumpStore.empty() && !eng::writeTextFile(o.dumpStore, eng::dumpStore(engine)))
    std::fprintf(stderr, "cubetrio: cannot write %s\n", o.dumpStore.c_str());
}

}  // namespace

int run(int argc, char** argv) {
#ifdef CUBETRIO_HAS_DESKTOP
  // Pictures and atlases are big blocks made once and freed soon: with a fixed threshold each
  // goes back to the system when freed, where glibc's sliding one keeps later ones in the heap.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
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
  if (o.characterTableGiven) return characterTableMain(argc, argv);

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
  if (o.noPrompts) services.keepPromptsAway();
  useAdReviewHost(&services);
  auto engine = std::make_unique<eng::Engine>();
  engine->input().setGate(&services);
  engine->screen().width = o.width;
  engine->screen().height = o.height;
  uint64_t seed = o.seedGiven
                      ? o.seed
                      : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine->random().setSeed(seed);

  // Headless runs touch a save file only when given one, so tests never write the player's save.
  std::unique_ptr<StoreFileSink> storeSink;
  std::string storePath = o.storePath.empty() && !o.headless ? defaultSavePath() : o.storePath;
  if (!storePath.empty()) {
    eng::StoreLoadResult loaded = eng::loadStoreFile(storePath, engine->store());
    if (!loaded.playerMessage.empty()) std::fprintf(stderr, "cubetrio: %s\n", loaded.playerMessage.c_str());
    storeSink = std::make_unique<StoreFileSink>(storePath);
    engine->setStoreSink(storeSink.get());
  }
#ifdef CUBETRIO_HAS_DESKTOP
  // Opened before the scenes are set up, so they see the window's real size; the scenes name the
  // pictures the window's renderer will hold.
  std::unique_ptr<Desktop> desktop;
  if (!o.headless) {
    nameScenePictures();
    desktop = std::make_unique<Desktop>(*engine);
    if (!desktop->open(o, error)) {
      std::fprintf(stderr, "cubetrio: %s\n", error.c_str());
      return 1;
    }
  }
#endif
#ifdef CUBETRIO_HAS_WEB
  WebApp web(*engine);
  if (!o.headless) nameScenePictures();
  if (!o.headless && !web.open(error)) {
    std::fprintf(stderr, "cubetrio: %s\n", error.c_str());
    return 1;
  }
#endif

  for (auto& [k, v] : o.setInts) engine->store().setInt(k, v);
  for (auto& [k, v] : o.setStrings) engine->store().setString(k, v);

  game::registerGame(*engine);
#ifdef CUBETRIO_HAS_DESKTOP
  // The benchmark's stand-in scene, also open to --scene for a look at it.
  if (!o.headless && (o.benchRender || o.scene == "RenderBench")) {
    engine->addScene("RenderBench", setupRenderBenchScene);
    if (o.scene.empty()) o.scene = "RenderBench";
  }
#endif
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
  if (o.headless && o.soakSeconds > 0) {
    code = runSoak(*engine, o.soakSeconds, seed);
  } else if (o.headless) {
    eng::NullRenderer renderer;
    eng::HeadlessHooks hooks;
    hooks.afterUpdate = [&services](eng::Engine& e) {
      if (services.pump(e.time().totalTime, e.screen().width, e.screen().height)) e.markChanged();
    };
    code = o.autoplay ? autoplay::runHeadless(*engine, o, seed, script.get(), &renderer, hooks, error, stdout)
                      : eng::runHeadless(*engine, o, script.get(), &renderer, hooks, error);
    if (code) std::fprintf(stderr, "cubetrio: %s\n", error.c_str());
  } else {
#ifdef CUBETRIO_HAS_DESKTOP
    if (!desktop->maker.installFirst(desktop->assets, error)) {
      std::fprintf(stderr, "cubetrio: %s\n", error.c_str());
      return 1;
    }
    desktop->installLate();  // in already when it came from the cache
    eng::GlesRenderer renderer(desktop->assets);
    {
      eng::SpriteAtlas sprites;
      eng::CubeMips mips;
      if (desktop->maker.takePrepared(sprites, mips))
        renderer.adoptPrepared(std::move(sprites), std::move(mips));
    }
    if (!renderer.init(error)) {
      std::fprintf(stderr, "cubetrio: %s\n", error.c_str());
      return 1;
    }
    if (!o.benchRender)
      desktop->releasePixels(renderer);  // before the first frame when all came from the cache
    // Start-up's freed memory (workers' heaps, the shader compiler's) goes back before play.
    malloc_trim(0);
    if (o.benchRender) {
      // The Game scene is measured as it is in play: ten container cubes fed by taps on the watch.
      std::function<bool(int)> ready;
      if (o.scene == "Game") ready = [&](int n) { return feedTenCubes(*engine, n); };
      code = eng::runRenderBench(
          *engine, *desktop->window, renderer, 300, stdout, error,
          [&] {
            std::string late;
            if (!desktop->maker.installAll(desktop->assets, late))
              std::fprintf(stderr, "cubetrio: %s\n", late.c_str());
          },
          ready);
    } else {
      eng::DesktopRunStats stats;
      // With --autoplay the bot plays in the window for a person to watch; between two frames it
      // sees the last one and plans its input for the next.
      std::unique_ptr<autoplay::Bot> bot;
      if (o.autoplay) bot = std::make_unique<autoplay::Bot>(autoplay::Settings{o.autoplayInterval});
      // The stand-ins' cards, drawn by the renderer over the scene; refreshed after every pump.
      eng::AdReviewOverlay overlay;
      renderer.setOverlay(&overlay);
      code = eng::runDesktop(*engine, *desktop->window, renderer, o, script.get(), error, &stats,
                             [&](eng::Engine& e) {
                               desktop->releasePixels(renderer);
                               desktop->installLate();
                               if (services.pump(e.time().totalTime, e.screen().width, e.screen().height))
                                 e.markChanged();
                               overlay = services.overlay();
                               if (bot) {
                                 bot->afterUpdate(e);
                                 bot->beforeFrame(e);
                                 e.markChanged();
                               }
                             });
      renderer.setOverlay(nullptr);
      if (bot && bot->finished()) std::printf("%s\n", autoplay::formatResultLine(bot->result()).c_str());
      if (stats.firstPresentMs >= 0)
        engine->log().write("first frame presented " +
                            std::to_string(static_cast<int>(stats.firstPresentMs)) + " ms after start");
    }
    if (code) std::fprintf(stderr, "cubetrio: %s\n", error.c_str());
#elif defined(CUBETRIO_HAS_WEB)
    // Hands the loop to the browser: back here only when the game could not start.
    code = web.run(services, o, script.get(), storeSink.get(), error);
    std::fprintf(stderr, "cubetrio: %s\n", error.c_str());
#else
    std::fprintf(stderr,
                 "cubetrio: this build has no window back end; run with --headless, or play the "
                 "browser build (./scripts/web)\n");
    code = 1;
#endif
  }
  writeDumps(*engine, o);
  if (storeSink && engine->store().dirty()) storeSink->persist(engine->store());
#ifdef CUBETRIO_HAS_DESKTOP
  desktop.reset();  // hands the engine back its silent audio before the sound device closes
#endif
  engine.reset();
  useAdReviewHost(nullptr);
  if (storeSink) storeSink->finish();
  return code;
}

}  // namespace app
