// The floor follows the stack's footprint: centred under its cubes, as wide as they spread, at the
// foot of the lowest one, so the contact shadow stays where the stack stands however it is turned.
#include "game/gameplay/stage_floor.h"

#include <algorithm>
#include <cmath>

namespace {

// Just under the lowest corner: a cube stands on the floor and never cuts through it, so wherever
// the two meet on the screen the cube is the nearer (the renderer relies on that to keep a still
// floor in its stage cache).
constexpr float kClearance = 0.01f;

// The lowest point of a cube's box as drawn (its cube size along its turned axes).
float lowestPoint(const eng::SceneObject& cube) {
  const eng::Mat4 m = cube.worldMatrix();
  const eng::Vec3 edge = cube.visual.cubeSize;
  return m.at(1, 3) - 0.5f * (std::fabs(m.at(1, 0)) * edge.x + std::fabs(m.at(1, 1)) * edge.y +
                              std::fabs(m.at(1, 2)) * edge.z);
}

}  // namespace

void StageFloor::place() {
  eng::SceneObject& floor = object();
  int count = 0;
  float low = 1e9f, sx = 0, sz = 0;
  if (stack)
    for (const eng::SceneObject* c : stack->children()) {
      if (!c->active() || !c->visible()) continue;
      const eng::Vec3 p = c->position();
      low = std::min(low, lowestPoint(*c));
      sx += p.x, sz += p.z;
      ++count;
    }
  const bool show = count > 0;
  if (!show) {
    if (floor.visible()) {
      floor.setVisible(false);
      engine().markChanged();
    }
    return;
  }
  const float cx = sx / float(count), cz = sz / float(count);
  float spread = 0;
  for (const eng::SceneObject* c : stack->children()) {
    if (!c->active() || !c->visible()) continue;
    const eng::Vec3 p = c->position();
    spread = std::max(spread, std::hypot(p.x - cx, p.z - cz));
  }
  // The shadow's dark middle covers the footprint and a little more, most of the disc;
  // no wider, since every pixel of the disc is blended.
  const float size = 2.0f * (spread + cubeReach) * 0.95f;
  const eng::Vec3 at{cx, low - kClearance, cz};
  const eng::Vec3 was = floor.position();
  const bool moved = std::fabs(was.x - at.x) + std::fabs(was.y - at.y) + std::fabs(was.z - at.z) > 1e-4f ||
                     std::fabs(floor.visual.size.x - size) > 1e-4f || !floor.visible();
  if (!moved) return;
  floor.setPosition(at);
  floor.visual.size = {size, size};
  floor.setVisible(true);
  engine().markChanged();
}
