// Drives the real game headless: scenes from the game's own list, frames, and taps through picking.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/script.h"
#include "engine/scene/engine.h"
#include "game/game.h"

namespace harness {

class Game {
 public:
  explicit Game(uint64_t seed = 1, int width = 1280, int height = 720) {
    engine.screen().width = width;
    engine.screen().height = height;
    engine.random().setSeed(seed);
    game::registerGame(engine);
  }
  // Opens a scene by name (or position 0 when empty) and runs its first frame.
  void open(const std::string& scene = "") {
    if (scene.empty())
      engine.openScene(0);
    else
      engine.openScene(scene);
    engine.applyPendingSceneLoad();
    frames(1);
  }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  // Runs frames until the named scene is loaded, at most `limit` frames.
  bool runUntilScene(const std::string& name, int limit = 30) {
    for (int i = 0; i < limit && engine.sceneName() != name; ++i) frames(1);
    return engine.sceneName() == name;
  }
  // A press and release at a screen point, one frame each, as a finger does.
  void tapAt(eng::Vec2 p) {
    engine.input().touchEvent(0, eng::TouchPhase::Began, p);
    frames(1);
    engine.input().touchEvent(0, eng::TouchPhase::Ended, p);
    frames(1);
  }
  // Taps where the object's centre is drawn; fails the test when it is not in view.
  void tap(const std::string& name) {
    eng::Vec2 p;
    ASSERT_TRUE(eng::screenPointOfObject(engine, name, p)) << name << " is not in view";
    tapAt(p);
  }
  void tapText(const std::string& text) {
    eng::Vec2 p;
    ASSERT_TRUE(eng::screenPointOfText(engine, text, p)) << "no label '" << text << "' in view";
    tapAt(p);
  }
  eng::SceneObject* find(const std::string& name) { return engine.find(name); }
  eng::SavedStore& store() { return engine.store(); }

  eng::Engine engine;
};

}  // namespace harness
