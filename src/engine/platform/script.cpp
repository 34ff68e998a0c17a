// Parsing and playing input scripts through the same touch path a player's fingers take.
#include "engine/platform/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/scene/engine.h"

namespace eng {

namespace {

// A bad line's words as an error quotes them: at most kMaxQuotedBytes, cut on a character
// boundary, so a hostile script cannot make one error line megabytes long.
std::string quoted(const std::string& text) {
  if (text.size() <= kMaxQuotedBytes) return "'" + text + "'";
  size_t end = kMaxQuotedBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return "'" + text.substr(0, end) + "...' (" + std::to_string(text.size()) + " bytes)";
}

bool toInt(const std::string& s, int& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  long l = std::strtol(s.c_str(), &end, 10);
  if (*end || l < 0 || l > 100000000) return false;
  v = static_cast<int>(l);
  return true;
}

bool toFloat(const std::string& s, float& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtof(s.c_str(), &end);
  return !*end && std::isfinite(v);
}

std::string rest(const std::string& line, std::istringstream& in) {
  std::string r;
  std::getline(in, r);
  size_t a = r.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  r = r.substr(a);
  while (!r.empty() && (r.back() == '\r' || r.back() == ' ' || r.back() == '\t')) r.pop_back();
  (void)line;
  return r;
}

}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
  // Editors that save UTF-8 with a byte-order mark put it before the first frame number.
  const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  std::istringstream lines(bom ? text.substr(3) : text);
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(n) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t a = line.find_first_not_of(" \t");
    if (a == std::string::npos || line[a] == '#') continue;
    std::istringstream in(line);
    std::string frameS, verb;
    in >> frameS >> verb;
    ScriptEvent e;
    e.line = n;
    if (!toInt(frameS, e.frame)) return fail("expected a frame number, got " + quoted(frameS));
    if (verb == "tap") {
      std::string x, y, extra;
      in >> x >> y >> extra;
      e.kind = ScriptEvent::Kind::Tap;
      if (!toFloat(x, e.position.x) || !toFloat(y, e.position.y) || !extra.empty())
        return fail("usage: FRAME tap X Y");
    } else if (verb == "touch") {
      std::string id, phase, x, y, extra;
      in >> id >> phase >> x >> y >> extra;
      e.kind = ScriptEvent::Kind::Touch;
      if (!toInt(id, e.id) || !toFloat(x, e.position.x) || !toFloat(y, e.position.y) || !extra.empty())
        return fail("usage: FRAME touch ID began|moved|stationary|ended|canceled X Y");
      if (phase == "began")
        e.phase = TouchPhase::Began;
      else if (phase == "moved")
        e.phase = TouchPhase::Moved;
      else if (phase == "stationary")
        e.phase = TouchPhase::Stationary;
      else if (phase == "ended")
        e.phase = TouchPhase::Ended;
      else if (phase == "canceled")
        e.phase = TouchPhase::Canceled;
      else
        return fail("unknown touch phase " + quoted(phase));
    } else if (verb == "key") {
      std::string name, state, extra;
      in >> name >> state >> extra;
      e.kind = ScriptEvent::Kind::Key;
      if (name == "escape")
        e.key = Key::Escape;
      else if (name == "left")
        e.key = Key::Left;
      else if (name == "right")
        e.key = Key::Right;
      else if (name == "up")
        e.key = Key::Up;
      else if (name == "down")
        e.key = Key::Down;
      else if (name == "f11")
        e.key = Key::F11;
      else
        return fail("unknown key " + quoted(name));
      if (state == "down")
        e.down = true;
      else if (state == "up")
        e.down = false;
      else
        return fail("usage: FRAME key NAME down|up");
      if (!extra.empty()) return fail("usage: FRAME key NAME down|up");
    } else if (verb == "tap-object" || verb == "tap-text") {
      e.kind = verb == "tap-object" ? ScriptEvent::Kind::TapObject : ScriptEvent::Kind::TapText;
      e.text = rest(line, in);
      if (e.text.empty()) return fail("usage: FRAME " + verb + " NAME");
      // "\n" in a script stands for a line break inside a label.
      std::string text;
      text.reserve(e.text.size());
      for (size_t i = 0; i < e.text.size(); ++i) {
        bool lineBreak = e.text[i] == '\\' && i + 1 < e.text.size() && e.text[i + 1] == 'n';
        text += lineBreak ? '\n' : e.text[i];
        i += lineBreak;
      }
      e.text = std::move(text);
    } else if (verb == "pinch") {
      std::string f, extra;
      in >> f >> extra;
      e.kind = ScriptEvent::Kind::Pinch;
      if (!toFloat(f, e.factor) || e.factor <= 0 || !extra.empty()) return fail("usage: FRAME pinch FACTOR");
    } else if (verb == "focus") {
      std::string s, extra;
      in >> s >> extra;
      e.kind = ScriptEvent::Kind::Focus;
      if (s == "lost")
        e.down = true;
      else if (s == "gained")
        e.down = false;
      else
        return fail("usage: FRAME focus lost|gained");
      if (!extra.empty()) return fail("usage: FRAME focus lost|gained");
    } else if (verb == "resize") {
      std::string w, h, extra;
      in >> w >> h >> extra;
      e.kind = ScriptEvent::Kind::Resize;
      if (!toInt(w, e.width) || !toInt(h, e.height) || e.width < 1 || e.height < 1 || !extra.empty())
        return fail("usage: FRAME resize W H");
    } else {
      return fail("unknown event " + quoted(verb));
    }
    out.push_back(std::move(e));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

int ScriptPlayer::lastFrame() const {
  return events_.empty() ? 0 : events_.back().frame;
}

void ScriptPlayer::tapAt(Engine& engine, Vec2 p) {
  engine.input().touchEvent(0, TouchPhase::Began, p);
  releases_.push_back(p);
}

static bool inView(const Engine& engine, Vec2 p) {
  return p.x >= 0 && p.y >= 0 && p.x < engine.screen().width && p.y < engine.screen().height;
}

bool screenPointOfObject(const Engine& engine, const std::string& name, Vec2& out) {
  SceneObject* o = engine.find(name);
  if (!o || !o->active() || o->destroying()) return false;
  auto p = engine.worldToScreen(o->position());
  if (!p || !inView(engine, *p)) return false;
  out = *p;
  return true;
}

bool screenPointOfText(const Engine& engine, const std::string& text, Vec2& out) {
  bool found = false;
  engine.forEachObject([&](SceneObject& o) {
    if (found || !o.label || o.label->text != text || !o.active() || !o.visible() || o.destroying()) return;
    auto p = engine.worldToScreen(o.position());
    if (!p || !inView(engine, *p)) return;
    out = *p;
    found = true;
  });
  return found;
}

bool ScriptPlayer::apply(Engine& engine, int frame, std::string& error) {
  for (Vec2 p : releases_) engine.input().touchEvent(0, TouchPhase::Ended, p);
  releases_.clear();
  auto note = [&](const ScriptEvent& e, const std::string& what) {
    recent_.push_back(std::to_string(e.frame) + " " + what);
    if (recent_.size() > 16) recent_.erase(recent_.begin());
  };
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const ScriptEvent& e = events_[next_++];
    Vec2 p;
    switch (e.kind) {
      case ScriptEvent::Kind::Tap:
        tapAt(engine, e.position);
        note(e, "tap");
        break;
      case ScriptEvent::Kind::Touch:
        engine.input().touchEvent(e.id, e.phase, e.position);
        note(e, "touch");
        break;
      case ScriptEvent::Kind::Key:
        engine.input().keyEvent(e.key, e.down);
        note(e, "key");
        break;
      case ScriptEvent::Kind::TapObject:
        if (!screenPointOfObject(engine, e.text, p)) {
          error = "line " + std::to_string(e.line) + ": no object " + quoted(e.text) + " in view";
          return false;
        }
        tapAt(engine, p);
        note(e, "tap-object " + e.text);
        break;
      case ScriptEvent::Kind::TapText:
        if (!screenPointOfText(engine, e.text, p)) {
          error = "line " + std::to_string(e.line) + ": no label reading " + quoted(e.text) + " in view";
          return false;
        }
        tapAt(engine, p);
        note(e, "tap-text " + e.text);
        break;
      case ScriptEvent::Kind::Pinch:
        engine.input().pinch(e.factor, {engine.screen().width * 0.5f, engine.screen().height * 0.5f});
        note(e, "pinch");
        break;
      case ScriptEvent::Kind::Focus:
        focusLost_ = e.down;
        focusChanged_ = true;
        engine.input().focusEvent(!e.down);
        note(e, e.down ? "focus lost" : "focus gained");
        break;
      case ScriptEvent::Kind::Resize:
        engine.screen().width = e.width;
        engine.screen().height = e.height;
        note(e, "resize");
        break;
    }
  }
  return true;
}

namespace {

std::string limitText(size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB";
  if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

bool readBoundedFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + " is not a regular file";
    ::close(fd);
    return false;
  }
  const std::string tooLarge = path + " is larger than the limit of " + limitText(maxBytes);
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    error = tooLarge;
    ::close(fd);
    return false;
  }
  // Read one byte past the limit: a file that grows while it is read is caught all the same.
  std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > maxBytes) break;
      bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > maxBytes) {
    error = tooLarge;
    return false;
  }
  bytes.resize(got);
  out.swap(bytes);
  return true;
}

}  // namespace eng
