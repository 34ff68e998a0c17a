// Shared pieces of the desktop tests: an allocation counter, a hidden GL window, a small font.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "engine/render/font_atlas.h"
#include "engine/render/image.h"

namespace e2e {

// Heap allocations made by this process so far (every operator new counts).
long allocations();

// DejaVu Sans baked with printable ASCII; the same atlas on every call.
const eng::FontAtlas& latinFont();
// IPA Gothic baked with a few Japanese characters.
const eng::FontAtlas& japaneseFont();

// A hidden 320 x 240 window with a current GLES 3 context, or none when there is no display.
class GlWindow {
 public:
  GlWindow();
  ~GlWindow();
  bool ok() const { return window_ != nullptr; }
  void swap();

 private:
  void* window_ = nullptr;
};

// Reads a PNG; empty on failure.
eng::Image readPng(const std::string& path);
// Where tests write their pictures (kept for a look after the run).
std::string outputPath(const std::string& name);

}  // namespace e2e
