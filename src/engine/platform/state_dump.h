// JSON snapshots of a running game for tests and bug reports.
#pragma once
#include <string>

namespace eng {

class Engine;

// {"frame", "sceneTime", "scene", "objects": [{name, path, active, visible, position, rotation,
//  scale, screen, text?, behaviours}], "statics": {"Class.member": value}}
std::string dumpState(const Engine& engine);
// The store as one flat JSON object.
std::string dumpStore(const Engine& engine);
// Slash path from the root object.
std::string objectPath(const class SceneObject& o);
// Writes text to a file; false on failure.
bool writeTextFile(const std::string& path, const std::string& text);

}  // namespace eng
