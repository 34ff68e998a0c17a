// Tests of the frame order: start, fixed steps, presses, frames, destroys, scene load, store flush;
// the fixed-step count per frame; behaviours added and removed while a frame runs.
#include <gtest/gtest.h>

#include "tests/support/engine_probe.h"

namespace {

using probe::Log;
using probe::Probe;

class RecordingSink : public eng::StoreSink {
 public:
  // Keeps a reference, so the log has to outlive the sink; the tests declare the log first.
  explicit RecordingSink(Log& log) : log_(log) {}
  // The store's content is ignored: what counts is where this line lands among the callbacks in
  // the shared log, and how often.
  void persist(const eng::SavedStore&) override { log_.add("store:persist"); }

 private:
  Log& log_;
};

TEST(FrameOrder, CallbacksOfOneFrameComeInTheDocumentedOrder) {
  Log log;
  eng::Engine e;
  RecordingSink sink(log);
  e.setStoreSink(&sink);
  e.addScene("First", [&](eng::Engine& en) {
    probe::addCamera(en);
    auto& target = en.create("Target").at(0, 0, -5).box();
    auto& p = probe::addProbe(target, log);
    // One frame callback asks for a destroy, a scene load and a store write together. All three
    // are deferred, so the log shows the order in which the engine carries them out, not the order
    // of these calls.
    p.frame = [](Probe& self) {
      auto& en2 = self.engine();
      en2.destroy(*en2.find("Keeper"));
      en2.openScene("Second");
      en2.store().setInt("Saved", 1);
    };
    probe::addProbe(en.create("Other"), log);
    auto& keeper = en.create("Keeper");
    // Keeper would survive the scene load, so its destroy entry can only come from the explicit
    // destroy, while Other's comes from unloading the scene.
    keeper.keepOnSceneLoad();
    probe::addProbe(keeper, log);
  });
  e.addScene("Second", [&](eng::Engine&) { log.add("setup:Second"); });

  e.openScene("First");
  e.applyPendingSceneLoad();
  // onCreate for a scene's set-up runs once the whole scene exists, in creation order.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Target:create", "Other:create", "Keeper:create"}));
  log.clear();

  // The touch has to hit Target's box, so its screen position is worked out through the scene's
  // camera instead of being written down as pixels.
  auto where = e.worldToScreen(e.find("Target")->position());
  ASSERT_TRUE(where);
  e.input().touchEvent(0, eng::TouchPhase::Began, *where);
  e.frame(0.05f);  // two fixed steps

  const std::vector<std::string> targetWant = {"Target:start",      "Target:fixed", "Target:fixed",
                                               "Target:pressBegin", "Target:frame", "Target:destroy"};
  // The log mixes the entries of three objects; taking out Target's alone lets its sequence be
  // compared exactly.
  std::vector<std::string> target;
  for (auto& l : log.lines)
    if (l.rfind("Target:", 0) == 0) target.push_back(l);
  EXPECT_EQ(target, targetWant) << log.joined();

  // Every start before every fixed step; every fixed step before the press; the press before frames.
  for (const char* o : {"Target", "Other", "Keeper"}) {
    const std::string n = o;
    // Comparing the last entry of one phase with the first entry of the next shows that the phases
    // do not interleave between objects.
    EXPECT_LT(log.last(n + ":start"), log.first("Target:fixed")) << log.joined();
    EXPECT_LT(log.last(n + ":fixed"), log.first("Target:pressBegin")) << log.joined();
    EXPECT_EQ(log.count(n + ":fixed"), 2) << n;
  }
  EXPECT_LT(log.first("Target:pressBegin"), log.first("Other:frame"));
  // Destroys come after every frame callback and before the scene load's unloading and set-up.
  EXPECT_LT(log.last("Keeper:frame"), log.first("Keeper:destroy"));
  EXPECT_LT(log.last("Other:frame"), log.first("Keeper:destroy"));
  EXPECT_LT(log.first("Keeper:destroy"), log.first("Other:destroy"));
  EXPECT_LT(log.first("Other:destroy"), log.first("setup:Second"));
  // The store is handed over last.
  EXPECT_EQ(log.lines.back(), "store:persist") << log.joined();
  EXPECT_EQ(log.count("store:persist"), 1);
  EXPECT_EQ(e.sceneName(), "Second");
  // The explicit destroy wins over keepOnSceneLoad.
  EXPECT_EQ(e.find("Keeper"), nullptr);
}

TEST(FrameOrder, StoreIsPersistedOnlyWhenItChanged) {
  Log log;
  eng::Engine e;
  RecordingSink sink(log);
  e.setStoreSink(&sink);
  e.frame(0.02f);
  EXPECT_EQ(log.count("store:persist"), 0);
  e.store().setString("Scene", "Game");
  EXPECT_EQ(log.count("store:persist"), 0) << "writes reach the writer at the end of the frame";
  e.frame(0.02f);
  // The first of these two frames hands over the change; the second has nothing new to hand over,
  // so the count stays at 1.
  e.frame(0.02f);
  EXPECT_EQ(log.count("store:persist"), 1);
}

TEST(FixedSteps, CountPerFrameFollowsTheAccumulatedTime) {
  // The wanted totals are the summed time divided by a step of 0.02 s: 100 frames of 0.05 s are 5
  // s, so 250 steps. Such a frame runs 2 steps and leaves 0.01 s over, so the next has 0.06 s and
  // runs 3, which is its maximum.
  struct Case {
    float dt;
    int frames;
    int wantSteps;  // over all frames
    // Rounding in the summed time can move a step across the end of the run when dt is not a
    // multiple of the step, hence the slack of 1 there.
    int tolerance;
    int maxPerFrame;
  } cases[] = {
      {0.02f, 100, 100, 0, 1},
      {0.0166667f, 6000, 5000, 1, 1},  // 60 Hz frames: 50 steps a second on average
      {0.01f, 1000, 500, 1, 1},
      {0.05f, 100, 250, 1, 3},
      {1.0f / 30, 300, 500, 1, 2},
      {0.5f, 10, 10 * eng::Engine::kMaxFixedSteps, 0, eng::Engine::kMaxFixedSteps},
  };
  for (const auto& c : cases) {
    Log log;
    eng::Engine e;
    auto& p = probe::addProbe(e.create("Stepper"), log);
    int steps = 0, thisFrame = 0, most = 0;
    p.fixed = [&](Probe&) {
      ++steps;
      ++thisFrame;
    };
    for (int f = 0; f < c.frames; ++f) {
      thisFrame = 0;
      e.frame(c.dt);
      most = std::max(most, thisFrame);
    }
    EXPECT_NEAR(steps, c.wantSteps, c.tolerance) << "dt " << c.dt;
    // Equality, not an upper bound: the highest count has to be reached in at least one frame.
    EXPECT_EQ(most, c.maxPerFrame) << "dt " << c.dt;
  }
}

TEST(FixedSteps, ALongFrameIsCappedAndDoesNotCatchUpLater) {
  Log log;
  eng::Engine e;
  int steps = 0;
  probe::addProbe(e.create("Stepper"), log).fixed = [&](Probe&) { ++steps; };
  // 0.5 s would hold 25 steps of 0.02 s, more than the cap lets through.
  e.frame(0.5f);
  EXPECT_EQ(steps, eng::Engine::kMaxFixedSteps);
  steps = 0;
  // This frame is shorter than one step, so it runs none by itself; a carried remainder of about
  // 0.0033 s or more would already show up as a step.
  e.frame(0.0166667f);
  EXPECT_EQ(steps, 0) << "the time beyond the cap is dropped, not carried into later frames";
}

TEST(FrameOrder, BehaviourAddedDuringAFrameStartsNextFrame) {
  Log log;
  eng::Engine e;
  auto& late = e.create("Late");
  auto& adder = probe::addProbe(e.create("Adder"), log);
  bool added = false;
  adder.fixed = [&](Probe&) {
    // The fixed callback runs twice in the first frame, and the flag keeps the second run from
    // adding another probe.
    if (!added) probe::addProbe(late, log);
    added = true;
  };
  e.frame(0.05f);  // two fixed steps: the new behaviour misses the second and the frame
  EXPECT_EQ(log.count("Late:create"), 1) << "onCreate comes at once";
  EXPECT_EQ(log.count("Late:start"), 0);
  EXPECT_EQ(log.count("Late:fixed"), 0);
  EXPECT_EQ(log.count("Late:frame"), 0);
  log.clear();
  e.frame(0.02f);
  // The start comes ahead of everything else in the frame, including the callbacks of Adder, which
  // has been running since the frame before.
  EXPECT_EQ(log.lines.front(), "Late:start") << log.joined();
  EXPECT_LT(log.first("Late:start"), log.first("Adder:fixed"));
  EXPECT_LT(log.first("Late:start"), log.first("Late:fixed"));
  EXPECT_LT(log.first("Late:fixed"), log.first("Late:frame"));
}

TEST(FrameOrder, BehaviourAddedInOnFrameGetsNoFrameUntilItStarted) {
  Log log;
  eng::Engine e;
  auto& host = e.create("Host");
  bool added = false;
  probe::addProbe(e.create("Adder"), log).frame = [&](Probe&) {
    if (!added) probe::addProbe(host, log);
    added = true;
  };
  e.frame(0.01f);
  EXPECT_EQ(log.count("Host:frame"), 0);
  e.frame(0.01f);
  EXPECT_LT(log.first("Host:start"), log.first("Host:frame"));
  // The probe missed the frame it was added in, so two frames give it a single callback.
  EXPECT_EQ(log.count("Host:frame"), 1);
}

TEST(FrameOrder, RemovedBehaviourGetsNoMoreCallbacks) {
  // The removal comes from another object's fixed step, from another object's frame callback, or
  // from the victim's own fixed step while that callback is still running.
  struct Case {
    const char* when;
  } cases[] = {{"fixed"}, {"frame"}, {"self-fixed"}};
  for (const auto& c : cases) {
    Log log;
    eng::Engine e;
    auto& victimObj = e.create("Victim").at(0, 0, 0);
    probe::addProbe(victimObj, log);
    auto& remover = probe::addProbe(e.create("Remover"), log);
    e.frame(0.01f);  // both started
    log.clear();
    const std::string when = c.when;
    if (when == "fixed")
      remover.fixed = [&](Probe&) { victimObj.remove<Probe>(); };
    else if (when == "frame")
      remover.frame = [&](Probe&) { victimObj.remove<Probe>(); };
    else
      victimObj.get<Probe>()->fixed = [](Probe& self) { self.object().remove<Probe>(); };
    // 0.05 s holds at least two fixed steps, so a removal in the first one leaves a later step,
    // the frame callback and a whole second frame in which a stray callback would show.
    e.frame(0.05f);
    e.frame(0.05f);
    // Remover calls remove again on each later run of its hook; those calls find nothing and must
    // not produce a second destroy.
    EXPECT_EQ(log.count("Victim:destroy"), 1) << when;
    int removedAt = log.first("Victim:destroy");
    for (size_t i = static_cast<size_t>(removedAt) + 1; i < log.lines.size(); ++i)
      EXPECT_NE(log.lines[i].rfind("Victim:", 0), 0u) << when << ": " << log.joined();
    EXPECT_EQ(victimObj.get<Probe>(), nullptr);
    EXPECT_FALSE(victimObj.remove<Probe>());
  }
}

TEST(FrameOrder, InactiveObjectStartsWhenFirstActivated) {
  Log log;
  eng::Engine e;
  auto& sleeper = e.create("Sleeper");
  sleeper.setActive(false);
  probe::addProbe(sleeper, log);
  for (int i = 0; i < 3; ++i) e.frame(0.02f);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Sleeper:create"}));
  sleeper.setActive(true);
  e.frame(0.02f);
  // The three frames spent inactive are not made up for: one start, one fixed step and one frame
  // callback follow.
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"Sleeper:create", "Sleeper:start", "Sleeper:fixed", "Sleeper:frame"}));
  // Deactivating a parent silences its children without restarting them.
  auto& parent = e.create("Parent");
  sleeper.setParent(&parent);
  parent.setActive(false);
  log.clear();
  e.frame(0.02f);
  EXPECT_TRUE(log.lines.empty()) << log.joined();
  parent.setActive(true);
  e.frame(0.02f);
  // No second start, and again a single fixed step, although time went on while the parent was
  // inactive.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Sleeper:fixed", "Sleeper:frame"}));
}

