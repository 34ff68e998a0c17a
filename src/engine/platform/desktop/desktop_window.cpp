// GLFW window, GLES context (GLX first, EGL second), event callbacks and full screen.
#define GLFW_INCLUDE_NONE
#include "engine/platform/desktop/desktop_window.h"

#include <GLFW/glfw3.h>

#include <string>

#include "engine/scene/engine.h"

namespace eng {

namespace {

// GLFW's error callback carries no user pointer, so the latest message is kept in a static for
// open() to put into its error text.
std::string& glfwMessage() {
  static std::string m;
  return m;
}

void onGlfwError(int, const char* description) {
  glfwMessage() = description ? description : "";
}

// Works in the callbacks because open() stores the pointer before it installs them.
DesktopWindow* self(GLFWwindow* w) {
  return static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
}

}  // namespace

DesktopWindow::DesktopWindow(Engine& engine) : engine_(engine), input_(engine.input()) {}

// Destroying the window takes its GL context along, so whatever holds GL objects has to release
// them earlier. glfwTerminate() does nothing when GLFW is not initialised, which covers a failed
// or skipped open().
DesktopWindow::~DesktopWindow() {
  if (window_) glfwDestroyWindow(window_);
  glfwTerminate();
}

bool DesktopWindow::open(const Options& o, std::string& error) {
  // GLFW allows this before glfwInit(), and it has to come first for the reason of a failed init
  // to be recorded.
  glfwSetErrorCallback(onGlfwError);
  if (!glfwInit()) {
    error = "no display to open a window on (" + glfwMessage() +
            "); run with --headless for scripted runs, or play the browser build (./scripts/web)";
    return false;
  }
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  // With this hint the window can come out larger than asked for on a scaled display, so sizes are
  // read back from GLFW and not taken from the options.
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  GLFWmonitor* monitor = o.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
  int w = o.width, h = o.height;
  if (monitor) {
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    w = mode->width;
    h = mode->height;
  }
  // Under X, GLX presents frames several times faster than EGL does: try it first.
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
  window_ = glfwCreateWindow(w, h, o.title, monitor, nullptr);
  // The other hints stay set between attempts, so only the context API changes for the second try.
  if (!window_) {
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    window_ = glfwCreateWindow(w, h, o.title, monitor, nullptr);
    egl_ = window_ != nullptr;
  }
  if (!window_) {
    error = "cannot make an OpenGL ES 3.0 window (" + glfwMessage() +
            "); run with --headless for scripted runs, or play the browser build (./scripts/web)";
    glfwTerminate();
    return false;
  }
  // A window that starts in full screen has no windowed size of its own yet; the requested one is
  // what toggleFullscreen() returns to.
  savedW_ = o.width;
  savedH_ = o.height;
  pixelsPerPoint_ = o.pixelsPerPoint;
  // The swap interval and GL calls act on the current context, so this has to precede them.
  glfwMakeContextCurrent(window_);
  glfwSetWindowUserPointer(window_, this);
  glfwSetKeyCallback(window_, onKey);
  glfwSetMouseButtonCallback(window_, onButton);
  glfwSetCursorPosCallback(window_, onCursor);
  glfwSetScrollCallback(window_, onScroll);
  glfwSetWindowFocusCallback(window_, onFocus);
  glfwSetWindowIconifyCallback(window_, onIconify);
  glfwSetWindowRefreshCallback(window_, onRefresh);
  updateSizes();
  // Gives the engine a real screen size before its first frame.
  syncScreen();
  return true;
}

// The two sizes differ on some high-DPI displays. DesktopInput needs both to turn cursor positions
// into pixels.
void DesktopWindow::updateSizes() {
  int ww = 0, wh = 0;
  glfwGetWindowSize(window_, &ww, &wh);
  glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
  input_.setSizes(ww, wh, fbWidth_, fbHeight_);
}

// Called each frame, so resizes are picked up by comparison and need no size callback. An empty
// framebuffer, as when minimised, leaves the engine's last good size in place.
bool DesktopWindow::syncScreen() {
  updateSizes();
  Screen& s = engine_.screen();
  float scale = pixelsPerPoint_;
  // Without a requested scale the window's vertical content scale is used, or 1 if that is not
  // positive.
  if (scale <= 0) {
    float sx = 1, sy = 1;
    glfwGetWindowContentScale(window_, &sx, &sy);
    scale = sy > 0 ? sy : 1;
  }
  if (fbWidth_ <= 0 || fbHeight_ <= 0 ||
      (s.width == fbWidth_ && s.height == fbHeight_ && s.pixelsPerPoint == scale))
    return false;
  s.width = fbWidth_;
  s.height = fbHeight_;
  s.pixelsPerPoint = scale;
  damaged_ = true;
  return true;
}

void DesktopWindow::poll() {
  glfwPollEvents();
}
// Event callbacks run in here too; what they gather in DesktopInput stays there until the next
// flush(). Zero or negative times return at once, since GLFW rejects a negative timeout.
void DesktopWindow::wait(double seconds) {
  if (seconds > 0) glfwWaitEventsTimeout(seconds);
}
void DesktopWindow::swap() {
  glfwSwapBuffers(window_);
}
void DesktopWindow::setSwapInterval(int interval) {
  glfwSwapInterval(interval);
}
bool DesktopWindow::closeRequested() const {
  return glfwWindowShouldClose(window_);
}
void DesktopWindow::requestClose() {
  if (window_) glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

// A windowed window has no monitor of its own, so the primary one stands in. Rates under 30, or no
// mode at all, count as 60, so the result is never 0 and the loop can divide by it.
int DesktopWindow::refreshRate() const {
  GLFWmonitor* m = glfwGetWindowMonitor(window_);
  if (!m) m = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = m ? glfwGetVideoMode(m) : nullptr;
  return mode && mode->refreshRate >= 30 ? mode->refreshRate : 60;
}

// Reading clears the flag, so one damage event forces one draw and a second call returns false.
bool DesktopWindow::takeDamage() {
  bool d = damaged_;
  damaged_ = false;
  return d;
}

void DesktopWindow::toggleFullscreen() {
  // GLFW returns a monitor here only for a full screen window.
  if (GLFWmonitor* current = glfwGetWindowMonitor(window_)) {
    (void)current;
    glfwSetWindowMonitor(window_, nullptr, savedX_, savedY_, savedW_, savedH_, GLFW_DONT_CARE);
  } else {
    // Must be saved before the switch, since afterwards GLFW reports the full screen geometry.
    glfwGetWindowPos(window_, &savedX_, &savedY_);
    glfwGetWindowSize(window_, &savedW_, &savedH_);
    GLFWmonitor* m = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = m ? glfwGetVideoMode(m) : nullptr;
    if (mode) glfwSetWindowMonitor(window_, m, 0, 0, mode->width, mode->height, mode->refreshRate);
  }
  damaged_ = true;
}

void DesktopWindow::onKey(GLFWwindow* w, int key, int, int action, int) {
  // Auto-repeat is dropped, so a held key sends one down and one up.
  if (action == GLFW_REPEAT) return;
  DesktopWindow* d = self(w);
  bool down = action == GLFW_PRESS;
  switch (key) {
    case GLFW_KEY_ESCAPE:
      d->input_.key(Key::Escape, down);
      break;
    case GLFW_KEY_LEFT:
      d->input_.key(Key::Left, down);
      break;
    case GLFW_KEY_RIGHT:
      d->input_.key(Key::Right, down);
      break;
    case GLFW_KEY_UP:
      d->input_.key(Key::Up, down);
      break;
    case GLFW_KEY_DOWN:
      d->input_.key(Key::Down, down);
      break;
    case GLFW_KEY_F11:
      d->input_.key(Key::F11, down);
      // Only the press toggles; reacting to the release as well would switch straight back.
      if (down) d->toggleFullscreen();
      break;
    default:
      break;
  }
}

void DesktopWindow::onButton(GLFWwindow* w, int button, int action, int mods) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  // Ctrl counts at the press, where it picks between a touch and a pinch.
  self(w)->input_.button(action == GLFW_PRESS, (mods & GLFW_MOD_CONTROL) != 0);
}

void DesktopWindow::onCursor(GLFWwindow* w, double x, double y) {
  self(w)->input_.cursorMoved(x, y);
}

void DesktopWindow::onScroll(GLFWwindow* w, double, double dy) {
  self(w)->input_.scrolled(dy);
}

void DesktopWindow::onFocus(GLFWwindow* w, int focused) {
  self(w)->input_.focus(focused == GLFW_TRUE);
}

// Minimising counts as losing focus and pauses the audio; restoring undoes both. The flag also
// stops drawing and slows the loop to about 10 frames a second.
void DesktopWindow::onIconify(GLFWwindow* w, int iconified) {
  DesktopWindow* d = self(w);
  d->iconified_ = iconified == GLFW_TRUE;
  d->input_.focus(!d->iconified_);
  d->engine_.audio().setPaused(d->iconified_);
  // Makes the first frame after a restore draw even if the scene has not changed.
  d->damaged_ = true;
}

// The system lost the window's contents, so the next frame has to be drawn again even when the
// scene is the same.
void DesktopWindow::onRefresh(GLFWwindow* w) {
  self(w)->damaged_ = true;
}

}  // namespace eng
