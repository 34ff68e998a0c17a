// The page's pointer mapping: CSS pixels to framebuffer pixels, touch identifiers, mouse echoes dropped.
#include "engine/platform/web/web_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using eng::TouchPhase;

// A 400 x 200 CSS-pixel canvas with three device pixels to a CSS pixel.
class WebInputTest : public ::testing::Test {
 protected:
  void SetUp() override { web.setSizes(400, 200, 1200, 600); }
  // The touches of the next frame.
  std::vector<eng::Touch> frame() {
    // Events sent to web show up in the touches only after beginFrame, so each call of this helper
    // moves the test on by one frame.
    input.beginFrame();
    std::vector<eng::Touch> out;
    for (int i = 0; i < input.touchCount(); ++i) out.push_back(input.touch(i));
    return out;
  }
  eng::Input input;
  // Declared after input, which it is built on: members are constructed in this order.
  eng::WebInput web{input};
};

TEST_F(WebInputTest, PositionsAreFramebufferPixelsFromTheBottomLeft) {
  struct Case {
    double x, y;
    // Scale by 3 and flip y: (100, 50) gives x = 300 and y = 600 - 150 = 450.
    float px, py;
  } cases[] = {{0, 0, 0, 600}, {400, 200, 1200, 0}, {100, 50, 300, 450}, {10.5, 199, 31.5, 3}};
  for (const Case& c : cases) {
    eng::Vec2 p = web.toPixels(c.x, c.y);
    EXPECT_FLOAT_EQ(p.x, c.px) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(p.y, c.py) << c.x << "," << c.y;
  }
}

TEST_F(WebInputTest, EachFingerKeepsItsOwnIdAndFreedIdsAreReused) {
  // The page's identifiers can be any numbers; the test checks only that the ids made from them
  // are distinct and not 0.
  web.touch(70001, TouchPhase::Began, 10, 10, 0);
  web.touch(5, TouchPhase::Began, 200, 100, 0);
  auto t = frame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NE(t[0].id, t[1].id);
  EXPECT_NE(t[0].id, 0) << "0 is the mouse";
  EXPECT_NE(t[1].id, 0);
  const int first = t[0].id, second = t[1].id;

  web.touch(5, TouchPhase::Moved, 210, 100, 10);
  t = frame();
  ASSERT_NE(input.findTouch(second), nullptr);
  EXPECT_EQ(input.findTouch(second)->phase, TouchPhase::Moved);
  // 210 CSS pixels times 3.
  EXPECT_FLOAT_EQ(input.findTouch(second)->position.x, 630);
  EXPECT_EQ(input.findTouch(first)->phase, TouchPhase::Stationary);

  web.touch(70001, TouchPhase::Ended, 10, 10, 20);
  frame();
  EXPECT_EQ(web.touchesDown(), 1);
  // A new finger may take the freed id, never the one still down.
  web.touch(9, TouchPhase::Began, 50, 50, 30);
  frame();
  const eng::Touch* n = nullptr;
  // Found by its phase, because the test does not fix which id the new finger gets.
  for (int i = 0; i < input.touchCount(); ++i)
    if (input.touch(i).phase == TouchPhase::Began) n = &input.touch(i);
  ASSERT_NE(n, nullptr);
  EXPECT_NE(n->id, second);
}

TEST_F(WebInputTest, EventsOfUnknownTouchesAndFingersBeyondTheLimitAreIgnored) {
  web.touch(1, TouchPhase::Moved, 10, 10, 0);
  web.touch(1, TouchPhase::Ended, 10, 10, 0);
  EXPECT_TRUE(frame().empty());
  // One finger too many: the last, identifier 100 + kMaxTouches, finds no room.
  for (int i = 0; i < eng::Input::kMaxTouches + 1; ++i) web.touch(100 + i, TouchPhase::Began, i, 10, 0);
  EXPECT_EQ(web.touchesDown(), eng::Input::kMaxTouches);
  EXPECT_EQ(static_cast<int>(frame().size()), eng::Input::kMaxTouches);
  // Lifting the finger that was turned away must not end another's press, so all the others stay
  // Stationary.
  web.touch(100 + eng::Input::kMaxTouches, TouchPhase::Ended, 0, 0, 0);
  for (const eng::Touch& t : frame()) EXPECT_EQ(t.phase, TouchPhase::Stationary);
}

TEST_F(WebInputTest, AStartForAHeldTouchEndsTheOldPressFirst) {
  web.touch(3, TouchPhase::Began, 10, 10, 0);
  frame();
  // A second start with no end between. The old press is canceled in one frame and the new one
  // begins in the next, so game code sees two separate presses.
  web.touch(3, TouchPhase::Began, 20, 20, 100);
  auto t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Canceled);
  t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_EQ(web.touchesDown(), 1);
}

