// The tap rule: first pick, second pick of the same name, and the match of three.
#include "game/gameplay/select_cube.h"

#include "game/gameplay/game_loop.h"
#include "game/gameplay/pulse_cube.h"
#include "game/gameplay/scores.h"
#include "game/gameplay/slot.h"
#include "game/moments/match_flight.h"
#include "game/states.h"

namespace {

// Stack cubes stand within this distance of the middle; the containers lie beyond it.
constexpr float kStackHalfWidth = 9;
// How far towards the camera a removed cube's rising text starts: a stack cube's clears the
// stack in front of it, a container cube's only its own cube.
constexpr float kStackTextLift = 5;
constexpr float kContainerEffectLift = 1;

void playIfOn(const eng::Ref& sound) {
  if (GameLoop::sounds && sound) sound->playAudio();
}

// A pick's short tick and a match's longer buzz; like the sounds, only while Sounds is on.
constexpr int kPickBuzzMs = 12;
constexpr int kMatchBuzzMs = 40;

void buzzIfOn(eng::Engine& e, int milliseconds) {
  if (GameLoop::sounds) e.services().haptics().vibrate(milliseconds);
}

eng::SceneObject* cloneAndKeep(eng::Engine& e, const eng::Ref& tpl, eng::Vec3 at) {
  eng::SceneObject* t = tpl.get();
  return t ? e.clone(*t, at, eng::Quat{}) : nullptr;
}

}  // namespace

void deselectCube(eng::SceneObject* cube) {
  if (!cube) return;
  cube->remove<PulseCube>();
  const float s = Slot::isCubeInTheSlot(cube) ? 0.8f : 1.0f;
  cube->setLocalScale({s, s, s});
}

void SelectCube::onSceneStart() {
  // A clone copies the references its template found at its own start.
  eng::Engine& e = engine();
  if (!cubeExplosion) cubeExplosion = e.find("CubeExplosion");
  if (!scoreExplosion) scoreExplosion = e.find("ScoreExplosion");
  if (!p100) p100 = e.find("P100");
  if (!m10) m10 = e.find("M10");
  if (!matchFlights) matchFlights = e.find("MatchFlights");
  if (!scoreLabel) scoreLabel = e.find("ScoreGUI");
}

void SelectCube::selectFirst(eng::SceneObject& c) {
  GameLoop::selectedTile1 = &c;
  c.add<PulseCube>();
  playIfOn(GameLoop::cubeSelectSound);
  buzzIfOn(engine(), kPickBuzzMs);
  GameLoop::nextSelectedTile = 1;
}

void SelectCube::scoreRemoval(const eng::SceneObject& cube, bool withEffect) {
  if (Slot::isCubeInTheSlot(&cube)) {
    if (GameLoop::score < 10) return;
    GameLoop::score -= 10;
  } else {
    GameLoop::score = addScore(GameLoop::score, 100);
  }
  if (withEffect) scoreBurst();
}

void SelectCube::scoreBurst() {
  // On the score itself, a little in front of it: a burst anywhere else would play out of view
  // or far from the number it celebrates.
  eng::SceneObject* label = scoreLabel.get();
  if (!label) return;
  const eng::Vec3 at = label->position() + eng::Vec3{0, 0, 0.05f};
  if (eng::SceneObject* fx = cloneAndKeep(engine(), scoreExplosion, at)) fx->playEffect();
}

void SelectCube::removalEffects(const eng::SceneObject& cube) {
  eng::Engine& e = engine();
  const eng::Vec3 p = cube.position();
  eng::SceneObject *burst, *text;
  // The side columns stand beyond the stack's half width; upright, the rows lie within it, so there
  // the place decides.
  const bool fromStack = e.screen().portrait() ? !Slot::isCubeInTheSlot(&cube)
                                               : (-kStackHalfWidth < p.x && p.x < kStackHalfWidth);
  if (fromStack) {
    burst = cloneAndKeep(e, cubeExplosion, p);
    text = cloneAndKeep(e, p100, {p.x, p.y, p.z + kStackTextLift});
  } else {
    const eng::Vec3 deeper{p.x, p.y, p.z + kContainerEffectLift};
    burst = cloneAndKeep(e, cubeExplosion, deeper);
    text = cloneAndKeep(e, m10, deeper);
  }
  if (text) text->playEffect();
  if (burst) burst->playEffect();
}

void SelectCube::removeCube(eng::SceneObject& cube) {
  engine().destroy(cube);
}

void SelectCube::onPressEnd() {
  if (GameLoop::gameState != kGameplay) return;
  eng::SceneObject& c = object();
  const int step = GameLoop::nextSelectedTile;
  // The selected cubes are read only while the step says they hold one; a selected cube that no
  // longer exists selects nothing, so a pick then starts over.
  eng::SceneObject* s1 = step >= 1 ? GameLoop::selectedTile1.get() : nullptr;
  eng::SceneObject* s2 = step == 2 ? GameLoop::selectedTile2.get() : nullptr;
  const bool sameAsFirst = s1 && s1->name() == c.name();

  if (step == 1) {
    if (sameAsFirst) {
      if (&c == s1) return;
      GameLoop::selectedTile2 = &c;
      c.add<PulseCube>();
      playIfOn(GameLoop::cubeSelectSound);
      buzzIfOn(engine(), kPickBuzzMs);
      GameLoop::nextSelectedTile = 2;
    } else {
      deselectCube(s1);
      selectFirst(c);
    }
  } else if (step == 2) {
    if (sameAsFirst) {
      if (&c == s1 || &c == s2) return;
      if (GameLoop::sounds) {
        if (GameLoop::cubeSelectSound) GameLoop::cubeSelectSound->playAudio();
        if (GameLoop::cubeRemoveSound) GameLoop::cubeRemoveSound->playAudio();
      }
      buzzIfOn(engine(), kMatchBuzzMs);
      // The flight is a copy: the cubes below leave the rules at once, as if it did not exist.
      if (s2)
        if (eng::SceneObject* o = matchFlights.get())
          if (auto* flights = o->get<MatchFlights>()) flights->launch(c, *s1, *s2);
      // Each score change sees the changes before it: C, then S1, then S2.
      scoreRemoval(c, true);
      removalEffects(c);
      removeCube(c);
      scoreRemoval(*s1, false);
      removalEffects(*s1);
      removeCube(*s1);
      if (s2) {
        scoreRemoval(*s2, false);
        removalEffects(*s2);
        removeCube(*s2);
      }
      GameLoop::nextSelectedTile = 0;
    } else {
      deselectCube(s1);
      deselectCube(s2);
      selectFirst(c);
    }
  } else {
    selectFirst(c);
  }
}
