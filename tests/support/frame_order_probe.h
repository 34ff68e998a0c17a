// The frame-order probe that every platform's driver runs (headless, desktop, browser frame): one
// scene, a two-frame script, riders, a store sink and a renderer that record, and the one sequence
// every driver must produce.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/frame_loop.h"
#include "engine/platform/script.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_probe.h"

namespace frame_order {

// Records the two halves of drawing; every frame counts as changed, so every frame is drawn.
class RecordingRenderer final : public eng::RenderBackend {
 public:
  explicit RecordingRenderer(probe::Log& log) : log_(log) {}
  bool gather(const eng::Engine&) override {
    log_.add("render:gather");
    return true;
  }
  void draw() override { log_.add("render:draw"); }

 private:
  probe::Log& log_;
};

class RecordingSink final : public eng::StoreSink {
 public:
  explicit RecordingSink(probe::Log& log) : log_(log) {}
  void persist(const eng::SavedStore&) override { log_.add("store:persist"); }

 private:
  probe::Log& log_;
};

// One fixed step a frame.
inline constexpr float kDt = 0.025f;
inline constexpr int kFrames = 2;

class Run {
 public:
  probe::Log log;
  RecordingRenderer renderer{log};
  RecordingSink sink{log};
  std::unique_ptr<eng::ScriptPlayer> script;

  // Opens the probe scene on `engine`, which must go before this run does: "Target", a box in view whose
  // probe writes the store in its first frame; the script taps it in frame 1 (released in frame 2).
  void setUp(eng::Engine& engine) {
    engine.setStoreSink(&sink);
    engine.addScene("Order", [this](eng::Engine& e) {
      probe::addCamera(e);
      auto& target = e.create("Target").at(0, 0, -5).box();
      probe::addProbe(target, log).frame = [](probe::Probe& self) {
        if (!self.engine().store().has("Saved")) self.engine().store().setInt("Saved", 1);
      };
    });
    engine.openScene("Order");
    engine.applyPendingSceneLoad();
    log.clear();
    std::vector<eng::ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(eng::parseScript("1 tap-object Target\n", events, error)) << error;
    script = std::make_unique<eng::ScriptPlayer>(std::move(events));
  }

  eng::FrameRiders riders() {
    eng::FrameRiders r;
    r.beforeFrame = [this](eng::Engine&, int frame) { log.add("rider:before " + std::to_string(frame)); };
    r.afterUpdate = [this](eng::Engine&) { log.add("rider:afterUpdate"); };
    r.afterFrame = [this](eng::Engine&, int frame) {
      log.add("rider:afterFrame " + std::to_string(frame));
      return true;
    };
    return r;
  }

  // What engine.h and frame_loop.h promise, on every platform.
  static std::vector<std::string> expected() {
    return {
        "rider:before 1",    "Target:start",  "Target:fixed",       "Target:pressBegin", "Target:frame",
        "rider:afterUpdate", "render:gather", "render:draw",        "store:persist",     "rider:afterFrame 1",
        "rider:before 2",    "Target:fixed",  "Target:pressEnd",    "Target:frame",      "rider:afterUpdate",
        "render:gather",     "render:draw",   "rider:afterFrame 2",
    };
  }
};

}  // namespace frame_order
