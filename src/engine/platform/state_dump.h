// JSON snapshots of a running game for tests and bug reports.
#pragma once
#include <string>

namespace eng {

class Engine;

// {"frame", "sceneTime", "scene", "screen", "objects": [{name, path, active, visible, position,
//  rotation, scale, screen, text?, font?, collider?, drawn?, behaviours}], "statics":
//  {"Class.member": value}, "overScene": {card, banner}, "audio": [{name, path, clip, loop}], "log": [line]}
// Every live object is listed, inactive ones with active false; collider and drawn are boxes in the
// object's own frame (centre and half-extents, before its scale).
std::string dumpState(const Engine& engine);
// The store as one flat JSON object.
std::string dumpStore(const Engine& engine);
// Slash path from the root object.
std::string objectPath(const class SceneObject& o);
// Writes text to a file; false on failure.
bool writeTextFile(const std::string& path, const std::string& text);

}  // namespace eng
