// The stage cache's choice of sprites: the screen's still pieces that nothing drawn in its turn
// would cover differently.
#include "engine/render/stage_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// Footprints grow by this many pixels, as the changed region's do, so rounding never lets two
// items that share a pixel look apart.
constexpr int kMargin = 2;
// World units a cube must keep off a sprite's plane to hide it: well above the depth buffer's step
// at the stage's distances, so a cube resting on the plane (its face in it) keeps the sprite live.
constexpr float kClearance = 1e-3f;

Vec3 xyz(const float* v) {
  return {v[0], v[1], v[2]};
}

}  // namespace

StageSprites::StageSprites() {
  chosen_.reserve(2048);
  cubeRects_.reserve(512);
  liveRects_.reserve(kKeptRects);
}

bool StageSprites::meetsLive(const PixelRect& r) const {
  if (!liveBox_.empty() && overlaps(r, liveBox_)) return true;
  for (const PixelRect& l : liveRects_)
    if (overlaps(r, l)) return true;
  return false;
}

void StageSprites::addLive(const PixelRect& r) {
  if (r.empty()) return;
  if (liveRects_.size() < kKeptRects) {
    liveRects_.push_back(r);
    return;
  }
  if (liveBox_.empty()) {
    liveBox_ = r;
    return;
  }
  liveBox_ = {std::min(liveBox_.x0, r.x0), std::min(liveBox_.y0, r.y0), std::max(liveBox_.x1, r.x1),
              std::max(liveBox_.y1, r.y1)};
}

bool StageSprites::hiddenByCubes(const FrameDraw& f, const SpriteInstance& s, const PixelRect& r) const {
  const Vec3 c = xyz(s.center);
  Vec3 n = cross(xyz(s.axisX), xyz(s.axisY));
  const float len = std::sqrt(dot(n, n));
  if (len <= 1e-12f) return false;
  n = n * (1.0f / len);
  const float eyeSide = dot(f.eye - c, n);
  if (std::fabs(eyeSide) <= kClearance) return false;
  const float sign = eyeSide > 0 ? 1.0f : -1.0f;
  for (size_t i = 0; i < f.cubes.size(); ++i) {
    if (!overlaps(r, cubeRects_[i])) continue;
    const CubeInstance& q = f.cubes[i];
    const float* rows[3] = {q.row0, q.row1, q.row2};
    for (int k = 0; k < 8; ++k) {
      const float l[3] = {(k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f};
      Vec3 p;
      float* w = &p.x;
      for (int a = 0; a < 3; ++a)
        w[a] = rows[a][0] * l[0] + rows[a][1] * l[1] + rows[a][2] * l[2] + rows[a][3];
      if (sign * dot(p - c, n) <= kClearance) return false;
    }
  }
  return true;
}

int StageSprites::choose(const FrameDraw& now, const FrameDraw& before) {
  chosen_.assign(now.sprites.size(), 0);
  const bool comparable =
      now.hasCamera && before.hasCamera && now.width == before.width && now.height == before.height &&
      now.sprites.size() == before.sprites.size() &&
      std::memcmp(now.viewProjection.m, before.viewProjection.m, sizeof now.viewProjection.m) == 0 &&
      std::memcmp(&now.eye, &before.eye, sizeof now.eye) == 0;
  if (!comparable || now.sprites.empty()) return 0;
  const PixelRect screen{0, 0, now.width, now.height};
  cubeRects_.resize(now.cubes.size());
  for (size_t i = 0; i < now.cubes.size(); ++i)
    if (!screenRect(now.cubes[i], now.viewProjection, now.width, now.height, kMargin, cubeRects_[i]))
      cubeRects_[i] = screen;
  liveRects_.clear();
  liveBox_ = {};
  int taken = 0;
  for (size_t i = 0; i < now.sprites.size(); ++i) {
    const SpriteInstance& s = now.sprites[i];
    PixelRect r;
    const bool bounded = screenRect(s, now.viewProjection, now.width, now.height, kMargin, r);
    if (!bounded) r = screen;
    const bool take = bounded && std::memcmp(&s, &before.sprites[i], sizeof s) == 0 && !meetsLive(r) &&
                      hiddenByCubes(now, s, r);
    if (take) {
      chosen_[i] = 1;
      ++taken;
    } else {
      addLive(r);
    }
  }
  return taken;
}

}  // namespace eng
