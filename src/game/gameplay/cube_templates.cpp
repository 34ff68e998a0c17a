// Finds the cube templates once and answers for them by tile type or by path.
#include "game/gameplay/cube_templates.h"

#include <string>

void CubeTemplates::findAll(const eng::Engine& engine) {
  for (int t = 1; t <= kTileTypes; ++t)
    refs_[static_cast<size_t>(t - 1)] =
        engine.find(std::string(kCubeTemplatePrefix) + "Tile" + std::to_string(t));
}

eng::SceneObject* CubeTemplates::byTileType(int t) const {
  return t >= 1 && t <= kTileTypes ? refs_[static_cast<size_t>(t - 1)].get() : nullptr;
}

eng::SceneObject* CubeTemplates::byPath(const eng::Engine& engine, std::string_view path) const {
  if (path.substr(0, kCubeTemplatePrefix.size()) == kCubeTemplatePrefix) {
    std::string_view name = path.substr(kCubeTemplatePrefix.size());
    for (const eng::Ref& r : refs_)
      if (eng::SceneObject* o = r.get(); o && o->name() == name) return o;
  }
  return engine.find(path);
}

void fitForContainer(eng::SceneObject& cube) {
  cube.visual.cubeSize = {kContainerCubeEdge, kContainerCubeEdge, kContainerCubeEdge};
  if (cube.collider) cube.collider->size = cube.visual.cubeSize;
}
