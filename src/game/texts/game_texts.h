// The Game scene's localized table: the in-game menu and result panels in the seven languages.
#pragma once

#include <string>
#include <vector>

// Entry numbers of the Game scene's table, named after the label each one fills.
struct GameSceneEntry {
  enum : int {
    menu = 0,
    resumeGame,
    options,
    quitGame,
    quitRUSure,
    quitQuit,
    quitCancel,
    optionsMusicOn,
    optionsMusicOff,
    optionsSoundsOn,
    optionsSoundsOff,
    optionsBack,
    success,
    successNextLevel,
    successQuit,
    lastLevel,
    lastLevelQuit,
    failed,
    failedRetry,
    failedQuit,
    count
  };
};

// 20 entries x 7 languages = 140 strings, read with localizedText.
std::vector<std::string> gameSceneTexts();
