// Tests of object lifetime: destroy at the end of the frame, onDestroy order, weak references,
// and scene loads that keep the objects marked to survive them.
#include <gtest/gtest.h>

#include "tests/support/engine_probe.h"

namespace {

using probe::Log;
using probe::Probe;

struct Family {
  eng::SceneObject *parent, *c0, *c1, *c2, *grandchild;
};

Family makeFamily(eng::Engine& e, Log& log) {
  Family f;
  f.parent = &e.create("Parent");
  f.c0 = &e.create("C0", f.parent);
  f.c1 = &e.create("C1", f.parent);
  f.c2 = &e.create("C2", f.parent);
  f.grandchild = &e.create("G", f.c1);
  for (auto* o : {f.parent, f.c0, f.c1, f.c2, f.grandchild}) probe::addProbe(*o, log);
  return f;
}

TEST(Destroy, TakesEffectAtTheEndOfTheFrame) {
  Log log;
  eng::Engine e;
  Family f = makeFamily(e, log);
  eng::Ref c1 = f.c1, g = f.grandchild;
  size_t before = e.objectCount();
  e.frame(0.02f);

  e.update(0.02f);
  e.destroy(*f.c1);
  EXPECT_TRUE(f.c1->destroying());
  EXPECT_TRUE(f.grandchild->destroying());
  EXPECT_EQ(f.parent->childCount(), 3) << "still a child until the frame ends";
  EXPECT_EQ(f.parent->child(1), f.c1);
  EXPECT_EQ(e.find("C1"), f.c1) << "still found";
  EXPECT_EQ(e.find("Parent/C1/G"), f.grandchild);
  EXPECT_TRUE(c1);
  EXPECT_EQ(e.objectCount(), before);
  EXPECT_EQ(log.count("C1:destroy"), 0);
  e.endFrame();

  EXPECT_EQ(log.count("C1:destroy"), 1);
  EXPECT_EQ(log.count("G:destroy"), 1);
  EXPECT_EQ(f.parent->childCount(), 2);
  EXPECT_EQ(f.parent->child(0), f.c0);
  EXPECT_EQ(f.parent->child(1), f.c2);
  EXPECT_EQ(e.find("C1"), nullptr);
  EXPECT_EQ(e.find("Parent/C1/G"), nullptr);
  EXPECT_FALSE(c1);
  EXPECT_FALSE(g);
  EXPECT_EQ(c1.get(), nullptr);
  EXPECT_EQ(e.objectCount(), before - 2);

  // New objects reuse the freed slots; the old references stay empty.
  for (int i = 0; i < 4; ++i) e.create("New" + std::to_string(i));
  EXPECT_FALSE(c1);
  EXPECT_FALSE(g);
}

TEST(Destroy, ADyingObjectGetsNoMoreCallbacks) {
  Log log;
  eng::Engine e;
  probe::addCamera(e);
  auto& victim = e.create("Victim").at(0, 0, -5).box();
  auto& child = e.create("Child", &victim).at(0, 2, 0).box();
  probe::addProbe(victim, log).fixed = [](Probe& self) { self.engine().destroy(self.object()); };
  probe::addProbe(child, log);
  auto& behind = e.create("Behind").at(0, 0, -9).box();
  probe::addProbe(behind, log);
  e.frame(0.001f);  // all started, no fixed step yet
  log.clear();

  e.input().touchEvent(0, eng::TouchPhase::Began, *e.worldToScreen({0, 0, -5}));
  e.frame(0.1f);  // five fixed steps
  EXPECT_EQ(log.count("Victim:fixed"), 1);
  EXPECT_EQ(log.count("Child:fixed"), 0) << "the victim's step ran first and took its child along";
  EXPECT_EQ(log.count("Victim:pressBegin"), 0);
  EXPECT_EQ(log.count("Behind:pressBegin"), 1) << "a dying object no longer stops rays";
  EXPECT_EQ(log.count("Victim:frame"), 0);
  EXPECT_EQ(log.count("Child:frame"), 0);
  EXPECT_EQ(log.count("Victim:destroy"), 1);
  EXPECT_EQ(log.count("Child:destroy"), 1);
  EXPECT_EQ(log.count("Behind:fixed"), 5);
}

TEST(Destroy, ChildrenGetOnDestroyBeforeTheirParent) {
  Log log;
  eng::Engine e;
  Family f = makeFamily(e, log);
  e.frame(0.02f);
  e.destroy(*f.parent);
  e.destroy(*f.c2);  // asked twice through the parent: still one onDestroy
  e.destroy(*f.parent);
  e.frame(0.02f);
  for (const char* n : {"Parent", "C0", "C1", "C2", "G"})
    EXPECT_EQ(log.count(std::string(n) + ":destroy"), 1) << n;
  EXPECT_LT(log.first("G:destroy"), log.first("C1:destroy"));
  for (const char* n : {"C0", "C1", "C2", "G"})
    EXPECT_LT(log.first(std::string(n) + ":destroy"), log.first("Parent:destroy")) << n;
  EXPECT_EQ(e.find("Parent"), nullptr);
}

TEST(Destroy, DestroysAskedForInOnDestroyRunInTheSamePass) {
  Log log;
  eng::Engine e;
  auto& a = e.create("A");
  auto& b = e.create("B");
  probe::addProbe(a, log).destroy = [&](Probe& self) { self.engine().destroy(b); };
  probe::addProbe(b, log);
  e.frame(0.02f);
  e.destroy(a);
  e.frame(0.02f);
  EXPECT_EQ(e.find("A"), nullptr);
  EXPECT_EQ(e.find("B"), nullptr);
  EXPECT_LT(log.first("A:destroy"), log.first("B:destroy"));
}

TEST(Destroy, OnDestroyMayStillUseTheObjectsOtherBehaviours) {
  // A counter first, the probe second: when the probe's onDestroy runs the counter is still there.
  for (const char* what : {"get", "remove"}) {
    Log log;
    eng::Engine e;
    auto& o = e.create("Holder");
    auto& counter = o.add<probe::FrameCounter>();
    (void)counter;
    bool found = false;
    const std::string w = what;
    probe::addProbe(o, log).destroy = [&](Probe& self) {
      if (w == "get") found = self.object().get<probe::FrameCounter>() != nullptr;
      if (w == "remove") found = self.object().remove<probe::FrameCounter>();
    };
    e.frame(0.02f);
    e.destroy(o);
    e.frame(0.02f);
    EXPECT_TRUE(found) << w;
    EXPECT_EQ(e.find("Holder"), nullptr);
  }
}

TEST(Destroy, RemovingABehaviourCallsItsOnDestroyOnce) {
  Log log;
  eng::Engine e;
  auto& o = e.create("Holder");
  probe::addProbe(o, log);
  e.frame(0.02f);
  EXPECT_TRUE(o.remove<Probe>());
  e.destroy(o);
  e.frame(0.02f);
  EXPECT_EQ(log.count("Holder:destroy"), 1);
}

TEST(Hierarchy, ReparentingKeepsTheWorldPoseAndRefusesCycles) {
  eng::Engine e;
  auto& a = e.create("A").at(1, 2, 3).turned(0, 90, 0).scaled(2);
  auto& b = e.create("B").at(0, 0, -5);
  auto& c = e.create("C", &b).at(1, 0, 0);
  eng::Vec3 before = c.position();
  c.setParent(&a);
  EXPECT_EQ(c.parent(), &a);
  EXPECT_EQ(b.childCount(), 0);
  EXPECT_NEAR((c.position() - before).length(), 0, 1e-5f);
  EXPECT_NEAR(c.lossyScale().x, 1, 1e-6f);
  // A under its own child, or grandchild, would make A its own ancestor.
  auto& g = e.create("G", &c);
  a.setParent(&c);
  a.setParent(&g);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(c.parent(), &a);
  EXPECT_EQ(e.find("A/C/G"), &g);
  c.setParent(nullptr, false);
  EXPECT_EQ(c.parent(), nullptr);
  EXPECT_EQ(a.childCount(), 0);
}

class SceneLoads : public ::testing::Test {
 protected:
  SceneLoads() {
    e.addScene("A", [this](eng::Engine& en) {
      probe::addCamera(en).keepOnSceneLoad();
      auto& music = en.create("Soundtrack");
      music.keepOnSceneLoad();
      probe::addProbe(music, log);
      probe::addProbe(en.create("Voice", &music), log);
      auto& thing = en.create("Thing");
      probe::addProbe(thing, log);
      probe::addProbe(en.create("Part", &thing), log);
    });
    e.addScene("B", [this](eng::Engine& en) { probe::addProbe(en.create("Fresh"), log); });
    e.openScene("A");
    e.applyPendingSceneLoad();
    for (int i = 0; i < 3; ++i) e.frame(0.1f);
    music = e.find("Soundtrack");
    voice = e.find("Soundtrack/Voice");
    log.clear();
  }
  Log log;
  eng::Engine e;
  eng::Ref music, voice;
};

TEST_F(SceneLoads, SurvivorsAndTheirSubtreeStayEverythingElseIsDestroyed) {
  eng::Ref thing = e.find("Thing");
  e.update(0.1f);
  e.openScene("B");
  EXPECT_TRUE(e.sceneLoadPending());
  EXPECT_EQ(e.sceneName(), "A");
  EXPECT_TRUE(thing) << "the load waits for the end of the frame";
  e.endFrame();

  EXPECT_FALSE(e.sceneLoadPending());
  EXPECT_EQ(e.sceneName(), "B");
  EXPECT_FALSE(thing);
  EXPECT_EQ(e.find("Thing/Part"), nullptr);
  EXPECT_EQ(log.count("Thing:destroy"), 1);
  EXPECT_LT(log.first("Part:destroy"), log.first("Thing:destroy"));
  EXPECT_TRUE(music);
  EXPECT_TRUE(voice);
  EXPECT_EQ(e.find("Soundtrack/Voice"), voice.get());
  EXPECT_NE(e.find("Main Camera"), nullptr);
  EXPECT_EQ(log.count("Soundtrack:destroy"), 0);
  EXPECT_EQ(log.count("Voice:destroy"), 0);
  EXPECT_EQ(e.time().sceneTime, 0.0f);
  EXPECT_EQ(log.count("Fresh:create"), 1);

  log.clear();
  e.frame(0.1f);
  EXPECT_FLOAT_EQ(e.time().sceneTime, 0.1f);
  EXPECT_EQ(log.count("Fresh:start"), 1);
  EXPECT_EQ(log.count("Soundtrack:start"), 0) << "survivors are not started again";
  EXPECT_EQ(log.count("Soundtrack:create"), 0);
  EXPECT_EQ(log.count("Soundtrack:frame"), 1) << "and they keep running";
  EXPECT_EQ(log.count("Voice:frame"), 1);
}

TEST_F(SceneLoads, LoadingRightAfterSetupAndRunningOn) {
  // The harness opens scenes between frames; the freed behaviours must not be touched again.
  for (const char* s : {"B", "A", "A", "B"}) {
    e.openScene(s);
    e.applyPendingSceneLoad();
    for (int i = 0; i < 2; ++i) e.frame(0.05f);
    EXPECT_EQ(e.sceneName(), s);
  }
  EXPECT_EQ(e.find("Soundtrack"), music.get());
  EXPECT_EQ(log.count("Soundtrack:destroy"), 0);
  int things = 0;
  e.forEachObject([&](eng::SceneObject& o) { things += o.name() == "Thing"; });
  EXPECT_EQ(things, 0);
  e.openScene("A");
  e.frame(0.05f);
  things = 0;
  e.forEachObject([&](eng::SceneObject& o) { things += o.name() == "Thing"; });
  EXPECT_EQ(things, 1) << "the reload made one new set, the old one is gone";
}

TEST_F(SceneLoads, DestroyedSurvivorGoesBeforeTheLoad) {
  e.update(0.1f);
  e.destroy(*music);
  e.openScene("B");
  e.endFrame();
  EXPECT_FALSE(music);
  EXPECT_FALSE(voice);
  EXPECT_LT(log.first("Soundtrack:destroy"), log.first("Thing:destroy"));
}

TEST_F(SceneLoads, UnknownScenesAreRefusedAndLogged) {
  e.log().clear();
  e.openScene("Nowhere");
  EXPECT_FALSE(e.sceneLoadPending());
  EXPECT_TRUE(e.log().contains("Nowhere"));
  e.openScene(7);
  e.openScene(-1);
  EXPECT_FALSE(e.sceneLoadPending());
  e.openScene(1);
  EXPECT_TRUE(e.sceneLoadPending());
  e.frame(0.1f);
  EXPECT_EQ(e.sceneName(), "B");
  EXPECT_TRUE(e.hasScene("A"));
  EXPECT_FALSE(e.hasScene("Nowhere"));
  EXPECT_EQ(e.sceneCount(), 2);
}

TEST_F(SceneLoads, APressHeldAcrossALoadEndsOnNothing) {
  auto& btn = e.create("Btn").at(0, 0, -5).box();
  probe::addProbe(btn, log);
  e.frame(0.02f);
  e.input().touchEvent(0, eng::TouchPhase::Began, {640, 360});
  e.frame(0.02f);
  EXPECT_EQ(log.count("Btn:pressBegin"), 1);
  e.openScene("B");
  e.frame(0.02f);
  auto& fresh = *e.find("Fresh");
  fresh.at(0, 0, -5).box();
  e.input().touchEvent(0, eng::TouchPhase::Ended, {640, 360});
  e.frame(0.02f);
  EXPECT_EQ(log.count("Fresh:pressEnd"), 0);
}

}  // namespace
