// The mouse and keyboard turned into the engine's press model: the mouse is finger 0.
#pragma once
#include "engine/input/input.h"
#include "engine/math/vec.h"

namespace eng {

// Contract: window events go in as they arrive (window coordinates, origin top-left); flush() once
// a frame, before the engine's update, hands them to Input in framebuffer pixels with the origin
// at the bottom-left. Many cursor moves in one frame become one move. The primary button is
// touch 0 (began / moved / ended); with Ctrl held, a drag is a two-finger pinch instead (up: apart)
// and nothing is pressed. The wheel pinches too, one notch a factor of kWheelStep.
class DesktopInput {
 public:
  static constexpr float kWheelStep = 1.1f;

  explicit DesktopInput(Input& input) : input_(input) {}
  // Window size in screen coordinates and framebuffer size in pixels (they differ on high-DPI).
  void setSizes(int windowWidth, int windowHeight, int framebufferWidth, int framebufferHeight);
  void cursorMoved(double x, double y);
  void button(bool down, bool ctrl);
  void scrolled(double notches);
  void key(Key k, bool down) { input_.keyEvent(k, down); }
  void focus(bool focused) { input_.focusEvent(focused); }
  void flush();

  Vec2 toPixels(double x, double y) const;

 private:
  Input& input_;
  float scaleX_ = 1, scaleY_ = 1;
  int fbHeight_ = 0;
  Vec2 cursor_{};
  bool pressed_ = false;   // touch 0 is down
  bool pinching_ = false;  // a Ctrl + drag is under way
  bool moved_ = false;
  float pinchFactor_ = 1;
  Vec2 pinchCentre_{};
  Vec2 pinchLast_{};
};

}  // namespace eng
