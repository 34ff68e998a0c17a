// The drawn box of cubes and quads, and the slab test against a box in an object's frame.
#include "engine/render/drawn_shape.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"

namespace eng {

std::optional<DrawnBox> drawnBox(const SceneObject& o) {
  const Visual& v = o.visual;
  if (v.kind == VisualKind::Cube) return DrawnBox{v.kind, {0, 0, 0}, v.cubeSize * kCubeHalfExtent};
  if (v.kind == VisualKind::Quad)
    return DrawnBox{v.kind, {0, 0, 0}, {std::fabs(v.size.x) * 0.5f, std::fabs(v.size.y) * 0.5f, 0}};
  return std::nullopt;
}

std::optional<float> rayEntersBox(const Ray& ray, Vec3 position, Quat rotation, Vec3 scale, Vec3 center,
                                  Vec3 halfExtents, float maxDistance) {
  // Into the box's frame: turned back and divided by the scale, so the distance stays in world units.
  auto fix = [](float v) { return std::fabs(v) < 1e-6f ? (v < 0 ? -1e-6f : 1e-6f) : v; };
  const Vec3 s{fix(scale.x), fix(scale.y), fix(scale.z)};
  const Quat qi = conjugate(rotation);
  Vec3 lo = rotate(qi, ray.origin - position), ld = rotate(qi, ray.direction);
  lo = {lo.x / s.x, lo.y / s.y, lo.z / s.z};
  ld = {ld.x / s.x, ld.y / s.y, ld.z / s.z};
  const float oc[3] = {lo.x, lo.y, lo.z}, dc[3] = {ld.x, ld.y, ld.z};
  const float c[3] = {center.x, center.y, center.z}, h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  float tmin = 0, tmax = maxDistance;
  for (int k = 0; k < 3; ++k) {
    const float lo_k = c[k] - h[k], hi_k = c[k] + h[k];
    if (std::fabs(dc[k]) < 1e-12f) {
      if (oc[k] < lo_k || oc[k] > hi_k) return std::nullopt;
      continue;
    }
    float t1 = (lo_k - oc[k]) / dc[k], t2 = (hi_k - oc[k]) / dc[k];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return std::nullopt;
  }
  return tmin;
}

}  // namespace eng
