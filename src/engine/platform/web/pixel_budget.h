// How many device pixels the browser canvas draws: a pixel budget that follows how fast frames come.
#pragma once

namespace eng {

// Contract: ratio() is the device pixel ratio the canvas is drawn at for a canvas of the given CSS
// size: the device's own, lowered so the drawing buffer holds at most pixels() device pixels, and
// never below one device pixel to a CSS pixel (or the device's ratio, when that is lower). The
// page scales the canvas up to its CSS size; the game lays out in drawing-buffer pixels, so text
// and pictures are drawn at the buffer's resolution, never stretched from a smaller layout.
//
// The budget starts at kStartPixels and learns from frames drawn one after another (an animation
// under way: the interval between two such frames is what drawing one costs, while a screen that
// draws now and then says nothing): every kWindow such frames, or kWindowMs of them (at least
// kMinWindow: a slow device is told soon), it compares their mean interval with the display's. A
// window covers one run of frames; a frame not drawn ends the run and drops what it had counted. Frames that
// fall behind (slower than kSlowMs) shrink it by kStep, down to kMinPixels; frames that keep up (faster than
// kFastMs) for kProveWindows windows in a row grow it by kStep, up to what the device's full ratio needs. A
// budget that once shrank grows again only after twice as many good windows, so it settles
// rather than swinging. Only windows of whole frames prove it: a frame that redrew a small changed
// region costs a fraction of a whole one, so a still screen with one small motion (the main menu's
// pulse) would grow it on evidence that says nothing of play; such frames can still shrink it.
// frame() returns true when the budget moved (the canvas should be resized).
class PixelBudget {
 public:
  static constexpr double kStartPixels = 1.0e6;
  static constexpr double kMinPixels = 0.3e6;
  static constexpr double kStep = 1.25;
  static constexpr int kWindow = 45;
  static constexpr double kWindowMs = 750;
  static constexpr int kMinWindow = 6;
  static constexpr int kProveWindows = 3;
  static constexpr double kSlowMs = 1000.0 / 50;
  static constexpr double kFastMs = 1000.0 / 56;

  // A fixed budget (> 0) that frames do not move; 0 lets them.
  explicit PixelBudget(double fixedPixels = 0);

  double ratio(double cssWidth, double cssHeight, double deviceRatio) const;
  double pixels() const { return pixels_; }
  // One animation frame: `intervalMs` since the previous one, whether it drew, and whether what it
  // drew was the whole screen. `fullPixels` is what the canvas would hold at the device's own ratio.
  bool frame(double intervalMs, bool drawn, double fullPixels, bool whole = true);

 private:
  double pixels_;
  bool fixed_;
  bool lastDrawn_ = false;
  int count_ = 0;
  double sum_ = 0;
  bool partOnly_ = false;  // the window holds a frame that redrew only part of the screen
  int goodWindows_ = 0;
  bool shrunk_ = false;
};

}  // namespace eng
