// Drawing back-end interface; the GLES renderer and the null renderer fill it.
#pragma once
#include <string>

namespace eng {

class Engine;

// A frame is gather() then draw(); the frame loop skips draw() when gather() saw no change.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Collects what the main camera sees; true when it differs from the frame drawn last.
  virtual bool gather(const Engine& engine) = 0;
  // Draws what gather() collected into the current framebuffer.
  virtual void draw() = 0;
  void drawFrame(const Engine& engine) {
    gather(engine);
    draw();
  }
  // Writes the last drawn frame as a PNG; false when this back end cannot.
  virtual bool screenshot(const std::string& path) {
    (void)path;
    return false;
  }
};

// Draws nothing; counts frames so tests can see the loop ran. Every frame counts as changed.
class NullRenderer final : public RenderBackend {
 public:
  bool gather(const Engine&) override { return true; }
  void draw() override { ++frames_; }
  int frames() const { return frames_; }

 private:
  int frames_ = 0;
};

}  // namespace eng
