// The state strings of the game's main classes, compared by value; every reader and writer uses these.
#pragma once
#include <string_view>

// GameLoop::gameState: play runs only in kGameplay.
inline constexpr std::string_view kGameplay = "GAMEPLAY";
inline constexpr std::string_view kLevelFinished = "LEVELFINISHED";
inline constexpr std::string_view kGameFailed = "GAMEFAILED";
inline constexpr std::string_view kGamePaused = "GAMEPAUSED";

// GameLoop::inGameMenuState: which of the Game scene's panels is up while paused.
inline constexpr std::string_view kPanelMain = "MAIN";
inline constexpr std::string_view kPanelOptions = "OPTIONS";
inline constexpr std::string_view kPanelQuit = "QUIT";
inline constexpr std::string_view kPanelSuccess = "SUCCESS";
inline constexpr std::string_view kPanelFailed = "FAILED";
inline constexpr std::string_view kPanelLastLevelDone = "LASTLEVELDONE";

// MenuLoop::mainMenuState.
inline constexpr std::string_view kMenuIdle = "IDLE";
inline constexpr std::string_view kMenuNewGame = "NEWGAME";
inline constexpr std::string_view kMenuDifficulty = "DIFFICULTY";
inline constexpr std::string_view kMenuOptions = "OPTIONS";
inline constexpr std::string_view kMenuCredits = "CREDITS";
