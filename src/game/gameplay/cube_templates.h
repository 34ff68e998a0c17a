// The 27 cube templates under "AllCubes", found once at scene start so building and feeding never
// search the scene by name.
#pragma once
#include <array>
#include <string_view>

#include "engine/scene/engine.h"

inline constexpr int kTileTypes = 27;
inline constexpr std::string_view kCubeTemplatePrefix = "AllCubes/";
// The edge of a cube as drawn and as picked, in a grid cell of 2: a thin seam between neighbours,
// so the stack reads as one solid and every cube is a wide target for a finger.
inline constexpr float kCubeEdge = 1.9f;
// A container cube's edge, drawn and picked: five places stand 1.8 apart, so even a selected cube
// pulsing at full size keeps clear of its neighbours and of the HUD's top corners.
inline constexpr float kContainerCubeEdge = 1.4f;

// Gives a cube fed into a container its container size, as drawn and as picked.
void fitForContainer(eng::SceneObject& cube);

class CubeTemplates {
 public:
  // Finds "AllCubes/Tile1" .. "AllCubes/Tile27"; missing ones stay empty.
  void findAll(const eng::Engine& engine);
  // The template of tile type t (1..27), or null.
  eng::SceneObject* byTileType(int t) const;
  // The template at `path` ("AllCubes/" + template name), the same object engine.find(path) gives;
  // a path that is not one of the 27 falls back to engine.find.
  eng::SceneObject* byPath(const eng::Engine& engine, std::string_view path) const;

 private:
  std::array<eng::Ref, kTileTypes> refs_{};
};
