// The 27 cube templates under "AllCubes", found once at scene start so building and feeding never
// search the scene by name.
#pragma once
#include <array>
#include <string_view>

#include "engine/scene/engine.h"

inline constexpr int kTileTypes = 27;
inline constexpr std::string_view kCubeTemplatePrefix = "AllCubes/";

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
