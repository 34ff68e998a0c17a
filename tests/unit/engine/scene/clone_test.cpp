// Tests of cloning: the copy's name, its deep copy of subtree, components and behaviour fields, and
// when its behaviours are created and started.
#include <gtest/gtest.h>

#include "tests/support/engine_probe.h"

namespace {

using eng::Quat;
using eng::Vec3;
using probe::Log;
using probe::Probe;

// A template cube like the stack's tiles: a box, a picture, one behaviour, a child with a label.
eng::SceneObject& makeTemplate(eng::Engine& e, Log& log) {
  // Tile7 hangs below AllCubes rather than at the root, so a test can tell whether a clone became
  // a root object or a second child of AllCubes. Tile7 and Deep carry probes; Mark between them
  // has none and so adds nothing to the log.
  auto& root = e.create("AllCubes");
  auto& tile = e.create("Tile7", &root).at(4, 5, 6).scaled(0.9f).box({1, 1, 1}, {0, 0.1f, 0});
  tile.visual.kind = eng::VisualKind::Cube;
  tile.visual.image = 6;
  tile.visual.tint = {0.5f, 0.6f, 0.7f, 1};
  tile.setLayer(9);
  tile.setVisible(false);
  tile.audio = eng::AudioSource{3, true, 0.5f, -1};
  tile.effect = eng::ParticleEffect{};
  tile.effect->count = 7;
  auto& p = probe::addProbe(tile, log);
  p.value = 42;
  p.history = {1, 2, 3};
  auto& mark = e.create("Mark", &tile).at(0, 0.6f, 0).scaled(-0.1f, 0.1f, 0.1f);
  mark.label = eng::TextLabel{"+100", 1, 1, {1, 0, 0, 1}};
  auto& deep = e.create("Deep", &mark).at(1, 2, 3);
  probe::addProbe(deep, log).value = 5;
  return tile;
}

TEST(CloneName, AddsTheSevenCharacterSuffixToTheRootOnly) {
  EXPECT_EQ(eng::kCloneSuffix, "-clone-");
  Log log;
  eng::Engine e;
  auto& tpl = makeTemplate(e, log);
  auto* c = e.clone(tpl, {0, 0, 0}, {});
  EXPECT_EQ(c->name(), "Tile7-clone-");
  // Tile7 has 5 characters and the suffix 7, so the clone's name has 12; cutting the last 7 off
  // again gives back the template's name.
  EXPECT_EQ(c->name().size(), std::string("Tile7").size() + 7);
  EXPECT_EQ(c->name().substr(0, c->name().size() - eng::kCloneSuffix.size()), "Tile7");
  EXPECT_EQ(c->child(0)->name(), "Mark");
  EXPECT_EQ(c->child(0)->child(0)->name(), "Deep");
  // Clones of one template carry equal names; a clone of a clone adds another suffix.
  EXPECT_EQ(e.clone(tpl, {}, {})->name(), c->name());
  EXPECT_EQ(e.clone(*c, {}, {})->name(), "Tile7-clone--clone-");
  // The template is still what its own path finds.
  EXPECT_EQ(e.find("AllCubes/Tile7"), &tpl);
  // Two root objects carry this name by now, c and the clone made two checks earlier; the lookup
  // has to give the one made first.
  EXPECT_EQ(e.find("Tile7-clone-"), c);
}

TEST(CloneCopy, CopiesTheWholeSubtreeWithComponents) {
  Log log;
  eng::Engine e;
  auto& tpl = makeTemplate(e, log);
  Quat rot = eng::euler(10, 45, 10);
  auto* c = e.clone(tpl, {1, 2, 3}, rot);
  ASSERT_NE(c, &tpl);
  EXPECT_EQ(c->parent(), nullptr) << "a clone is a root object";
  EXPECT_EQ(c->position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(c->rotation(), rot);
  // Position and rotation come from the arguments, but clone takes no scale, so the root keeps the
  // template's 0.9.
  EXPECT_EQ(c->localScale(), tpl.localScale());
  ASSERT_TRUE(c->collider);
  EXPECT_EQ(c->collider->center, tpl.collider->center);
  EXPECT_EQ(c->visual.kind, eng::VisualKind::Cube);
  EXPECT_EQ(c->visual.image, 6);
  EXPECT_EQ(c->visual.tint, tpl.visual.tint);
  EXPECT_EQ(c->layer(), 9);
  EXPECT_FALSE(c->visible());
  ASSERT_TRUE(c->audio);
  EXPECT_EQ(c->audio->clip, 3);
  EXPECT_TRUE(c->audio->loop);
  ASSERT_TRUE(c->effect);
  EXPECT_EQ(c->effect->count, 7);

  ASSERT_EQ(c->childCount(), 1);
  auto* mark = c->child(0);
  EXPECT_NE(mark, tpl.child(0));
  EXPECT_EQ(mark->parent(), c);
  ASSERT_TRUE(mark->label);
  EXPECT_EQ(mark->label->text, "+100");
  EXPECT_EQ(mark->label->font, 1);
  // The negative x mirrors the label, so the sign has to survive the copy as well as the size.
  EXPECT_EQ(mark->localScale(), (Vec3{-0.1f, 0.1f, 0.1f}));
  EXPECT_EQ(mark->localPosition(), (Vec3{0, 0.6f, 0}));
  ASSERT_EQ(mark->childCount(), 1);
  EXPECT_EQ(mark->child(0)->localPosition(), (Vec3{1, 2, 3}));
  ASSERT_NE(mark->child(0)->get<Probe>(), nullptr);
  EXPECT_EQ(mark->child(0)->get<Probe>()->value, 5);
  // The template's subtree is untouched.
  EXPECT_EQ(tpl.childCount(), 1);
  EXPECT_EQ(tpl.parent(), e.find("AllCubes"));
  // A clone added beside its template would make this 2.
  EXPECT_EQ(e.find("AllCubes")->childCount(), 1);
}

TEST(CloneCopy, BehaviourFieldsAreCopiedAndIndependent) {
  Log log;
  eng::Engine e;
  auto& tpl = makeTemplate(e, log);
  auto* c = e.clone(tpl, {}, {});
  Probe* mine = c->get<Probe>();
  Probe* theirs = tpl.get<Probe>();
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(mine, theirs);
  // The copied behaviour has to point at its new owner; with the template's pointer left in it,
  // its callbacks would act on the template.
  EXPECT_EQ(&mine->object(), c);
  EXPECT_EQ(mine->value, 42);
  EXPECT_EQ(mine->history, (std::vector<int>{1, 2, 3}));
  mine->value = 1;
  mine->history.push_back(4);
  theirs->value = 2;
  EXPECT_EQ(theirs->history.size(), 3u);
  // The template's value was set to 2 after this one was set to 1, so a shared field would read 2
  // here.
  EXPECT_EQ(mine->value, 1);
  // Removing the template's behaviour leaves the clone's alone, and the other way round.
  tpl.remove<Probe>();
  EXPECT_EQ(c->get<Probe>(), mine);
  auto* c2 = e.clone(tpl, {}, {});
  EXPECT_EQ(c2->get<Probe>(), nullptr) << "a removed behaviour is not copied";
}

TEST(CloneCopy, RuntimeStateIsNotCopied) {
  Log log;
  eng::Engine e;
  auto& tpl = makeTemplate(e, log);
  tpl.audio->clip = e.audio().createClip({0, 1, 0}, 22050);
  tpl.playAudio();
  tpl.playEffect();
  // Without a voice really playing on the template, the checks that the clone is silent would
  // prove nothing.
  ASSERT_TRUE(tpl.audioPlaying());
  auto* c = e.clone(tpl, {}, {});
  EXPECT_EQ(c->audio->voice, -1);
  EXPECT_FALSE(c->audioPlaying());
  EXPECT_FALSE(c->effect->playing);
  EXPECT_FALSE(c->keptOnSceneLoad());
}

TEST(CloneLifecycle, OnCreateAtOnceWithTheFinalNameAndPose) {
  Log log;
  eng::Engine e;
  auto& tpl = makeTemplate(e, log);
  // Lets the template's own probes start first, so that after the clear the log holds no create or
  // start of theirs.
  e.frame(0.02f);
  log.clear();
  std::string nameAtCreate;
  Vec3 posAtCreate;
  // The hook is a field of the probe and is copied with it. The template's own onCreate has
  // already run, so the hook first fires in the clone's copy, and its captured references still
  // lead to the two locals above.
  tpl.get<Probe>()->create = [&](Probe& self) {
    nameAtCreate = self.object().name();
    posAtCreate = self.object().position();
  };
  auto* c = e.clone(tpl, {7, 8, 9}, {});
  EXPECT_EQ(nameAtCreate, "Tile7-clone-");
  EXPECT_EQ(posAtCreate, (Vec3{7, 8, 9}));
  // The parent comes before its child, and Deep appears under its plain name because the suffix
  // goes to the root alone.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Tile7-clone-:create", "Deep:create"}));
  EXPECT_FALSE(c->get<Probe>()->started());
  log.clear();
  e.frame(0.02f);
  // Index 0 means that the clone's start precedes even the fixed step and frame of the template,
  // which started in the earlier frame.
  EXPECT_EQ(log.first("Tile7-clone-:start"), 0) << log.joined();
  EXPECT_LT(log.first("Tile7-clone-:start"), log.first("Tile7-clone-:fixed"));
  EXPECT_LT(log.first("Tile7-clone-:fixed"), log.first("Tile7-clone-:frame"));
}

TEST(CloneLifecycle, ClonesMadeInsideCallbacksStartBeforeTheirFirstFrame) {
  // Whichever callback makes a clone, its behaviours get onCreate at once and onSceneStart before
  // any other callback of theirs.
  for (const char* when : {"start", "frame", "fixed", "create", "setup"}) {
    Log log;
    eng::Engine e;
    const std::string w = when;
    e.addScene("S", [&](eng::Engine& en) {
      auto& tpl = en.create("Tile");
      probe::addProbe(tpl, log);
      auto& maker = en.create("Maker");
      auto& p = probe::addProbe(maker, log);
      bool made = false;
      // The flag is captured by value and changed inside the mutable lambda, because the set-up
      // function and its locals are gone by the time the callbacks run. It limits Maker to one
      // clone over the three frames.
      auto make = [&en, made](Probe&) mutable {
        if (made) return;
        made = true;
        en.clone(*en.find("Tile"), {0, 0, 0}, {});
      };
      if (w == "start") p.start = make;
      if (w == "frame") p.frame = make;
      if (w == "fixed") p.fixed = make;
      if (w == "create") p.create = make;
      // Here the clone is made directly while the scene is being set up, not from a callback of
      // Maker.
      if (w == "setup") en.clone(tpl, {}, {});
    });
    e.openScene("S");
    e.applyPendingSceneLoad();
    for (int i = 0; i < 3; ++i) e.frame(0.02f);
    // Stops the test if there is no such entry, since the index comparisons below rely on finding
    // one.
    ASSERT_EQ(log.count("Tile-clone-:create"), 1) << w << ": " << log.joined();
    EXPECT_EQ(log.count("Tile-clone-:start"), 1) << w;
    int created = log.first("Tile-clone-:create");
    int started = log.first("Tile-clone-:start");
    EXPECT_LT(created, started) << w;
    for (size_t i = 0; i < log.lines.size(); ++i) {
      // rfind with position 0 matches at the beginning of the line only, so this passes over lines
      // of other objects.
      if (log.lines[i].rfind("Tile-clone-:", 0) != 0) continue;
      if (static_cast<int>(i) == created || static_cast<int>(i) == started) continue;
      EXPECT_GT(static_cast<int>(i), started) << w << ": " << log.lines[i] << " came before the start";
    }
    // Three frames give the template 3 frame callbacks. A clone made in a fixed step or frame
    // callback of the first frame starts in the second and gets 2; one made earlier than that gets
    // all 3.
    EXPECT_EQ(log.count("Tile-clone-:frame"),
              log.count("Tile:frame") - (w == "frame" || w == "fixed" ? 1 : 0))
        << w << ": " << log.joined();
  }
}

TEST(CloneLifecycle, InactiveTemplateGivesAnInactiveCloneThatStartsWhenActivated) {
  Log log;
  eng::Engine e;
  auto& tpl = e.create("Tile3");
  tpl.setActive(false);
  probe::addProbe(tpl, log);
  auto* c = e.clone(tpl, {}, {});
  EXPECT_FALSE(c->active());
  e.frame(0.02f);
  EXPECT_EQ(log.count("Tile3-clone-:start"), 0);
  c->setActive(true);
  e.frame(0.02f);
  EXPECT_EQ(log.count("Tile3-clone-:start"), 1);
  // Activating the clone must not wake its template, which stays inactive throughout.
  EXPECT_EQ(log.count("Tile3:start"), 0);
}

TEST(CloneLifecycle, CloneOfADyingTemplateSkipsItsDyingChildren) {
  Log log;
  eng::Engine e;
  auto& tpl = makeTemplate(e, log);
  // Destruction waits for the end of the frame, so Mark is still attached to the template when the
  // clone is made and has to be left out by its pending state, together with Deep below it.
  e.destroy(*tpl.child(0));
  auto* c = e.clone(tpl, {}, {});
  EXPECT_EQ(c->childCount(), 0);
  e.frame(0.02f);
  EXPECT_EQ(c->childCount(), 0);
  EXPECT_EQ(log.count("Deep:create"), 1) << "only the template's Deep was ever created";
}

}  // namespace
