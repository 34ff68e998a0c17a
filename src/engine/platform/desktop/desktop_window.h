// The desktop window: GLFW with an OpenGL ES 3 context, its events fed to DesktopInput.
#pragma once
#include <string>

#include "engine/platform/desktop/desktop_input.h"

struct GLFWwindow;

namespace eng {

class Engine;

// Contract: open() makes a resizable window with a current GLES 3.0 context, through GLX when the
// X server offers it and EGL otherwise; without a display it fails with a one-line error naming
// --headless and the browser build. Events reach the engine's Input through poll() / wait().
// F11 toggles full screen. One window per process.
class DesktopWindow {
 public:
  struct Options {
    int width = 1280, height = 720;  // screen coordinates
    bool fullscreen = false;
    bool visible = true;
    const char* title = "cubetrio";
    float pixelsPerPoint = 0;  // 0: the window's content scale
  };

  explicit DesktopWindow(Engine& engine);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  bool open(const Options& options, std::string& error);
  // "GLX" or "EGL": how the context was made.
  const char* contextApi() const { return egl_ ? "EGL" : "GLX"; }

  void poll();
  void wait(double seconds);
  void swap();
  void setSwapInterval(int interval);
  bool closeRequested() const;
  void requestClose();
  bool iconified() const { return iconified_; }
  // Copies the framebuffer size (pixels) to engine.screen(); true when it changed.
  bool syncScreen();
  int framebufferWidth() const { return fbWidth_; }
  int framebufferHeight() const { return fbHeight_; }
  // The display's refresh rate, 60 when it is not known.
  int refreshRate() const;
  void toggleFullscreen();
  // True once after the window needed drawing again (exposed, resized, restored).
  bool takeDamage();
  DesktopInput& input() { return input_; }

 private:
  static void onKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void onButton(GLFWwindow* w, int button, int action, int mods);
  static void onCursor(GLFWwindow* w, double x, double y);
  static void onScroll(GLFWwindow* w, double dx, double dy);
  static void onFocus(GLFWwindow* w, int focused);
  static void onIconify(GLFWwindow* w, int iconified);
  static void onRefresh(GLFWwindow* w);
  void updateSizes();

  Engine& engine_;
  DesktopInput input_;
  GLFWwindow* window_ = nullptr;
  bool egl_ = false;
  bool iconified_ = false;
  bool damaged_ = true;
  int fbWidth_ = 0, fbHeight_ = 0;
  float pixelsPerPoint_ = 0;  // as asked for; 0: the window's content scale
  int savedX_ = 0, savedY_ = 0, savedW_ = 1280, savedH_ = 720;
};

}  // namespace eng
