// The tap rule of every cube: select, join, match three and score.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

class SelectCube : public eng::BehaviourOf<SelectCube> {
 public:
  static constexpr std::string_view kName = "SelectCube";

  eng::Ref cubeExplosion, scoreExplosion, p100, m10;
  // The flying copies of a match ("MatchFlights"); a scene without it shows no flight.
  eng::Ref matchFlights;
  // Where the score is drawn ("ScoreGUI"): the score burst plays there, in view.
  eng::Ref scoreLabel;

  // Finds the effect templates (clones inherit them from their template already found).
  void onSceneStart() override;
  // The pick: runs when a press that began on this cube ends.
  void onPressEnd() override;

 private:
  void selectFirst(eng::SceneObject& c);
  // Score change of a removed cube, and the "ScoreExplosion" when `withEffect`.
  void scoreRemoval(const eng::SceneObject& cube, bool withEffect);
  // Plays the "ScoreExplosion" where the score is drawn.
  void scoreBurst();
  void removalEffects(const eng::SceneObject& cube);
  void removeCube(eng::SceneObject& cube);
};

// Drops the selection mark of a cube: no pulse, and back to its resting scale.
void deselectCube(eng::SceneObject* cube);
