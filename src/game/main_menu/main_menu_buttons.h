// The main menu's controls: one small handler per control, reading and writing MenuLoop's state.
//
// Opening a panel makes the four main-entry labels invisible (new game, resume, options, credits),
// moves the panel to depth kMenuPanelInView and then sets the state; closing makes the labels
// visible, moves the panel to kMenuPanelOutOfView and sets "IDLE". A panel's x and y never change.
// The main entries act only in "IDLE"; the controls on a panel have no guard, because the scene
// puts them where they can be reached only while their panel is in view.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

// On press, in "IDLE": opens the new-game confirmation ("NEWGAME").
class NewGameButton : public eng::BehaviourOf<NewGameButton> {
 public:
  static constexpr std::string_view kName = "NewGameButton";
  eng::Ref mmNewGameText, mmResumeGameText, mmOptionsText, mmCreditsText;  // set in the scene
  eng::Ref newGameBg;                                                      // set in the scene
  void onPressBegin() override;
};

// On press: closes the new-game confirmation ("IDLE").
class NewGameNoButton : public eng::BehaviourOf<NewGameNoButton> {
 public:
  static constexpr std::string_view kName = "NewGameNoButton";
  eng::Ref mmNGText, mmRGText, mmOText, mmCText, nGBg;  // found when the scene starts
  void onSceneStart() override;
  void onPressBegin() override;
};

// On press: brings the difficulty choice in and the confirmation out; the main labels stay
// invisible ("DIFFICULTY").
class NewGameYesButton : public eng::BehaviourOf<NewGameYesButton> {
 public:
  static constexpr std::string_view kName = "NewGameYesButton";
  eng::Ref nGBg, dBg;  // found when the scene starts
  void onSceneStart() override;
  void onPressBegin() override;
};

// On press: clears the scene, resets the progress of its difficulty and hands over to "Help".
// The menu state stays "DIFFICULTY" until the menu starts again.
class DifficultyEasyButton : public eng::BehaviourOf<DifficultyEasyButton> {
 public:
  static constexpr std::string_view kName = "DifficultyEasyButton";
  void onPressBegin() override;
};
class DifficultyNormalButton : public eng::BehaviourOf<DifficultyNormalButton> {
 public:
  static constexpr std::string_view kName = "DifficultyNormalButton";
  void onPressBegin() override;
};
class DifficultyHardButton : public eng::BehaviourOf<DifficultyHardButton> {
 public:
  static constexpr std::string_view kName = "DifficultyHardButton";
  void onPressBegin() override;
};

// On press: closes the difficulty choice ("IDLE").
class DifficultyCancelButton : public eng::BehaviourOf<DifficultyCancelButton> {
 public:
  static constexpr std::string_view kName = "DifficultyCancelButton";
  eng::Ref mmNewGameText, mmResumeGameText, mmOptionsText, mmCreditsText;  // set in the scene
  eng::Ref dBg;                                                            // set in the scene
  void onPressBegin() override;
};

// On press, in "IDLE" and only when the Resume test passes: clears the scene and hands over to
// "LevelSelect". Otherwise nothing at all happens.
class ResumeButton : public eng::BehaviourOf<ResumeButton> {
 public:
  static constexpr std::string_view kName = "ResumeButton";
  void onPressBegin() override;
};

// On press, in "IDLE": opens the music and sound switches ("OPTIONS").
class OptionsButton : public eng::BehaviourOf<OptionsButton> {
 public:
  static constexpr std::string_view kName = "OptionsButton";
  eng::Ref mmNGText, mmRGText, mmOText, mmCText, oBg;  // found when the scene starts
  void onSceneStart() override;
  void onPressBegin() override;
};

// On release: flips MenuLoop::music, its label, the soundtrack's playback and "Music".
class OptionsMusicButton : public eng::BehaviourOf<OptionsMusicButton> {
 public:
  static constexpr std::string_view kName = "OptionsMusicButton";
  eng::Ref omGUI;  // set in the scene
  eng::Ref msc;    // the object "Soundtrack", found when the scene starts; may be missing
  void onSceneStart() override;
  void onPressEnd() override;
};

// On release: flips MenuLoop::sounds, its label and "Sounds".
class OptionsSoundsButton : public eng::BehaviourOf<OptionsSoundsButton> {
 public:
  static constexpr std::string_view kName = "OptionsSoundsButton";
  eng::Ref osGUI;  // set in the scene
  void onPressEnd() override;
};

// On release: closes the switches ("IDLE").
class OptionsBackButton : public eng::BehaviourOf<OptionsBackButton> {
 public:
  static constexpr std::string_view kName = "OptionsBackButton";
  eng::Ref mmNGText, mmRGText, mmOText, mmCText, oBg;  // found when the scene starts
  void onSceneStart() override;
  void onPressEnd() override;
};

// On press, in "IDLE": opens the credits ("CREDITS").
class CreditsButton : public eng::BehaviourOf<CreditsButton> {
 public:
  static constexpr std::string_view kName = "CreditsButton";
  eng::Ref mmNewGameText, mmResumeGameText, mmOptionsText, mmCreditsText;  // set in the scene
  eng::Ref creditsBg;                                                      // set in the scene
  void onPressBegin() override;
};

// On press: closes the credits ("IDLE").
class CreditsBackButton : public eng::BehaviourOf<CreditsBackButton> {
 public:
  static constexpr std::string_view kName = "CreditsBackButton";
  eng::Ref mmNGText, mmRGText, mmOText, mmCText, cBg;  // found when the scene starts
  void onSceneStart() override;
  void onPressBegin() override;
};

// On press, in any state: quits the application.
class QuitButton : public eng::BehaviourOf<QuitButton> {
 public:
  static constexpr std::string_view kName = "QuitButton";
  void onPressBegin() override;
};
