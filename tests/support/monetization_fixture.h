// A small run of the game around the monetization pieces: language scene, loading, main menu, game.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/script.h"
#include "engine/scene/engine.h"
#include "engine/services/ad_review_host.h"
#include "game/monetization/monetization.h"
#include "game/monetization/oam.h"

namespace montest {

inline constexpr const char* kKey = "00112233445566778899aabbccddeeff0011223344556677";

// The loading scene's one job: open the scene named under "Scene".
class TestLoad : public eng::BehaviourOf<TestLoad> {
 public:
  static constexpr std::string_view kName = "TestLoad";
  void onFrame() override { engine().openScene(engine().store().getString("Scene")); }
};

// The main menu's first step when it starts.
class TestMenuStart : public eng::BehaviourOf<TestMenuStart> {
 public:
  static constexpr std::string_view kName = "TestMenuStart";
  void onSceneStart() override { OAM::ViewBanner(); }
};

// A quit path of the Game scene: clear the scene, hand over to the main menu.
class TestQuitToMenu : public eng::BehaviourOf<TestQuitToMenu> {
 public:
  static constexpr std::string_view kName = "TestQuitToMenu";
  void onPressEnd() override {
    std::vector<eng::SceneObject*> all;
    engine().activeObjects(all);
    for (eng::SceneObject* o : all)
      if (o->name() != "Soundtrack" && o->name() != "Main Camera" && o->name() != "AdsManager")
        engine().destroy(*o);
    engine().store().setString("Scene", "MainMenu");
    engine().openScene("Loading");
  }
};

inline void camera(eng::Engine& e) {
  e.create("Main Camera").at(0, 0, 3).turned(0, 180, 0).camera = eng::Camera{};
}

inline eng::StandInAdConfig quickAds() {
  eng::StandInAdConfig c;
  c.precacheChance = 0;
  return c;
}

inline eng::StandInReviewConfig quickReview() {
  eng::StandInReviewConfig c;
  c.cardSeconds = 0.5;
  return c;
}

// The services live in an AdReviewHost that outlives the engine, as in the app. Frames pump the
// host after the engine's update, and taps go through the host's gate, as the platforms' do.
class Run {
 public:
  explicit Run(eng::StandInAdConfig ads = quickAds(), eng::StandInReviewConfig review = quickReview())
      : host(ads, review), savedKey_(OAM::appKey) {
    OAM::appKey = kKey;
    useAdReviewHost(&host);
    engine.screen().width = 1280;
    engine.screen().height = 720;
    engine.addScene("Consent", camera);
    engine.addScene("Language", [](eng::Engine& e) {
      camera(e);
      placeAdsManager(e);
    });
    engine.addScene("Loading", [](eng::Engine& e) {
      camera(e);
      e.create("Load").add<TestLoad>();
    });
    engine.addScene("MainMenu", [](eng::Engine& e) {
      camera(e);
      e.create("MenuLoop").add<TestMenuStart>();
      placeMainMenuPromotions(e);
    });
    engine.addScene("Game", [](eng::Engine& e) {
      camera(e);
      e.create("QuitButton").at(0, 0, -5).box().add<TestQuitToMenu>();
    });
  }
  ~Run() {
    useAdReviewHost(nullptr);
    OAM::appKey = savedKey_;
  }

  // Opens the language scene, as the consent scene does, and runs its first frame.
  void start() {
    engine.openScene(1);
    engine.applyPendingSceneLoad();
    frames(1);
  }
  // A hand-over from a scene outside this subsystem (a flag, the level select ...).
  bool handOver(const std::string& scene) {
    engine.store().setString("Scene", scene);
    engine.openScene("Loading");
    return runUntilScene(scene);
  }
  void frames(int n, float dt = 1.0f / 64) {
    for (int i = 0; i < n; ++i) {
      engine.update(dt);
      host.pump(engine.time().totalTime, engine.screen().width, engine.screen().height);
      engine.endFrame();
    }
  }
  // Runs frames until the named scene is loaded, then its first frame (not for "Loading", which
  // gives way in its first frame).
  bool runUntilScene(const std::string& name, int limit = 30) {
    for (int i = 0; i < limit && !(engine.sceneName() == name && !engine.sceneLoadPending()); ++i) frames(1);
    if (engine.sceneName() != name) return false;
    frames(1);
    return true;
  }
  void tapAt(eng::Vec2 p) {
    host.touchEvent(engine.input(), 0, eng::TouchPhase::Began, p);
    frames(1);
    host.touchEvent(engine.input(), 0, eng::TouchPhase::Ended, p);
    frames(1);
  }
  void tap(const std::string& name) {
    eng::Vec2 p;
    ASSERT_TRUE(eng::screenPointOfObject(engine, name, p)) << name << " is not in view";
    tapAt(p);
  }
  bool inView(const std::string& name) const {
    eng::Vec2 p;
    return eng::screenPointOfObject(engine, name, p);
  }
  eng::SceneObject* find(const std::string& name) { return engine.find(name); }
  eng::SavedStore& store() { return engine.store(); }

  eng::AdReviewHost host;  // before the engine: the manager releases the banner as the engine ends
  eng::Engine engine;

 private:
  std::string savedKey_;
};

}  // namespace montest
