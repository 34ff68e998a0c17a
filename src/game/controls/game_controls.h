// Puts the Game scene's controls in place: the easing and zoom on the stack, the four arrows, the
// swipe and tap dispatch, and the keyboard.
#pragma once

namespace eng {
class Engine;
}

// Needs "MainObject" and "Main Camera" to exist.
void placeGameControls(eng::Engine& e);

// Registers the shared rotation steps and the swipe state for state dumps.
void registerControlsStatics(eng::Engine& e);
