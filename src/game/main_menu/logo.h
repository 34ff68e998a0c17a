// The game's mark on the title: the word drawn with depth (darker copies stepped back and down) and
// a trio of picture cubes beside it, all children of the title label so they follow its layout.
#pragma once

namespace eng {
class Engine;
class SceneObject;
}  // namespace eng

void placeLogo(eng::Engine& e, eng::SceneObject& title);
