// Scripted input for headless runs, tests and bug reports: one event per line, keyed by frame.
//
//   FRAME tap X Y                  press at FRAME, released at FRAME + 1 (pixels, origin bottom-left)
//   FRAME touch ID PHASE X Y       PHASE: began | moved | stationary | ended | canceled
//   FRAME key NAME down|up         NAME: escape | left | right | up | down | f11
//   FRAME tap-object NAME          taps where that object's centre is drawn (a path works too)
//   FRAME tap-text TEXT            taps the centre of the label in view whose whole text is TEXT
//   FRAME pinch FACTOR             one frame of two fingers moving apart (> 1) or together (< 1)
//   FRAME focus lost|gained        the window or page loses or regains focus
//   FRAME resize W H               the screen changes size
// A leading UTF-8 byte-order mark, blank lines and lines starting with '#' are ignored. Frames count from 1;
// events of frame F are applied just before frame F runs.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/math/vec.h"

namespace eng {

class Engine;

struct ScriptEvent {
  enum class Kind { Tap, Touch, Key, TapObject, TapText, Pinch, Focus, Resize };
  int frame = 0;
  int line = 0;
  Kind kind = Kind::Tap;
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
  Key key = Key::Escape;
  bool down = true;
  float factor = 1;
  std::string text;
  int width = 0, height = 0;
};

// Longest script file read, and most bytes of a bad line an error message quotes.
inline constexpr size_t kMaxScriptBytes = 16u * 1024 * 1024;
inline constexpr size_t kMaxQuotedBytes = 200;

// Parses a whole script; on a bad line returns false with "line N: ..." in error, quoting at
// most kMaxQuotedBytes of what it could not read.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);

// Reads a whole regular file of at most maxBytes into `out`. Refuses, with a one-line error that
// names the path (and the limit), anything else: a folder, a FIFO or device (opened without
// blocking, so a FIFO never hangs the caller), a file that is or grows larger than the limit.
bool readBoundedFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);

// Feeds parsed events into the engine frame by frame.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events);
  // Applies the events of `frame` (and releases taps of the frame before). False with an error
  // when a tap-object or tap-text finds nothing in view.
  bool apply(Engine& engine, int frame, std::string& error);
  bool focusLost() const { return focusLost_; }
  bool focusChanged() {
    bool c = focusChanged_;
    focusChanged_ = false;
    return c;
  }
  int lastFrame() const;
  // The last few applied events, for failure reports.
  const std::vector<std::string>& recent() const { return recent_; }

 private:
  void tapAt(Engine& engine, Vec2 p);
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  std::vector<Vec2> releases_;
  bool focusLost_ = false;
  bool focusChanged_ = false;
  std::vector<std::string> recent_;
};

// Where a tap on this object's centre lands, or empty when it is not in view.
bool screenPointOfObject(const Engine& engine, const std::string& name, Vec2& out);
// The centre of the visible label whose whole text is `text`.
bool screenPointOfText(const Engine& engine, const std::string& text, Vec2& out);

}  // namespace eng
