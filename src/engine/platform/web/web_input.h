// Browser pointer events turned into the engine's press model: real multi-touch, the mouse as finger 0.
#pragma once
#include <array>

#include "engine/input/input.h"
#include "engine/math/vec.h"

namespace eng {

// Contract: events go in as the page delivers them, in CSS pixels from the canvas's top-left
// corner; they reach Input at once in framebuffer pixels from the bottom-left (setSizes() gives
// the scale). Browser touch identifiers are arbitrary and reused: each touch that is down gets
// its own engine id (1 .. Input::kMaxTouches) for as long as it is down, so a touch keeps its id
// through its moves and a new touch never takes the id of one still down. A touch beyond that
// many fingers is ignored to its end.
//
// The mouse is engine touch 0. Browsers (and the page's GLFW) also report a touch as mouse
// events: a mouse press while a touch is down, or within kMouseAfterTouchMs of the last touch
// event, is taken as such an echo and dropped with its release, so a tap never arrives twice.
// The wheel pinches, one notch a factor of kWheelStep (up: apart), around the cursor.
class WebInput {
 public:
  static constexpr double kMouseAfterTouchMs = 800;
  static constexpr float kWheelStep = 1.1f;

  explicit WebInput(Input& input) : input_(input) {}

  // Canvas size in CSS pixels and in framebuffer pixels.
  void setSizes(double cssWidth, double cssHeight, int framebufferWidth, int framebufferHeight);
  Vec2 toPixels(double cssX, double cssY) const;

  // One changed touch of a touch event; nowMs is the page clock.
  void touch(long identifier, TouchPhase phase, double cssX, double cssY, double nowMs);
  void mouseButton(bool down, double cssX, double cssY, double nowMs);
  void mouseMoved(double cssX, double cssY);
  void wheel(double notchesUp);
  // Ends every press (the page was hidden or lost focus: their ends will never come).
  void cancelAll();

  int touchesDown() const;

 private:
  struct Slot {
    bool used = false;
    long identifier = 0;
    Vec2 last{};
  };
  int slotOf(long identifier) const;

  Input& input_;
  double scaleX_ = 1, scaleY_ = 1;
  int fbHeight_ = 0;
  std::array<Slot, Input::kMaxTouches> slots_{};
  double lastTouchMs_ = -1e18;
  bool mouseDown_ = false;
  Vec2 cursor_{};
};

}  // namespace eng
