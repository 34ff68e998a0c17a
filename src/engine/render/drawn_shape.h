// What the renderer fills for an object's visual, as a box in the object's own frame.
#pragma once
#include <optional>

#include "engine/math/vec.h"
#include "engine/scene/components.h"

namespace eng {

class SceneObject;

// Cubes are drawn from a cube of this half-size, stretched by the visual's cubeSize, before the
// object's scale.
inline constexpr float kCubeHalfExtent = 0.5f;

// The drawn box, centred on the object's origin, before its scale: a cube fills
// ±kCubeHalfExtent × cubeSize, a quad its size in x and y and nothing in z. Tests and the state dump compare
// it with the collision box; whatever the renderer draws for a visual, this says the same.
struct DrawnBox {
  VisualKind kind = VisualKind::None;
  Vec3 center;
  Vec3 halfExtents;
};

// Empty for objects that draw no cube or quad; the active and visible flags are not looked at.
std::optional<DrawnBox> drawnBox(const SceneObject& o);

// Where a ray enters a box given in an object's own frame (centre and half-extents, before the
// object's world scale), as a distance in world units from the ray's origin; empty when it misses
// or the entry lies beyond maxDistance. A ray starting inside the box enters it at 0.
std::optional<float> rayEntersBox(const Ray& ray, Vec3 position, Quat rotation, Vec3 scale, Vec3 center,
                                  Vec3 halfExtents, float maxDistance);

}  // namespace eng
