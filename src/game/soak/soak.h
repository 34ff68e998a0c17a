// The monkey soak: seeded, weighted random input through every scene, with the game's invariants
// checked after every frame. The same seed replays the same run.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/services/random.h"
#include "engine/store/saved_store.h"

namespace eng {
class Engine;
class SceneObject;
}  // namespace eng

class SoakMonkey {
 public:
  explicit SoakMonkey(uint64_t seed);
  // Feeds this frame's random input into the engine.
  void beforeFrame(eng::Engine& engine, int frame);
  // Checks every invariant; false with a report naming the seed, the frame and the last events.
  bool afterFrame(eng::Engine& engine, int frame, std::string& report);
  int relaunches() const { return relaunches_; }
  int sceneLoads() const { return sceneLoads_; }

 private:
  struct Pending {
    int frame;
    int kind;  // 0 touch, 1 key
    int id;
    int phase;
    float x, y;
  };
  void note(int frame, const std::string& what);
  void schedule(const Pending& p) { pending_.push_back(p); }
  void startGesture(eng::Engine& engine, int frame);
  bool tapRandomObject(eng::Engine& engine, int frame);
  bool fail(int frame, const std::string& what, std::string& report);
  bool checkObjects(eng::Engine& engine, int frame, std::string& report);
  bool checkGame(eng::Engine& engine, int frame, std::string& report);
  bool checkStore(eng::Engine& engine, int frame, std::string& report);
  void relaunch(eng::Engine& engine, int frame);

  uint64_t seed_;
  eng::Random random_;
  std::vector<Pending> pending_;
  std::deque<std::string> recent_;
  std::vector<eng::SceneObject*> scratch_;
  int busyUntil_ = 0;
  bool focusLost_ = false;
  int relaunches_ = 0;
  // Scene tracking.
  std::string lastScene_;
  int sceneLoads_ = 0;
  int sceneFrame_ = 0;
  bool languageSeen_ = false;
  long mainMenuBaseline_ = -1;
  uint32_t gameControllerId_ = 0;
  std::string prevGameState_, prevMenuState_;
  eng::SavedStore prevStore_;
};

// Runs the soak for `seconds` of game time at 60 frames a second; prints a line per violation
// (stopping at the first) and a closing summary. Returns the process exit code.
int runSoak(eng::Engine& engine, float seconds, uint64_t seed, std::string* finalState = nullptr);
