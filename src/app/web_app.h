// The browser front end: the page, its sound and pictures, and the frame loop (browser build only).
#pragma once
#include <memory>
#include <string>

namespace eng {
class Engine;
class WebStoreSink;
}  // namespace eng

namespace app {

class Session;

// Contract: open() before the scenes are set up (they see the canvas's real size and the sound
// device); run() makes the first pictures, starts the renderer and hands the loop to the browser:
// it returns only with an error (code and one line on stderr), which the page then shows. The
// Japanese glyphs are baked after the first frame has been drawn, so the first screen comes sooner.
class WebApp {
 public:
  explicit WebApp(eng::Engine& engine);
  ~WebApp();
  bool open(std::string& error);
  int run(Session& session, eng::WebStoreSink* store);

 private:
  bool openParts(std::string& error);
  int start(Session& session, eng::WebStoreSink* store, std::string& error);
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Where the browser build's fonts are preloaded, Latin and Japanese.
extern const char* const kWebFontLatin;
extern const char* const kWebFontJapanese;

}  // namespace app