// The browser reports a tap as touch events and then, unless told not to, as mouse events too.
TEST_F(WebInputTest, MouseEchoesOfATapNeverPressASecondTime) {
  struct Case {
    const char* what;
    double mouseAtMs;
    bool touchStillDown;
    bool pressed;
  } cases[] = {
      {"echo right after the tap", 30, false, false},
      {"echo just inside the window", 799, false, false},
      {"a real click later", 801 + 0.0, false, true},
      {"click while a finger is down", 5000, true, false},
  };
  // Each case has its own Input and WebInput, so no earlier tap or click affects its echo window.
  // With the tap lifted at 0 ms, a press at 799 is dropped and one at 801 counts; while a finger
  // is down, even 5000 is dropped.
  for (const Case& c : cases) {
    eng::Input in;
    eng::WebInput w(in);
    w.setSizes(400, 200, 1200, 600);
    w.touch(7, TouchPhase::Began, 100, 100, 0);
    if (!c.touchStillDown) w.touch(7, TouchPhase::Ended, 100, 100, 0);
    // Two frames let the tap's start and end go by before the mouse event arrives.
    in.beginFrame();
    in.beginFrame();
    w.mouseButton(true, 100, 100, c.mouseAtMs);
    in.beginFrame();
    EXPECT_EQ(in.findTouch(0) != nullptr, c.pressed) << c.what;
    // The release follows its press, not the clock: for the press at 799 it comes at 849, past the
    // window, and must still be dropped.
    w.mouseButton(false, 100, 100, c.mouseAtMs + 50);
    in.beginFrame();
    if (c.pressed) {
      ASSERT_NE(in.findTouch(0), nullptr) << c.what;
      EXPECT_EQ(in.findTouch(0)->phase, TouchPhase::Ended) << c.what;
    } else {
      EXPECT_EQ(in.findTouch(0), nullptr) << c.what << ": the dropped press's release must go too";
    }
  }
}

TEST_F(WebInputTest, TheMouseIsFingerZeroAndDragsMoveIt) {
  web.mouseButton(true, 100, 100, 0);
  frame();
  web.mouseMoved(150, 100);
  // Two moves within one frame leave a single touch at the last place, 160 * 3 = 480.
  web.mouseMoved(160, 100);
  auto t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].id, 0);
  EXPECT_EQ(t[0].phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(t[0].position.x, 480);
  web.mouseButton(false, 160, 100, 100);
  EXPECT_EQ(frame()[0].phase, TouchPhase::Ended);
  web.mouseMoved(10, 10);
  EXPECT_TRUE(frame().empty()) << "moves without a button press nothing";
}

TEST_F(WebInputTest, HidingThePageCancelsEveryPressWhereItLastWas) {
  web.touch(1, TouchPhase::Began, 10, 10, 0);
  web.touch(2, TouchPhase::Began, 20, 20, 0);
  frame();
  web.touch(2, TouchPhase::Moved, 30, 20, 5);
  frame();
  // No positions are passed in, so each cancel uses the last one known: the second finger's x is
  // 30 * 3 = 90.
  web.cancelAll();
  auto t = frame();
  ASSERT_EQ(t.size(), 2u);
  for (const eng::Touch& x : t) EXPECT_EQ(x.phase, TouchPhase::Canceled);
  EXPECT_FLOAT_EQ(t[1].position.x, 90) << "no jump on cancel";
  EXPECT_EQ(web.touchesDown(), 0);
  EXPECT_TRUE(frame().empty());
}

TEST_F(WebInputTest, TheWheelPinchesAroundTheCursor) {
  // Puts the cursor where the pinch is to be centred; with no button down it presses nothing.
  web.mouseMoved(200, 100);
  web.wheel(2);
  auto t = frame();
  ASSERT_EQ(t.size(), 2u);
  float now = (t[0].position - t[1].position).length();
  // Position minus delta is where a touch was before this frame, so now / before is the zoom of
  // this one frame. Two wheel units multiply the spread by kWheelStep twice.
  float before = ((t[0].position - t[0].delta) - (t[1].position - t[1].delta)).length();
  EXPECT_NEAR(now / before, eng::WebInput::kWheelStep * eng::WebInput::kWheelStep, 1e-4);
  web.wheel(0);
  // Also shows that the two touches of the earlier pinch do not linger into the next frame.
  EXPECT_TRUE(frame().empty());
}

}  // namespace
