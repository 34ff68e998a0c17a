// Puts the in-game menu in place in the Game scene: the pause button and the six panels with their
// buttons, taking GameLoop's panel labels onto the panels.
#pragma once

namespace eng {
class Engine;
}

// Call at the end of the Game scene's set-up: needs "Main Camera", "GameController" (with GameLoop
// and its panel labels) and "ScoreGUI" to exist.
void placeInGameMenu(eng::Engine& e);
