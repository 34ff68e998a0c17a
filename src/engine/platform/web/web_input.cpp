// Touch identifiers to engine ids, CSS pixels to framebuffer pixels, mouse echoes of touches dropped.
#include "engine/platform/web/web_input.h"

#include <cmath>

namespace eng {

// Turns page touches and the mouse into Input events as they arrive, scaled by the sizes set here,
// which must therefore be set before events come in. A finger in slot i is engine touch i + 1,
// which leaves 0 for the mouse. touch() notes its time so mouseButton() can tell echoes, and
// cursor_ also serves as the wheel's pinch centre.
void WebInput::setSizes(double cssWidth, double cssHeight, int fbWidth, int fbHeight) {
  scaleX_ = cssWidth > 0 ? fbWidth / cssWidth : 1;
  scaleY_ = cssHeight > 0 ? fbHeight / cssHeight : 1;
  fbHeight_ = fbHeight;
}

Vec2 WebInput::toPixels(double x, double y) const {
  // With a 400 by 300 CSS canvas over 800 by 600 pixels, (10, 20) becomes (20, 560).
  return {static_cast<float>(x * scaleX_), static_cast<float>(fbHeight_ - y * scaleY_)};
}

int WebInput::slotOf(long identifier) const {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].used && slots_[i].identifier == identifier) return static_cast<int>(i);
  return -1;
}

int WebInput::touchesDown() const {
  int n = 0;
  for (const Slot& s : slots_) n += s.used ? 1 : 0;
  return n;
}

void WebInput::touch(long identifier, TouchPhase phase, double x, double y, double nowMs) {
  // Noted even for a finger that gets no slot, so its mouse echo is dropped too.
  lastTouchMs_ = nowMs;
  Vec2 p = toPixels(x, y);
  int slot = slotOf(identifier);
  if (phase == TouchPhase::Began) {
    if (slot >= 0) {
      // A start for a touch we still hold means we missed its end: end it first.
      input_.touchEvent(slot + 1, TouchPhase::Canceled, p);
      slots_[static_cast<size_t>(slot)].used = false;
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].used) continue;
      slots_[i] = {true, identifier, p};
      input_.touchEvent(static_cast<int>(i) + 1, TouchPhase::Began, p);
      return;
    }
    return;  // more fingers than the engine follows
  }
  // Moves and ends of a finger that never got a slot stop here.
  if (slot < 0) return;
  slots_[static_cast<size_t>(slot)].last = p;
  input_.touchEvent(slot + 1, phase, p);
  if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
    slots_[static_cast<size_t>(slot)].used = false;
}

void WebInput::mouseButton(bool down, double x, double y, double nowMs) {
  cursor_ = toPixels(x, y);
  input_.pointerMoved(cursor_);
  if (down) {
    if (mouseDown_) return;
    // mouseDown_ stays false for a dropped press, which is what makes its release drop out below.
    if (touchesDown() > 0 || nowMs - lastTouchMs_ < kMouseAfterTouchMs) return;
    mouseDown_ = true;
    input_.touchEvent(0, TouchPhase::Began, cursor_);
    return;
  }
  if (!mouseDown_) return;
  mouseDown_ = false;
  input_.touchEvent(0, TouchPhase::Ended, cursor_);
}

void WebInput::mouseMoved(double x, double y) {
  Vec2 p = toPixels(x, y);
  if (p == cursor_) return;
  cursor_ = p;
  input_.pointerMoved(p);
  if (mouseDown_) input_.touchEvent(0, TouchPhase::Moved, p);
}

void WebInput::wheel(double notchesUp) {
  if (notchesUp == 0) return;
  // Two notches up give 1.21, one down about 0.91.
  input_.pinch(static_cast<float>(std::pow(kWheelStep, notchesUp)), cursor_);
}

void WebInput::cancelAll() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].used) continue;
    // Once the slot is free, a late end for this finger finds no match and is ignored.
    slots_[i].used = false;
    input_.touchEvent(static_cast<int>(i) + 1, TouchPhase::Canceled, slots_[i].last);
  }
  if (mouseDown_) {
    mouseDown_ = false;
    input_.touchEvent(0, TouchPhase::Canceled, cursor_);
  }
}

}  // namespace eng
