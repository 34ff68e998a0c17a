// Exact distance functions for the polygon-based shapes and colour helpers.
#include "game/assets/sdf.h"

namespace assets::sdf {

// Tracks the smallest squared distance to an edge, so one square root at the end suffices, and
// flips the sign at each edge crossed by a horizontal ray from p.
float polygon(V2 p, const V2* v, int n) {
  float d = dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    const V2 e = v[j] - v[i], w = p - v[i];
    // Consecutive vertices must differ, or dot(e, e) is zero.
    const V2 b = w - e * clamp01(dot(w, e) / dot(e, e));
    d = std::min(d, dot(b, b));
    // The half-open test on y keeps a vertex shared by two edges from counting as two crossings.
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float regular(V2 p, int n, float r, float startDeg) {
  V2 v[16];
  // v holds 16 vertices, so a larger n is drawn as a 16-gon.
  n = std::min(n, 16);
  for (int i = 0; i < n; ++i) {
    const float a = (startDeg + 360.0f * float(i) / float(n)) * kPi / 180.0f;
    v[i] = {r * std::cos(a), r * std::sin(a)};
  }
  return polygon(p, v, n);
}

float star(V2 p, int n, float outer, float inner) {
  V2 v[32];
  n = std::min(n, 16);
  for (int i = 0; i < 2 * n; ++i) {
    // Tips and notches alternate every 180 / n degrees: 90, 126, 162 for n = 5.
    const float a = (90.0f + 180.0f * float(i) / float(n)) * kPi / 180.0f;
    const float r = (i % 2 == 0) ? outer : inner;
    v[i] = {r * std::cos(a), r * std::sin(a)};
  }
  return polygon(p, v, 2 * n);
}

float arc(V2 p, V2 c, float R, float a0Deg, float a1Deg, float w) {
  const V2 q = p - c;
  float a = std::atan2(q.y, q.x) * 180.0f / kPi;
  // Bring the angle into [a0, a0 + 360).
  while (a < a0Deg) a += 360.0f;
  while (a >= a0Deg + 360.0f) a -= 360.0f;
  if (a <= a1Deg) return std::fabs(length(q) - R) - w;
  const float e0 = a0Deg * kPi / 180.0f, e1 = a1Deg * kPi / 180.0f;
  const V2 p0 = V2{std::cos(e0), std::sin(e0)} * R, p1 = V2{std::cos(e1), std::sin(e1)} * R;
  // Past the sweep the nearer end point decides, which rounds the caps.
  return std::min(length(q - p0), length(q - p1)) - w;
}

Colour over(Colour dst, Colour src) {
  const float a = src.a + dst.a * (1.0f - src.a);
  // Two fully transparent colours would otherwise divide by zero.
  if (a <= 0.0f) return {0, 0, 0, 0};
  auto ch = [&](float s, float d) { return (s * src.a + d * dst.a * (1.0f - src.a)) / a; };
  return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

eng::Rgba toRgba(Colour c) {
  // Clamping makes highlights above 1 saturate instead of wrapping in the cast; 0.5 becomes 128.
  auto q = [](float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Colour fromRgba(eng::Rgba c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

}  // namespace assets::sdf
