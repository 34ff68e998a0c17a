// Small value types for 3D math: vectors, quaternions, 4x4 matrices, rays.
#pragma once
#include <cmath>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
};

constexpr Vec3 mul(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr float dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 normalize(Vec3 v) {
  float l = v.length();
  return l > 0 ? v / l : Vec3{};
}

// Unit quaternion (x, y, z, w). Rotations compose right to left: (a * b) applies b first.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Quat&) const = default;
};

Quat operator*(Quat a, Quat b);
Vec3 rotate(Quat q, Vec3 v);
Quat conjugate(Quat q);
Quat normalize(Quat q);
float dot(Quat a, Quat b);
Quat axisAngle(Vec3 axis, float degrees);

// Euler angles in degrees: z first, then x, then y, about the fixed axes (Ry * Rx * Rz).
Quat euler(float xDeg, float yDeg, float zDeg);
inline Quat euler(Vec3 d) {
  return euler(d.x, d.y, d.z);
}
// The inverse of euler(); angles in [0, 360).
Vec3 toEuler(Quat q);

// Normalised linear blend along the shorter arc; t clamped to 0..1.
Quat nlerp(Quat a, Quat b, float t);
// Spherical blend along the shorter arc; t clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
// Angle in degrees between two orientations (0..180).
float angleBetween(Quat a, Quat b);

// Column-major 4x4 matrix, as GLSL expects it.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
};
Mat4 operator*(const Mat4& a, const Mat4& b);
Mat4 trs(Vec3 t, Quat r, Vec3 s);
Mat4 inverseRigid(Vec3 t, Quat r);  // inverse of a translation + rotation
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};
Vec4 transform(const Mat4& m, Vec4 v);

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

}  // namespace eng
