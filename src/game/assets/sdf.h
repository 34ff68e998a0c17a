// Small 2D signed-distance toolkit the generated pictures are drawn with (negative inside).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/image.h"

namespace assets::sdf {

struct V2 {
  float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) {
  return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float s) {
  return {a.x * s, a.y * s};
}
inline float dot(V2 a, V2 b) {
  return a.x * b.x + a.y * b.y;
}
inline float length(V2 a) {
  return std::sqrt(dot(a, a));
}
inline V2 absv(V2 a) {
  return {std::fabs(a.x), std::fabs(a.y)};
}

constexpr float kPi = 3.14159265358979f;

inline float clamp01(float v) {
  return std::min(1.0f, std::max(0.0f, v));
}
inline float smoothstep(float e0, float e1, float x) {
  const float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}
inline float mix(float a, float b, float t) {
  return a + (b - a) * t;
}

// Rotates p by deg degrees counter-clockwise; to rotate a shape by deg, evaluate it at rotate(p, -deg).
inline V2 rotate(V2 p, float deg) {
  const float a = deg * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

inline float circle(V2 p, float r) {
  return length(p) - r;
}
inline float box(V2 p, V2 half) {
  const V2 d = absv(p) - half;
  const V2 o{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
  return length(o) + std::min(std::max(d.x, d.y), 0.0f);
}
inline float roundBox(V2 p, V2 half, float r) {
  return box(p, {half.x - r, half.y - r}) - r;
}
// Distance to the segment a-b minus r: a capsule.
inline float capsule(V2 p, V2 a, V2 b, float r) {
  const V2 pa = p - a, ba = b - a;
  const float h = clamp01(dot(pa, ba) / dot(ba, ba));
  return length(pa - ba * h) - r;
}
// Exact distance to a simple polygon given by n vertices in either winding.
float polygon(V2 p, const V2* v, int n);
// Regular n-gon with circumradius r, one vertex at angle startDeg.
float regular(V2 p, int n, float r, float startDeg);
// Star of n points, outer and inner radii, first point straight up.
float star(V2 p, int n, float outer, float inner);
// Ring segment of radius R and half-thickness w around c, from angle a0 to a1 (degrees, a0 < a1).
float arc(V2 p, V2 c, float R, float a0Deg, float a1Deg, float w);
// Ellipse of radii r (approximate distance; exact on the axes, good enough for anti-aliasing).
inline float ellipse(V2 p, V2 r) {
  const float k = length({p.x / r.x, p.y / r.y});
  return (k - 1.0f) * std::min(r.x, r.y);
}
inline float unite(float a, float b) {
  return std::min(a, b);
}
inline float subtract(float a, float b) {
  return std::max(a, -b);
}
inline float intersect(float a, float b) {
  return std::max(a, b);
}
inline float smoothUnite(float a, float b, float k) {
  const float h = clamp01(0.5f + 0.5f * (b - a) / k);
  return mix(b, a, h) - k * h * (1.0f - h);
}

// Floating-point colour, straight alpha, channels 0..1.
struct Colour {
  float r = 0, g = 0, b = 0, a = 1;
};
inline Colour rgb(uint32_t hex, float a = 1.0f) {
  return {float((hex >> 16) & 255) / 255.0f, float((hex >> 8) & 255) / 255.0f, float(hex & 255) / 255.0f, a};
}
inline Colour scale(Colour c, float s) {
  return {c.r * s, c.g * s, c.b * s, c.a};
}
inline Colour lerp(Colour a, Colour b, float t) {
  return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}
// Straight-alpha source-over.
Colour over(Colour dst, Colour src);
eng::Rgba toRgba(Colour c);
Colour fromRgba(eng::Rgba c);

// Coverage of a shape at distance d for a pixel of size px (linear ramp one pixel wide).
inline float cover(float d, float px) {
  return clamp01(0.5f - d / px);
}

// Maps a pixel to shape space: the picture spans [-aspect, aspect] x [-1, 1], y up.
struct Frame {
  int w, h;
  float px;  // size of one pixel in shape units
  V2 at(int x, int y) const { return {((x + 0.5f) - w * 0.5f) * px, (h * 0.5f - (y + 0.5f)) * px}; }
};
inline Frame frameOf(int w, int h) {
  return {w, h, 2.0f / float(h)};
}

}  // namespace assets::sdf
