// The buttons on the six in-game panels: each changes the shared game and menu states, a setting,
// or leaves the Game scene for the main menu. None of them moves a panel.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

// In-game menu, press-begin, only while "GAMEPAUSED": the elapsed feed time becomes a stamp again,
// then "GAMEPLAY".
class InGameMenuResumeGame : public eng::BehaviourOf<InGameMenuResumeGame> {
 public:
  static constexpr std::string_view kName = "InGameMenuResumeGame";
  void onPressBegin() override;
};

// In-game menu, press-begin, only while "GAMEPAUSED": the options page.
class InGameMenuOptions : public eng::BehaviourOf<InGameMenuOptions> {
 public:
  static constexpr std::string_view kName = "InGameMenuOptions";
  void onPressBegin() override;
};

// In-game menu, press-begin, only while "GAMEPAUSED": the quit confirmation.
class InGameMenuQuit : public eng::BehaviourOf<InGameMenuQuit> {
 public:
  static constexpr std::string_view kName = "InGameMenuQuit";
  void onPressBegin() override;
};

// Quit confirmation, press-begin, only while "GAMEPAUSED": back to the in-game menu.
class InGameMenuQuitCancel : public eng::BehaviourOf<InGameMenuQuitCancel> {
 public:
  static constexpr std::string_view kName = "InGameMenuQuitCancel";
  void onPressBegin() override;
};

// Quit confirmation, press-begin: "MAIN", "GAMEPLAY", the feed stamp restored, then the scene is
// cleared and handed over to the main menu.
class InGameMenuQuitQuit : public eng::BehaviourOf<InGameMenuQuitQuit> {
 public:
  static constexpr std::string_view kName = "InGameMenuQuitQuit";
  void onPressBegin() override;
};

// Options page, press-end: back to the in-game menu.
class inGameMenuOptionsBack : public eng::BehaviourOf<inGameMenuOptionsBack> {
 public:
  static constexpr std::string_view kName = "inGameMenuOptionsBack";
  void onPressEnd() override;
};

// Options page, press-end: toggles the music flag, its label, the soundtrack and the saved "Music".
class inGameMenuOptionsMusic : public eng::BehaviourOf<inGameMenuOptionsMusic> {
 public:
  static constexpr std::string_view kName = "inGameMenuOptionsMusic";
  // The music label (set by the scene) and the object "Soundtrack" (found when the scene starts;
  // absent when the scene was opened without the start-up scenes, and then nothing plays).
  eng::Ref ombt;
  eng::Ref msc;
  void onSceneStart() override;
  void onPressEnd() override;
};

// Options page, press-end: toggles the sound flag, its label and the saved "Sounds"; a sound that
// is already playing goes on.
class inGameMenuOptionsSounds : public eng::BehaviourOf<inGameMenuOptionsSounds> {
 public:
  static constexpr std::string_view kName = "inGameMenuOptionsSounds";
  eng::Ref osst;
  void onPressEnd() override;
};

// Level finished, press-begin: asks for the next interstitial, reloads the progress of the level
// built behind the panel, then "MAIN" and "GAMEPLAY". The feed clock is left alone.
class SuccessNextLevel : public eng::BehaviourOf<SuccessNextLevel> {
 public:
  static constexpr std::string_view kName = "SuccessNextLevel";
  void onPressBegin() override;
};

// Level finished, press-begin: leaves for the main menu.
class SuccessQuit : public eng::BehaviourOf<SuccessQuit> {
 public:
  static constexpr std::string_view kName = "SuccessQuit";
  void onPressBegin() override;
};

// All levels finished, press-begin: leaves for the main menu.
class LastLevelQuit : public eng::BehaviourOf<LastLevelQuit> {
 public:
  static constexpr std::string_view kName = "LastLevelQuit";
  void onPressBegin() override;
};

// Level failed, press-begin: asks for the next interstitial, then "MAIN" and "GAMEPLAY" on the
// level already rebuilt. The feed clock is left alone.
class FailedTryAgain : public eng::BehaviourOf<FailedTryAgain> {
 public:
  static constexpr std::string_view kName = "FailedTryAgain";
  void onPressBegin() override;
};

// Level failed, press-begin: leaves for the main menu.
class FailedQuit : public eng::BehaviourOf<FailedQuit> {
 public:
  static constexpr std::string_view kName = "FailedQuit";
  void onPressBegin() override;
};

// Clears the scene (the soundtrack, camera and advertising manager stay) and hands over to
// "MainMenu" through the loading scene, "Scene" saved first.
void leaveForMainMenu(eng::Engine& engine);
