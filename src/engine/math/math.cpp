// Quaternion and matrix operations behind the value types.
#include <algorithm>

#include "engine/math/vec.h"

namespace eng {

Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 rotate(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * q.w + cross(u, t);
}

Quat conjugate(Quat q) {
  return {-q.x, -q.y, -q.z, q.w};
}

float dot(Quat a, Quat b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quat normalize(Quat q) {
  float l = std::sqrt(dot(q, q));
  if (l <= 0) return {};
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

Quat axisAngle(Vec3 axis, float degrees) {
  Vec3 n = normalize(axis);
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat euler(float xDeg, float yDeg, float zDeg) {
  return axisAngle({0, 1, 0}, yDeg) * axisAngle({1, 0, 0}, xDeg) * axisAngle({0, 0, 1}, zDeg);
}

Vec3 toEuler(Quat q) {
  q = normalize(q);
  // Matrix entries of R = Ry * Rx * Rz: m12 = -sin(x), (m02, m22) = cos(x) (sin(y), cos(y)),
  // (m10, m11) = cos(x) (sin(z), cos(z)).
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float m02 = 2 * (q.x * q.z + q.w * q.y);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float m10 = 2 * (q.x * q.y + q.w * q.z);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  // atan2 keeps x accurate next to +-90 degrees, where asin of the sine loses it.
  float cx = std::sqrt(m02 * m02 + m22 * m22);
  float x = std::atan2(-m12, cx);
  float y, z;
  // Below this cos(x) the entries' rounding outweighs what y and z can still be told apart by.
  if (cx > 5e-4f) {
    y = std::atan2(m02, m22);
    z = std::atan2(m10, m11);
  } else {
    float m01 = 2 * (q.x * q.y - q.w * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    y = 0;  // gimbal lock: y and z turn about the same axis, so z carries it all
    z = std::atan2(-m01, m00);
  }
  auto wrap = [](float rad) {
    float d = rad / kDegToRad;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0;
    return d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat nlerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  return normalize(r);
}

Quat slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float d = dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) return nlerp(a, b, t);
  float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return normalize(Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

float angleBetween(Quat a, Quat b) {
  // atan2 of the relative turn's sine and cosine of half the angle: acos of a dot product near 1
  // rounds every angle below about 0.03 degrees to 0 in float.
  Quat d = conjugate(normalize(a)) * normalize(b);
  float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return 2.0f * std::atan2(s, std::fabs(d.w)) / kDegToRad;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

Mat4 trs(Vec3 t, Quat q, Vec3 s) {
  Vec3 ax = rotate(q, {1, 0, 0}) * s.x, ay = rotate(q, {0, 1, 0}) * s.y, az = rotate(q, {0, 0, 1}) * s.z;
  Mat4 m;
  m.at(0, 0) = ax.x;
  m.at(1, 0) = ax.y;
  m.at(2, 0) = ax.z;
  m.at(0, 1) = ay.x;
  m.at(1, 1) = ay.y;
  m.at(2, 1) = ay.z;
  m.at(0, 2) = az.x;
  m.at(1, 2) = az.y;
  m.at(2, 2) = az.z;
  m.at(0, 3) = t.x;
  m.at(1, 3) = t.y;
  m.at(2, 3) = t.z;
  return m;
}

Mat4 inverseRigid(Vec3 t, Quat q) {
  Quat qi = conjugate(q);
  Vec3 ti = -rotate(qi, t);
  return trs(ti, qi, {1, 1, 1});
}

Vec4 transform(const Mat4& m, Vec4 v) {
  return {m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z + m.at(0, 3) * v.w,
          m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z + m.at(1, 3) * v.w,
          m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z + m.at(2, 3) * v.w,
          m.at(3, 0) * v.x + m.at(3, 1) * v.y + m.at(3, 2) * v.z + m.at(3, 3) * v.w};
}

}  // namespace eng
