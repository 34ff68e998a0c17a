// The desktop tests' shared pieces; the counting operator new lives here, once for the binary.
#define GLFW_INCLUDE_NONE
#include "support.h"

#include <GLFW/glfw3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <new>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "game/assets/fonts.h"

namespace {
// Atomic, as operator new may run on several threads at once; constant-initialised, so it is ready
// before any static constructor allocates.
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
  ++gAllocations;
  // malloc(0) may return null, which would read here as out of memory, so an empty request asks
  // for one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  // Forwards to the single form, so an array is counted once.
  return operator new(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace e2e {

long allocations() {
  return gAllocations.load();
}

const eng::FontAtlas& latinFont() {
  static const eng::FontAtlas atlas = [] {
    std::u32string ascii;
    // 0x20 to 0x7E, 95 characters; the bound leaves out 0x7F, a control character.
    for (char32_t c = 0x20; c < 0x7F; ++c) ascii.push_back(c);
    eng::FontAtlas a;
    a.bake(assets::findSystemFont(assets::FontKind::Latin).path, ascii);
    return a;
  }();
  return atlas;
}

const eng::FontAtlas& japaneseFont() {
  static const eng::FontAtlas atlas = [] {
    eng::FontAtlas a;
    a.bake(assets::findSystemFont(assets::FontKind::Japanese).path, U"得点次のレベル　");
    return a;
  }();
  return atlas;
}

GlWindow::GlWindow() {
  // window_ stays null on failure, so ok() is false.
  if (!glfwInit()) return;
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  GLFWwindow* w = glfwCreateWindow(320, 240, "test", nullptr, nullptr);
  if (!w) {
    // The native API may offer no GLES context, so EGL gets a second try; the other hints stay set
    // between the calls.
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    w = glfwCreateWindow(320, 240, "test", nullptr, nullptr);
  }
  if (w) glfwMakeContextCurrent(w);
  window_ = w;
}

GlWindow::~GlWindow() {
  if (window_) glfwDestroyWindow(static_cast<GLFWwindow*>(window_));
  // Shuts GLFW down for the whole process, any other window included, so keep one GlWindow alive
  // at a time.
  glfwTerminate();
}

void GlWindow::swap() {
  glfwSwapBuffers(static_cast<GLFWwindow*>(window_));
}

eng::Image readPng(const std::string& path) {
  int w = 0, h = 0, n = 0;
  // Asks for four channels whatever the file holds, so the buffer is w * h * 4 bytes and n goes
  // unused.
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  eng::Image img;
  if (!px) return img;
  img.width = w;
  img.height = h;
  img.rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  return img;
}

std::string outputPath(const std::string& name) {
  const char* dir = std::getenv("CUBETRIO_E2E_OUT");
  std::string d = dir && *dir ? dir : "/tmp/cubetrio-e2e";
  // The result is ignored because the folder usually exists already; only the last level of the
  // path is created.
  mkdir(d.c_str(), 0755);
  return d + "/" + name;
}

}  // namespace e2e
