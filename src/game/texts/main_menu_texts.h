// The main menu's localized table in the seven languages, credits included.
#pragma once

#include <string>
#include <vector>

// Entry numbers of the main-menu table, named after the label each one fills.
struct MainMenuEntry {
  enum : int {
    newGame = 0,
    resumeGame,
    options,
    credits,
    creditsText,
    creditsBack,
    optionsMusicOn,
    optionsMusicOff,
    optionsSoundsOn,
    optionsSoundsOff,
    optionsBack,
    newGameRUSure,
    newGameYes,
    newGameNo,
    difficultySelectDiff,
    difficultyEasy,
    difficultyNormal,
    difficultyHard,
    difficultyCancel,
    count
  };
};

// 19 entries x 7 languages = 133 strings, read with localizedText.
std::vector<std::string> mainMenuTexts();

// The credits label in one language (sanitized): programming heading, programmer; graphics
// heading, artist, programmer; three empty lines; the rights notice "(C) <maker>..." ending
// with the years. The maker is the build's developer name.
std::string creditsText(int language);