TEST(FrameOrder, SceneSetupObjectsExistWhenOnCreateRuns) {
  Log log;
  eng::Engine e;
  bool sawLater = false;
  e.addScene("S", [&](eng::Engine& en) {
    // The hook can be set after addProbe only because onCreate waits for the end of the scene's
    // set-up. Outside a set-up addProbe runs onCreate at once, and a hook set afterwards would
    // miss it.
    probe::addProbe(en.create("Early"), log).create = [&](Probe& self) {
      sawLater = self.engine().find("Later") != nullptr;
    };
    en.create("Later");
  });
  e.openScene(0);
  e.applyPendingSceneLoad();
  EXPECT_TRUE(sawLater);
}

TEST(Behaviour, CallbackMaskNamesOnlyTheOverriddenCallbacks) {
  EXPECT_EQ(probe::FrameCounter().callbacks(), eng::kOnFrame);
  // Probe overrides seven callbacks and not onScreenChange, so the mask must lack that one.
  EXPECT_EQ(Probe().callbacks(), eng::kOnCreate | eng::kOnSceneStart | eng::kOnFrame | eng::kOnFixedStep |
                                     eng::kOnPressBegin | eng::kOnPressEnd | eng::kOnDestroy);
  eng::Engine e;
  auto& counter = e.create("Counter").add<probe::FrameCounter>();
  for (int i = 0; i < 4; ++i) e.frame(0.1f);
  // A behaviour gets its frame callback in the same frame in which it starts, so 4 frames count as
  // 4.
  EXPECT_EQ(counter.frames, 4);
}

