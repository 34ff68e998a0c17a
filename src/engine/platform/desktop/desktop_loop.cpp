// Desktop frames: events, script, update, gather, draw-if-changed, present, pace.
#include "engine/platform/desktop/desktop_loop.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/platform/desktop/desktop_window.h"
#include "engine/platform/desktop/link_opener.h"
#include "engine/platform/script.h"
#include "engine/platform/shutdown_signal.h"
#include "engine/render/gles/gles_renderer.h"
#include "engine/scene/engine.h"

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

class DesktopHooks final : public PlatformHooks {
 public:
  DesktopHooks(DesktopWindow& window, Engine& engine) : window_(window), engine_(engine) {}
  void openLink(const std::string& url) override {
    if (!opener_.open(url)) engine_.log().write("could not start xdg-open for a link");
  }
  // A desktop screen saver is the desktop's business; the time-out only matters on phones.
  void setSleepTimeout(int) override {}
  void quit() override { window_.requestClose(); }
  LinkOpener& opener() { return opener_; }

 private:
  DesktopWindow& window_;
  Engine& engine_;
  LinkOpener opener_;
};

}  // namespace

double msSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  // Fields after the command name start at 3 (state); the start time is field 22.
  for (int i = 3; i < 22 && rest >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  if (!(rest >> startTicks)) return -1;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
  return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int runDesktop(Engine& engine, DesktopWindow& window, GlesRenderer& renderer, const RunOptions& o,
               ScriptPlayer* script, std::string& error, DesktopRunStats* stats,
               const BetweenFrames& betweenFrames) {
  DesktopRunStats local;
  DesktopRunStats& st = stats ? *stats : local;
  DesktopHooks hooks(window, engine);
  engine.services().setHooks(&hooks);

  const bool counted = o.frames > 0 || script != nullptr || o.dt > 0;
  const int lastFrame = o.frames > 0 ? o.frames : (script ? script->lastFrame() + 2 : 0);
  const float fixedDt = o.dt > 0 ? o.dt : 1.0f / 60.0f;
  window.setSwapInterval(counted ? 0 : 1);
  const double interval = 1.0 / window.refreshRate();

  int code = 0;
  Clock::time_point last = Clock::now();
  for (int f = 1;; ++f) {
    Clock::time_point start = Clock::now();
    window.poll();
    if (window.closeRequested()) break;
    window.syncScreen();
    window.input().flush();
    if (script && !script->apply(engine, f, error)) {
      code = 2;
      break;
    }
    float dt = counted ? fixedDt : static_cast<float>(std::min(seconds(start - last), 0.1));
    last = start;
    engine.update(dt);
    ++st.frames;
    const bool final = lastFrame > 0 && f >= lastFrame;
    const bool shoot = final && !o.screenshot.empty();
    if (!window.iconified() && window.framebufferWidth() > 0 && window.framebufferHeight() > 0) {
      bool changed = renderer.gather(engine);
      if (window.takeDamage() || changed || shoot) {
        renderer.draw();
        if (shoot && !renderer.screenshot(o.screenshot)) {
          error = "cannot write the screenshot " + o.screenshot;
          code = 1;
        }
        window.swap();
        if (++st.presented == 1) st.firstPresentMs = msSinceProcessStart();
      }
    }
    engine.endFrame();
    hooks.opener().reap();
    if (betweenFrames) betweenFrames(engine);
    if (engine.services().quitRequested() || shutdownRequested() || final || code) break;
    if (!counted) {
      // Vsync holds us to the display when it works; this holds us there when it does not, and
      // keeps an iconified game ticking slowly.
      double budget = window.iconified() ? 0.1 : interval;
      Clock::time_point deadline =
          start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget));
      for (Clock::time_point now = Clock::now();
           now < deadline && !window.closeRequested() && !shutdownRequested(); now = Clock::now())
        window.wait(seconds(deadline - now));
    }
  }
  engine.services().setHooks(nullptr);
  return code;
}

}  // namespace eng
