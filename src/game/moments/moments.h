// Puts the Game scene's moments in place: the match flights, the rolling score, the container
// gauge, the feed countdown and the result moments, with every object they animate made here, once.
#pragma once

namespace eng {
class Engine;
}

// Call at the end of the Game scene's set-up: needs "ScoreGUI", "Watch", "MainObject", the container
// backdrops and the in-game panels to exist.
void placeMoments(eng::Engine& e);