TEST(Time, FrameAndSceneTimeAdvance) {
  eng::Engine e;
  e.addScene("A", [](eng::Engine&) {});
  e.addScene("B", [](eng::Engine&) {});
  e.openScene("A");
  e.applyPendingSceneLoad();
  for (int i = 0; i < 10; ++i) e.frame(0.1f);
  EXPECT_FLOAT_EQ(e.time().frameTime, 0.1f);
  EXPECT_NEAR(e.time().sceneTime, 1.0f, 1e-5f);
  EXPECT_EQ(e.time().frame, 10u);
  e.openScene("B");
  EXPECT_NEAR(e.time().sceneTime, 1.0f, 1e-5f) << "the load waits for the end of the frame";
  e.frame(0.1f);
  EXPECT_EQ(e.sceneName(), "B");
  // The frame that ends with the load adds nothing to the new scene's time, which begins at 0 with
  // B.
  EXPECT_EQ(e.time().sceneTime, 0.0f);
  e.frame(0.25f);
  EXPECT_FLOAT_EQ(e.time().sceneTime, 0.25f);
  // 10 frames of 0.1 s, one more of 0.1 s and one of 0.25 s make 1.35 s; the scene load does not
  // reset the total.
  EXPECT_NEAR(e.time().totalTime, 1.35, 1e-5);
}

}  // namespace

