// The pause button's behaviour: it owns the six panels of the Game scene and shows the one the game
// and menu states ask for.
#pragma once
#include <array>
#include <string_view>

#include "engine/scene/engine.h"

class inGameMenuButton : public eng::BehaviourOf<inGameMenuButton> {
 public:
  static constexpr std::string_view kName = "inGameMenuButton";

  // A panel is in view at depth 0 and out of view at depth 30; only its z ever changes.
  static constexpr float kShown = 0.0f;
  static constexpr float kHidden = 30.0f;
  static constexpr int kPanelCount = 6;
  // The panels' scene names, in the order every multi-panel move follows.
  static constexpr std::array<std::string_view, kPanelCount> kPanelNames{"In-GameMenuBackground",
                                                                         "In-GameMenuOptionsBackground",
                                                                         "In-GameMenuQuitBackground",
                                                                         "Success",
                                                                         "LastLevel",
                                                                         "Failed"};

  // Found by name when the scene starts; a missing panel is skipped by every move.
  eng::Ref igmb, igmo, igmq, succ, llev, fail;

  // The score label of the scene and the three result panels' copies of it, set by the scene's
  // set-up. A result panel's copy takes scoreGUI's text in the frame the panel comes into view:
  // GameLoop has settled the score shown there by then and does not change that text while paused.
  eng::Ref scoreGUI, successScoreGUI, lastLevelScoreGUI, failedScoreGUI;

  void onSceneStart() override;
  // The paused rule, then the play rule (which also pauses on a held Escape or a lost focus).
  void onFrame() override;
  // The pause button itself.
  void onPressBegin() override;

  // Only in "GAMEPLAY": "GAMEPAUSED", and the feed stamp becomes the time elapsed since that feed.
  void pause();
  // The panels in move order (null where a panel is missing).
  std::array<eng::SceneObject*, kPanelCount> panels() const;

 private:
  void pausedRule();
  void showOnly(int panel);
};
