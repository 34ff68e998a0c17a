// The shared frame: its order through the headless driver, and what a platform's hooks decide.
#include "engine/platform/frame_loop.h"

#include <gtest/gtest.h>

#include "engine/platform/headless/headless_loop.h"
#include "engine/scene/engine.h"
#include "tests/support/frame_order_probe.h"

namespace {

TEST(FrameLoop, TheHeadlessDriverRunsTheSharedFrameOrder) {
  frame_order::Run run;  // outlives the engine, whose shutdown it records
  eng::Engine e;
  run.setUp(e);
  eng::RunOptions o;
  o.dt = frame_order::kDt;
  o.frames = frame_order::kFrames;
  std::string error;
  ASSERT_EQ(eng::runHeadless(e, o, run.script.get(), &run.renderer, run.riders(), error), 0) << error;
  EXPECT_EQ(run.log.lines, frame_order::Run::expected()) << run.log.joined();
}

// A renderer that says whether anything changed as it is told.
class SwitchRenderer final : public eng::RenderBackend {
 public:
  bool changed = false;
  int gathered = 0, drawn = 0;
  bool gather(const eng::Engine&) override {
    ++gathered;
    return changed;
  }
  void draw() override { ++drawn; }
};

TEST(FrameLoop, DrawsOnlyWhatCanBeSeenAndChangedOrIsAskedFor) {
  struct Case {
    const char* name;
    bool visible, changed, must, everyFrame;
    int gathered, drawn;
  } cases[] = {
      {"hidden", false, true, true, true, 0, 0},     {"unchanged", true, false, false, false, 1, 0},
      {"changed", true, true, false, false, 1, 1},   {"damaged", true, false, true, false, 1, 1},
      {"benchmark", true, false, false, true, 1, 1},
  };
  for (const Case& c : cases) {
    eng::Engine e;
    SwitchRenderer r;
    r.changed = c.changed;
    int presented = 0;
    eng::FrameHooks h;
    h.canDraw = [&c](eng::Engine&) { return c.visible; };
    h.mustDraw = [&c](eng::Engine&) { return c.must; };
    h.present = [&presented](eng::Engine&, std::string&) {
      ++presented;
      return true;
    };
    eng::FrameLoop loop(e, &r, h);
    loop.setDrawEveryFrame(c.everyFrame);
    EXPECT_TRUE(loop.runFrame(0.02f)) << c.name;
    EXPECT_EQ(r.gathered, c.gathered) << c.name;
    EXPECT_EQ(r.drawn, c.drawn) << c.name;
    EXPECT_EQ(presented, c.drawn) << c.name;
    EXPECT_EQ(loop.stats().presented, c.drawn) << c.name;
  }
}

TEST(FrameLoop, HowARunEnds) {
  struct Case {
    const char* name;
    int wantCode;
    bool wantFrameRun;
  } cases[] = {
      {"platform closing", 0, false},   {"game quit", 0, true},     {"script line finds nothing", 2, false},
      {"rider's check fails", 1, true}, {"present fails", 1, true},
  };
  for (const Case& c : cases) {
    const std::string name = c.name;
    eng::Engine e;
    eng::NullRenderer r;
    eng::FrameHooks h;
    eng::FrameRiders riders;
    bool updated = false;
    riders.afterUpdate = [&updated](eng::Engine&) { updated = true; };
    if (name == "platform closing") h.pollInput = [](eng::Engine&) { return false; };
    if (name == "game quit") riders.beforeFrame = [](eng::Engine& en, int) { en.services().quit(); };
    if (name == "rider's check fails") riders.afterFrame = [](eng::Engine&, int) { return false; };
    if (name == "present fails")
      h.present = [](eng::Engine&, std::string& why) {
        why = "cannot show";
        return false;
      };
    std::unique_ptr<eng::ScriptPlayer> script;
    if (name == "script line finds nothing") {
      std::vector<eng::ScriptEvent> events;
      std::string error;
      ASSERT_TRUE(eng::parseScript("1 tap-object Nothing\n", events, error));
      script = std::make_unique<eng::ScriptPlayer>(std::move(events));
    }
    eng::FrameLoop loop(e, &r, h, riders, script.get());
    EXPECT_FALSE(loop.runFrame(0.02f)) << name;
    EXPECT_EQ(loop.exitCode(), c.wantCode) << name;
    EXPECT_EQ(updated, c.wantFrameRun) << name;
    EXPECT_EQ(loop.exitCode() != 0, !loop.error().empty() || name == "rider's check fails") << name;
    EXPECT_FALSE(loop.runFrame(0.02f) && c.wantCode) << name << ": a failed run stays ended";
  }
}

}  // namespace