namespace {

// Records the turn of a screen among the other callbacks; on a turn it moves its object, as a
// layout does.
class TurnProbe : public eng::BehaviourOf<TurnProbe> {
 public:
  static constexpr std::string_view kName = "TurnProbe";
  // Has to be set before the first frame, because the callbacks use it unchecked. Adding the
  // behaviour does not touch it, as onCreate is not overridden.
  Log* log = nullptr;
  void onSceneStart() override { log->add("start"); }
  void onScreenChange() override {
    log->add("screen " + std::to_string(engine().screen().width) + "x" +
             std::to_string(engine().screen().height));
    // Upright the object goes to x = 2, otherwise to x = 0, so a tap can tell the old layout from
    // the new one.
    object().setPosition({engine().screen().portrait() ? 2.0f : 0.0f, 0, -5});
  }
  void onFixedStep() override { log->add("fixed"); }
  void onPressBegin() override { log->add("pressBegin"); }
  void onFrame() override { log->add("frame"); }
};

TEST(FrameOrder, AScreenChangeComesOnceBeforeTheFramesStepsAndPresses) {
  Log log;
  eng::Engine e;
  e.addScene("Only", [&](eng::Engine& en) {
    probe::addCamera(en);
    auto& target = en.create("Target").at(0, 0, -5).box();
    target.add<TurnProbe>().log = &log;
  });
  e.openScene("Only");
  e.applyPendingSceneLoad();
  e.frame(0.02f);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"start", "fixed", "frame"})) << "the size did not change";
  log.clear();

  // The phone turns; a tap in the same frame lands where the new layout put the object.
  e.screen() = {720, 1280};
  const eng::SceneObject& target = *e.find("Target");
  // Target is still at x = 0 until the frame runs, so the tap point is computed beforehand in a
  // second engine. Its screen size and camera have to match those of the real one, or the tap
  // would miss.
  const auto at = [&] {
    eng::Engine probeEngine;  // where x = 2 is drawn on the turned screen
    probeEngine.screen() = {720, 1280};
    probe::addCamera(probeEngine);
    return probeEngine.worldToScreen({2, 0, -5});
  }();
  ASSERT_TRUE(at);
  e.input().touchEvent(0, eng::TouchPhase::Began, *at);
  e.frame(0.02f);
  // If presses were handled before the screen change, the box would still be at x = 0 and
  // pressBegin would be absent.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"screen 720x1280", "fixed", "pressBegin", "frame"}));
  EXPECT_FLOAT_EQ(target.position().x, 2.0f);
  log.clear();

  e.screen() = {720, 1280};  // the same size again is no change
  e.frame(0.02f);
  e.screen() = {1280, 720};
  e.frame(0.02f);
  // The first two entries belong to the frame with the unchanged size, the last three to the turn
  // back.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"fixed", "frame", "screen 1280x720", "fixed", "frame"}));
}

}  // namespace
