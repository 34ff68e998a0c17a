// Clearing collects first and destroys after, so the objects' own destroy handlers cannot change
// which objects are cleared.
#include "game/startup/scene_flow.h"

#include <vector>

#include "engine/scene/engine.h"

void Del(eng::Engine& engine) {
  std::vector<eng::SceneObject*> all;
  engine.activeObjects(all);
  for (eng::SceneObject* o : all) {
    const std::string& n = o->name();
    if (n == "Soundtrack" || n == eng::kMainCameraName || n == "AdsManager") continue;
    engine.destroy(*o);
  }
}

void handOver(eng::Engine& engine, std::string_view scene) {
  engine.store().setString("Scene", scene);
  engine.openScene(scene_names::kLoading);
}
