// The desktop driver in a real window runs the shared frame in the shared order.
#include "engine/platform/desktop/desktop_loop.h"

#include <gtest/gtest.h>

#include "engine/platform/desktop/desktop_window.h"
#include "engine/scene/engine.h"
#include "tests/support/frame_order_probe.h"

namespace {

TEST(DesktopLoop, RunsTheSharedFrameOrder) {
  frame_order::Run run;  // outlives the engine, whose shutdown it records
  eng::Engine e;
  eng::DesktopWindow window(e);
  eng::DesktopWindow::Options wo;
  wo.width = 320;
  wo.height = 240;
  std::string error;
  ASSERT_TRUE(window.open(wo, error)) << error;
  window.syncScreen();
  run.setUp(e);
  eng::RunOptions o;
  o.dt = frame_order::kDt;
  o.frames = frame_order::kFrames;
  eng::DesktopRun desktop;
  desktop.script = run.script.get();
  desktop.riders = run.riders();
  eng::DesktopRunStats stats;
  desktop.stats = &stats;
  ASSERT_EQ(eng::runDesktop(e, window, run.renderer, o, desktop, error), 0) << error;
  EXPECT_EQ(run.log.lines, frame_order::Run::expected()) << run.log.joined();
  EXPECT_EQ(stats.frames, frame_order::kFrames);
  EXPECT_EQ(stats.presented, frame_order::kFrames);
}

}  // namespace
