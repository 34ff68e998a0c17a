// The mouse as finger 0 and the pinch gestures, checked through the engine's own input.
#include "engine/platform/desktop/desktop_input.h"

#include <gtest/gtest.h>

namespace {

// Queues cursor, button, wheel and focus events in a DesktopInput, then reads the touches and
// focus state back from the Input it was built on. Each step queues events, calls frame() and only
// then checks, since frame() is what carries them over. desk is constructed from input, so input
// has to be declared first.
struct DesktopInputTest : ::testing::Test {
  eng::Input input;
  eng::DesktopInput desk{input};
  void SetUp() override { desk.setSizes(640, 360, 1280, 720); }  // a high-DPI screen
  void frame() {
    // Flushing comes first so that the queued events belong to the frame beginFrame() opens.
    desk.flush();
    input.beginFrame();
  }
};

TEST_F(DesktopInputTest, PressMoveReleaseIsTouchZeroInFramebufferPixelsFromTheBottom) {
  desk.cursorMoved(100, 50);
  desk.button(true, false);
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).id, 0);
  EXPECT_EQ(input.touch(0).phase, eng::TouchPhase::Began);
  // The framebuffer is twice the window's size and y is flipped: x = 100 * 2, y = 720 - 50 * 2 =
  // 620.
  EXPECT_EQ(input.touch(0).position, (eng::Vec2{200, 620}));
  // Many moves in one frame arrive as one, at the last place.
  for (int i = 1; i <= 30; ++i) desk.cursorMoved(100 + i, 50);
  frame();
  EXPECT_EQ(input.touch(0).phase, eng::TouchPhase::Moved);
  // The last move is to 130, so x = 260, and the delta spans the whole frame: 260 - 200 = 60.
  EXPECT_EQ(input.touch(0).position, (eng::Vec2{260, 620}));
  EXPECT_EQ(input.touch(0).delta, (eng::Vec2{60, 0}));
  desk.cursorMoved(140, 60);
  desk.button(false, false);
  frame();
  EXPECT_EQ(input.touch(0).phase, eng::TouchPhase::Ended);
  EXPECT_EQ(input.touch(0).position, (eng::Vec2{280, 600}));
  EXPECT_TRUE(input.pointerReleased());
  frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(DesktopInputTest, PinchesFromWheelAndCtrlDragPressNothing) {
  struct Case {
    const char* what;
    bool wheel;
    double amount;  // wheel notches, or pixels dragged up (window coordinates)
    bool apart;
  };
  const Case cases[] = {{"wheel up", true, 2, true},
                        {"wheel down", true, -1, false},
                        {"ctrl drag up", false, 50, true},
                        {"ctrl drag down", false, -50, false}};
  for (const Case& c : cases) {
    desk.cursorMoved(320, 180);
    frame();
    if (c.wheel) {
      desk.scrolled(c.amount);
    } else {
      desk.button(true, true);
      // Window y grows downwards, so dragging up 50 goes from 180 to 130.
      desk.cursorMoved(320, 180 - c.amount);
    }
    frame();
    ASSERT_EQ(input.touchCount(), 2) << c.what;
    const eng::Touch& a = input.touch(0);
    const eng::Touch& b = input.touch(1);
    EXPECT_NE(a.phase, eng::TouchPhase::Began) << c.what;
    // Position minus delta is where each finger was a frame earlier, which gives the earlier
    // spread.
    float spread = (b.position - a.position).length(),
          before = ((b.position - b.delta) - (a.position - a.delta)).length();
    EXPECT_EQ(spread > before, c.apart) << c.what;
    if (!c.wheel) desk.button(false, true);
    frame();
    // The second frame lets touches that ended in the first one disappear.
    frame();
    EXPECT_EQ(input.touchCount(), 0) << c.what;
  }
}

TEST_F(DesktopInputTest, FocusLossReachesTheEngine) {
  desk.focus(false);
  frame();
  EXPECT_TRUE(input.focusLost());
  EXPECT_FALSE(input.focused());
}

}  // namespace
