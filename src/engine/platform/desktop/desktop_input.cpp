// Mouse to touch 0, wheel and Ctrl + drag to pinches, coalesced per frame.
#include "engine/platform/desktop/desktop_input.h"

#include <cmath>

namespace eng {

// The factors turn window coordinates into framebuffer pixels: a 1280 wide window over a 2560 wide
// framebuffer gives 2. A window side of 0 would divide by zero, so it falls back to 1.
void DesktopInput::setSizes(int ww, int wh, int fw, int fh) {
  scaleX_ = ww > 0 ? static_cast<float>(fw) / ww : 1;
  scaleY_ = wh > 0 ? static_cast<float>(fh) / wh : 1;
  fbHeight_ = fh;
}

// Scales first, then flips y against the framebuffer height: with a height of 1440 and a scale of
// 2, window y 100 becomes 1440 - 200 = 1240.
Vec2 DesktopInput::toPixels(double x, double y) const {
  return {static_cast<float>(x) * scaleX_, static_cast<float>(fbHeight_) - static_cast<float>(y) * scaleY_};
}

void DesktopInput::cursorMoved(double x, double y) {
  Vec2 p = toPixels(x, y);
  if (pinching_) {
    // Dragging up spreads the fingers; 200 px of drag doubles the distance.
    pinchFactor_ *= std::exp2((p.y - pinchLast_.y) / 200.0f);
    pinchLast_ = p;
  } else if (pressed_ && !(p == cursor_)) {
    moved_ = true;
  }
  cursor_ = p;
  input_.pointerMoved(p);
}

void DesktopInput::button(bool down, bool ctrl) {
  if (down) {
    if (pressed_ || pinching_) return;
    if (ctrl) {
      pinching_ = true;
      pinchCentre_ = pinchLast_ = cursor_;
      return;
    }
    pressed_ = true;
    moved_ = false;
    input_.touchEvent(0, TouchPhase::Began, cursor_);
    return;
  }
  // The state set at the press decides what a release ends, so letting go of Ctrl in mid-drag
  // changes nothing.
  if (pinching_) {
    pinching_ = false;
    return;
  }
  if (!pressed_) return;
  // A move not yet flushed goes out before the end, so the touch travels to its last position
  // before it lifts.
  if (moved_) input_.touchEvent(0, TouchPhase::Moved, cursor_);
  moved_ = false;
  pressed_ = false;
  input_.touchEvent(0, TouchPhase::Ended, cursor_);
}

// Notches multiply up until flush(): two give 1.1 * 1.1 = 1.21, and negative ones shrink. During a
// Ctrl + drag the centre stays where the drag began.
void DesktopInput::scrolled(double notches) {
  pinchFactor_ *= std::pow(kWheelStep, static_cast<float>(notches));
  if (!pinching_) pinchCentre_ = cursor_;
}

void DesktopInput::flush() {
  if (pressed_ && moved_) {
    input_.touchEvent(0, TouchPhase::Moved, cursor_);
    moved_ = false;
  }
  if (pinchFactor_ != 1.0f) {
    input_.pinch(pinchFactor_, pinchCentre_);
    pinchFactor_ = 1.0f;
  }
}

}  // namespace eng
