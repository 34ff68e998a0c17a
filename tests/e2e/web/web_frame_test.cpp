// The browser's frame function, natively: the shared frame order and the page's clock rule.
#include "engine/platform/web/web_frame.h"

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "tests/support/frame_order_probe.h"

namespace {

TEST(WebFrame, RunsTheSharedFrameOrder) {
  frame_order::Run run;  // outlives the engine, whose shutdown it records
  eng::Engine e;
  run.setUp(e);
  double now = 1000;
  eng::WebFrame::Run r;
  r.script = run.script.get();
  r.riders = run.riders();
  eng::WebFrame::Page page;
  // The page's clock is this local variable, so the test alone decides how much time each frame
  // sees.
  page.nowMs = [&now] { return now; };
  double firstShown = -1;
  page.firstPresent = [&firstShown](double ms) { firstShown = ms; };
  eng::WebFrame frame(e, run.renderer, std::move(r), std::move(page));
  for (int i = 0; i < frame_order::kFrames; ++i) {
    now += frame_order::kDt * 1000;
    EXPECT_TRUE(frame.frame());
  }
  EXPECT_EQ(run.log.lines, frame_order::Run::expected()) << run.log.joined();
  EXPECT_EQ(frame.stats().frames, frame_order::kFrames);
  EXPECT_EQ(frame.stats().presented, frame_order::kFrames);
  // The clock moves one step before the first frame, so the stamp is 1000 plus one kDt in
  // milliseconds. A later call of firstPresent would overwrite it and fail here.
  EXPECT_DOUBLE_EQ(firstShown, 1025);
}

TEST(WebFrame, TheClockIsCappedAndTheTimeAwayIsNotGameTime) {
  eng::Engine e;
  eng::NullRenderer renderer;
  double now = 0;
  eng::WebFrame::Page page;
  page.nowMs = [&now] { return now; };
  eng::WebFrame frame(e, renderer, {}, std::move(page));
  struct Step {
    double advanceMs;
    bool hideBefore;
    float wantDt;
  } steps[] = {{16, false, 0.016f}, {500, false, 0.1f}, {60000, true, 1.0f / 60}, {20, false, 0.02f}};
  for (const Step& s : steps) {
    if (s.hideBefore) {
      frame.setHidden(true);
      frame.setHidden(false);
    }
    now += s.advanceMs;
    frame.frame();
    EXPECT_NEAR(e.time().frameTime, s.wantDt, 1e-5) << s.advanceMs;
  }
}

TEST(WebFrame, AHiddenPageDrawsNothingAndAScriptErrorDoesNotStopThePage) {
  eng::Engine e;
  eng::NullRenderer renderer;
  std::vector<eng::ScriptEvent> events;
  std::string error;
  // The line parses, but the engine has no such object, so it can fail only when played.
  ASSERT_TRUE(eng::parseScript("2 tap-object Nothing\n", events, error));
  eng::ScriptPlayer script(std::move(events));
  eng::WebFrame::Run r;
  r.script = &script;
  eng::WebFrame::Page page;
  page.nowMs = [] { return 0.0; };
  eng::WebFrame frame(e, renderer, std::move(r), std::move(page));
  frame.setHidden(true);
  EXPECT_TRUE(frame.frame());
  // A hidden frame still returns true, so the loop goes on, but the renderer gets nothing.
  EXPECT_EQ(renderer.frames(), 0);
  frame.setHidden(false);
  EXPECT_TRUE(frame.frame());
  EXPECT_TRUE(frame.frame());
  EXPECT_TRUE(e.log().contains("input script")) << "the failing line is in the debug log";
  // The hidden frame counts too: one hidden and two shown.
  EXPECT_EQ(frame.stats().frames, 3);
}

}  // namespace
