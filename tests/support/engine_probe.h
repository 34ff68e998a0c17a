// A recording probe behaviour and a small scene fixture for the engine tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/engine.h"

namespace probe {

// Every callback of every probe, in the order the engine made them: "Object:event".
struct Log {
  std::vector<std::string> lines;
  void add(const std::string& s) { lines.push_back(s); }
  int count(const std::string& s) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), s));
  }
  // Position of the first occurrence, or -1.
  int first(const std::string& s) const {
    auto it = std::find(lines.begin(), lines.end(), s);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
  }
  int last(const std::string& s) const {
    auto it = std::find(lines.rbegin(), lines.rend(), s);
    return it == lines.rend() ? -1 : static_cast<int>(lines.rend() - it) - 1;
  }
  void clear() { lines.clear(); }
  std::string joined() const {
    std::string r;
    for (auto& l : lines) r += l + " ";
    return r;
  }
};

// Records each callback under its object's current name; optional hooks act on the callback.
class Probe : public eng::BehaviourOf<Probe> {
 public:
  static constexpr std::string_view kName = "Probe";
  using Hook = std::function<void(Probe&)>;

  Log* log = nullptr;
  int value = 0;             // a plain field, to check clones copy it
  std::vector<int> history;  // a field with its own storage
  Hook create, start, frame, fixed, pressBegin, pressEnd, destroy;

  void onCreate() override { note("create", create); }
  void onSceneStart() override { note("start", start); }
  void onFrame() override { note("frame", frame); }
  void onFixedStep() override { note("fixed", fixed); }
  void onPressBegin() override { note("pressBegin", pressBegin); }
  void onPressEnd() override { note("pressEnd", pressEnd); }
  void onDestroy() override { note("destroy", destroy); }

 private:
  void note(const char* what, Hook& hook) {
    if (log) log->add(object().name() + ":" + what);
    if (hook) hook(*this);
  }
};

// A behaviour that overrides nothing but onFrame, to check the engine calls only what is used.
class FrameCounter : public eng::BehaviourOf<FrameCounter> {
 public:
  static constexpr std::string_view kName = "FrameCounter";
  int frames = 0;
  void onFrame() override { ++frames; }
};

// The layouts' camera: at z = 3, looking along -z.
inline eng::SceneObject& addCamera(eng::Engine& e) {
  auto& cam = e.create(eng::kMainCameraName).at(0, 0, 3).turned(0, 180, 0);
  cam.camera = eng::Camera{};
  return cam;
}

// Outside a scene's set-up onCreate runs inside attach, so the probe is configured before it.
inline Probe& addProbe(eng::SceneObject& o, Log& log, const std::function<void(Probe&)>& configure = {}) {
  auto b = std::make_unique<Probe>();
  b->log = &log;
  if (configure) configure(*b);
  Probe& p = *b;
  o.attach(std::move(b));
  return p;
}

}  // namespace probe
