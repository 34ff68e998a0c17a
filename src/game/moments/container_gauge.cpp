// The sockets stand a little behind the rest points of the places (in landscape x = 9.8 x aspect /
// 4:3 at z = -12), scaled by depth so they sit right behind the cubes on every screen shape.
#include "game/moments/container_gauge.h"

#include <cmath>

#include "game/gameplay/container_places.h"
#include "game/gameplay/game_loop.h"
#include "game/gameplay/slot.h"
#include "game/states.h"

namespace {
constexpr float kRestX = 9.8f, kCubeZ = -12.0f, kSocketZ = -12.6f;

eng::Color mix(eng::Color a, eng::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void ContainerGauge::onSceneStart() {
  for (int i = 0; i < 2; ++i)
    if (eng::SceneObject* b = backdrops[i].get()) backdropBase_[i] = b->visual.tint;
  warning_ = false;
  place();
}

void ContainerGauge::place() {
  eng::Engine& e = engine();
  placedAspect_ = e.screen().aspect();
  const float a = placedAspect_ / 1.3333f;
  float camZ = 3;
  if (eng::SceneObject* cam = e.mainCamera()) camZ = cam->position().z;
  const float depthRatio = (camZ - kSocketZ) / (camZ - kCubeZ);
  const ContainerPlaces places(e.screen());
  for (int k = 0; k < 10; ++k) {
    eng::SceneObject* s = sockets[static_cast<size_t>(k)].get();
    if (!s) continue;
    if (places.rows()) {
      // Upright the places are rows under the stack: pushed back along the line of sight from the
      // camera, so each socket still shows right behind its resting cube.
      const eng::SceneObject* cam = e.mainCamera();
      const eng::Vec3 eye = cam ? cam->position() : eng::Vec3{0, ContainerPlaces::kCameraY, camZ};
      const eng::Vec3 r = places.rest(k);
      const float t = (eye.z - kSocketZ) / (eye.z - r.z);
      s->setPosition({eye.x + (r.x - eye.x) * t, eye.y + (r.y - eye.y) * t, kSocketZ});
      continue;
    }
    const float side = k < 5 ? 1.0f : -1.0f;
    const float y = 6.0f - 1.8f * static_cast<float>(k % 5);
    s->setPosition({side * kRestX * a * depthRatio, 2.4f + (y - 2.4f) * depthRatio, kSocketZ});
  }
  e.markChanged();
}

int ContainerGauge::freePlaces() const {
  int n = 0;
  for (const eng::Ref& r : Slot::slots) {
    const eng::SceneObject* c = r.get();
    n += (!c || c->destroying()) ? 1 : 0;
  }
  return n;
}

void ContainerGauge::onFrame() {
  eng::Engine& e = engine();
  if (e.screen().aspect() != placedAspect_) place();
  const bool play = GameLoop::gameState == kGameplay;
  const int free = freePlaces();
  const bool warn = play && free <= kWarnAtFree;
  if (!warn && !warning_) return;
  // Two pulses a second while warning; one last frame puts everything back when it ends.
  const float beat = warn ? 0.5f + 0.5f * std::sin(e.time().sceneTime * 4.0f * 3.14159265f) : 0.0f;
  for (size_t k = 0; k < sockets.size(); ++k)
    if (eng::SceneObject* s = sockets[k].get()) s->visual.tint = mix(socketTint, warnTint, warn ? beat : 0);
  for (int i = 0; i < 2; ++i)
    if (eng::SceneObject* b = backdrops[i].get())
      b->visual.tint = mix(backdropBase_[i], {0.9f, 0.25f, 0.2f, 0.32f}, warn ? beat : 0);
  warning_ = warn;
  e.markChanged();
}
