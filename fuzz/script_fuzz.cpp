// Fuzzes the input-script reader, then plays what it accepts through the engine's input path.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/script.h"
#include "engine/scene/engine.h"
#include "fuzz_support.h"

namespace {

// Counts presses so that a tap reaching an object runs behaviour code.
class PressCounter : public eng::BehaviourOf<PressCounter> {
 public:
  static constexpr std::string_view kName = "PressCounter";
  void onPressBegin() override { ++presses; }
  void onPressEnd() override { ++releases; }
  int presses = 0, releases = 0;
};

void setupScene(eng::Engine& e) {
  e.create("Main Camera").at(0, 0, 3).turned(0, 180, 0).camera = eng::Camera{};
  e.create("Target").at(0, 0, -10).box().add<PressCounter>();
  auto& parent = e.create("Panel").at(2, 1, -10);
  e.create("Button", &parent).at(0, 0, 0).box().add<PressCounter>();
  e.create("Caption").at(0, 3, -10).label = eng::TextLabel{"Tap me"};
  e.create("Far").at(0, 0, 30).box();
}

size_t lineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<eng::ScriptEvent> events;
  std::string error;
  if (!eng::parseScript(text, events, error)) {
    FUZZ_CHECK(error.rfind("line ", 0) == 0, "error without its line: " + error);
    return 0;
  }
  FUZZ_CHECK(error.empty(), "accepted with an error: " + error);
  const size_t lines = lineCount(text);
  int previous = 0;
  for (const eng::ScriptEvent& e : events) {
    FUZZ_CHECK(e.frame >= previous, "events out of frame order");
    previous = e.frame;
    FUZZ_CHECK(e.line >= 1 && static_cast<size_t>(e.line) <= lines, "event on a line not there");
    switch (e.kind) {
      case eng::ScriptEvent::Kind::Tap:
      case eng::ScriptEvent::Kind::Touch:
        FUZZ_CHECK(std::isfinite(e.position.x) && std::isfinite(e.position.y), "position");
        break;
      case eng::ScriptEvent::Kind::Pinch:
        FUZZ_CHECK(std::isfinite(e.factor) && e.factor > 0, "pinch factor");
        break;
      case eng::ScriptEvent::Kind::Resize:
        FUZZ_CHECK(e.width >= 1 && e.height >= 1, "screen size");
        break;
      case eng::ScriptEvent::Kind::TapObject:
      case eng::ScriptEvent::Kind::TapText:
        FUZZ_CHECK(!e.text.empty() && e.text.front() != ' ' && e.text.back() != ' ', "name");
        break;
      default:
        break;
    }
  }

  // Plays the script's frames (at most 64 of them) on a small scene.
  std::vector<int> frames;
  for (const eng::ScriptEvent& e : events) {
    if (frames.empty() || frames.back() != e.frame) frames.push_back(e.frame);
  }
  if (frames.size() > 64) frames.resize(64);
  eng::Engine engine;
  engine.screen().width = 1280;
  engine.screen().height = 720;
  engine.addScene("Fuzz", setupScene);
  engine.openScene(0);
  engine.applyPendingSceneLoad();
  eng::ScriptPlayer player(events);
  for (int frame : frames) {
    std::string why;
    if (!player.apply(engine, frame, why)) {
      FUZZ_CHECK(why.rfind("line ", 0) == 0, "playback error without its line: " + why);
      break;
    }
    engine.frame(1.0f / 60.0f);
  }
  // One more frame releases the last tap.
  std::string why;
  player.apply(engine, frames.empty() ? 1 : frames.back() + 1, why);
  engine.frame(1.0f / 60.0f);
  return 0;
}
