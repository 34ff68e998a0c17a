// Drawing back-end interface; the GLES renderer and the null renderer fill it.
#pragma once
#include <string>

namespace eng {

class Engine;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws the loaded scene as seen by its main camera into the current framebuffer.
  virtual void drawFrame(Engine& engine) = 0;
  // Writes the last drawn frame as a PNG; false when this back end cannot.
  virtual bool screenshot(const std::string& path) {
    (void)path;
    return false;
  }
};

// Draws nothing; counts frames so tests can see the loop ran.
class NullRenderer final : public RenderBackend {
 public:
  void drawFrame(Engine&) override { ++frames_; }
  int frames() const { return frames_; }

 private:
  int frames_ = 0;
};

}  // namespace eng
