// Tests of the rotation math: Euler angles (z, then x, then y about fixed axes), their inverse, and
// the two blends the stack controllers use.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/vec.h"

namespace {

using eng::Quat;
using eng::Vec3;

// Plain 3x3 rotation matrices written out by hand, independent of the quaternion code.
struct M3 {
  double m[3][3];
};
M3 mulM(const M3& a, const M3& b) {
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}
constexpr double kRad = 3.14159265358979323846 / 180.0;
M3 rotX(double d) {
  double c = std::cos(d * kRad), s = std::sin(d * kRad);
  return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
M3 rotY(double d) {
  double c = std::cos(d * kRad), s = std::sin(d * kRad);
  return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
M3 rotZ(double d) {
  double c = std::cos(d * kRad), s = std::sin(d * kRad);
  return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

void expectNear(Vec3 a, Vec3 b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// q and -q are the same rotation.
void expectSameRotation(Quat a, Quat b, const std::string& what) {
  EXPECT_NEAR(std::fabs(eng::dot(a, b)), 1.0f, 2e-6f) << what;
}

float length(Quat q) {
  return std::sqrt(eng::dot(q, q));
}

struct EulerCase {
  float x, y, z;
};

// The twelve stack orientations, plus single-axis, negative and wrapped angles.
const EulerCase kEulerCases[] = {
    {350, 135, 10},  {350, 135, 100}, {350, 135, 280}, {350, 225, 350}, {350, 225, 80},
    {350, 225, 260}, {10, 315, 350},  {10, 315, 80},   {10, 315, 260},  {10, 45, 10},
    {10, 45, 100},   {10, 45, 280},   {0, 0, 0},       {90, 0, 0},      {0, 90, 0},
    {0, 0, 90},      {70, 180, 45},   {-10, 135, 10},  {30, -60, 725},  {89.5f, 30, 20},
};

TEST(Euler, RotatesBasisVectorsAsRyRxRz) {
  for (const auto& c : kEulerCases) {
    const std::string what =
        "euler(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
    M3 r = mulM(rotY(c.y), mulM(rotX(c.x), rotZ(c.z)));
    Quat q = eng::euler(c.x, c.y, c.z);
    EXPECT_NEAR(length(q), 1.0f, 1e-6f) << what;
    const Vec3 basis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int col = 0; col < 3; ++col) {
      Vec3 want{static_cast<float>(r.m[0][col]), static_cast<float>(r.m[1][col]),
                static_cast<float>(r.m[2][col])};
      expectNear(eng::rotate(q, basis[col]), want, 2e-6f, what + " axis " + std::to_string(col));
    }
  }
}

TEST(Euler, HandComputedQuaternions) {
  const float h = std::sqrt(0.5f);
  struct Case {
    EulerCase e;
    Quat q;
  } cases[] = {
      {{90, 0, 0}, {h, 0, 0, h}},
      {{0, 90, 0}, {0, h, 0, h}},
      {{0, 0, 90}, {0, 0, h, h}},
      {{0, 180, 0}, {0, 1, 0, 0}},
      // y after x: Ry(90) * Rx(90).
      {{90, 90, 0}, {0.5f, 0.5f, -0.5f, 0.5f}},
      // z comes first: Rx(90) * Rz(90).
      {{90, 0, 90}, {0.5f, -0.5f, 0.5f, 0.5f}},
  };
  for (const auto& c : cases)
    expectSameRotation(eng::euler(c.e.x, c.e.y, c.e.z), c.q,
                       std::to_string(c.e.x) + " " + std::to_string(c.e.y) + " " + std::to_string(c.e.z));
}

TEST(Euler, LeftHandedYUpTurns) {
  // A quarter turn about y takes forward (+z) to the right (+x); about x it tips forward down.
  expectNear(eng::rotate(eng::euler(0, 90, 0), {0, 0, 1}), {1, 0, 0}, 1e-6f, "yaw");
  expectNear(eng::rotate(eng::euler(90, 0, 0), {0, 0, 1}), {0, -1, 0}, 1e-6f, "pitch");
  expectNear(eng::rotate(eng::euler(0, 0, 90), {1, 0, 0}), {0, 1, 0}, 1e-6f, "roll");
  // The camera pose of the layouts: turned 180 about y, it looks along -z and its right is -x.
  Quat cam = eng::euler(0, 180, 0);
  expectNear(eng::rotate(cam, {0, 0, 1}), {0, 0, -1}, 1e-6f, "camera forward");
  expectNear(eng::rotate(cam, {1, 0, 0}), {-1, 0, 0}, 1e-6f, "camera right");
}

TEST(ToEuler, RoundTripsToTheSameAngles) {
  // Inside -90 < x < 90 the angles are unique, so they must come back as given (in [0, 360)).
  for (const auto& c : kEulerCases) {
    if (std::fabs(std::remainder(c.x, 360.0f)) >= 89.0f) continue;
    Vec3 e = eng::toEuler(eng::euler(c.x, c.y, c.z));
    auto wrap = [](float d) {
      d = std::fmod(d, 360.0f);
      return d < 0 ? d + 360.0f : d;
    };
    const std::string what = std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z);
    EXPECT_NEAR(e.x, wrap(c.x), 2e-3f) << what;
    EXPECT_NEAR(e.y, wrap(c.y), 2e-3f) << what;
    EXPECT_NEAR(e.z, wrap(c.z), 2e-3f) << what;
    EXPECT_GE(e.x, 0.0f);
    EXPECT_LT(e.x, 360.0f);
  }
}

TEST(ToEuler, RoundTripsToTheSameRotationEverywhere) {
  // Near and at gimbal lock, and past 90 degrees of x, other angles name the same rotation.
  const EulerCase cases[] = {{89.5f, 30, 20}, {89.9f, 200, 10}, {90, 0, 45},   {-90, 40, 10},
                             {270, 10, 10},   {170, 20, 30},    {100, 300, 5}, {89.0f, 135, 280},
                             {88.0f, 45, 10}, {-89.7f, 225, 80}};
  for (const auto& c : cases) {
    Quat q = eng::euler(c.x, c.y, c.z);
    Quat back = eng::euler(eng::toEuler(q));
    EXPECT_LT(eng::angleBetween(q, back), 0.05f)
        << c.x << " " << c.y << " " << c.z << " came back as " << eng::toEuler(q).x << " "
        << eng::toEuler(q).y << " " << eng::toEuler(q).z;
  }
}

enum class Blend { Nlerp, Slerp };
Quat blend(Blend b, Quat a, Quat q, float t) {
  return b == Blend::Nlerp ? eng::nlerp(a, q, t) : eng::slerp(a, q, t);
}

class BlendTest : public ::testing::TestWithParam<Blend> {};

TEST_P(BlendTest, EndsAndClampedFactors) {
  Quat a = eng::euler(10, 45, 10), b = eng::euler(350, 135, 100);
  struct Case {
    float t;
    Quat want;
  } cases[] = {{0, a}, {1, b}, {-1, a}, {2, b}, {-1e9f, a}, {1e9f, b}};
  for (const auto& c : cases) {
    Quat r = blend(GetParam(), a, b, c.t);
    expectSameRotation(r, c.want, "t = " + std::to_string(c.t));
    EXPECT_NEAR(length(r), 1.0f, 1e-6f);
  }
}

TEST_P(BlendTest, TakesTheShorterArc) {
  Quat a{};
  // 200 degrees one way is 160 the other: halfway is -80 degrees about y.
  for (Quat b : {eng::euler(0, 200, 0), eng::euler(0, 90, 0), eng::euler(10, 45, 10)}) {
    Quat negB{-b.x, -b.y, -b.z, -b.w};
    Quat viaB = blend(GetParam(), a, b, 0.5f), viaNegB = blend(GetParam(), a, negB, 0.5f);
    expectSameRotation(viaB, viaNegB, "q and -q");
    EXPECT_NEAR(eng::angleBetween(a, viaB), eng::angleBetween(a, b) * 0.5f, 0.01f);
  }
  expectNear(eng::rotate(blend(GetParam(), a, eng::euler(0, 200, 0), 0.5f), {0, 0, 1}),
             {std::sin(-80 * eng::kDegToRad), 0, std::cos(-80 * eng::kDegToRad)}, 1e-5f, "halfway");
}

TEST_P(BlendTest, NormalisesEvenFromDriftedInputs) {
  Quat a = eng::euler(350, 225, 80), b = eng::euler(10, 315, 260);
  Quat a2{a.x * 1.01f, a.y * 1.01f, a.z * 1.01f, a.w * 1.01f};
  Quat b2{b.x * 0.98f, b.y * 0.98f, b.z * 0.98f, b.w * 0.98f};
  for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
    EXPECT_NEAR(length(blend(GetParam(), a, b, t)), 1.0f, 1e-6f) << t;
    EXPECT_NEAR(length(blend(GetParam(), a2, b2, t)), 1.0f, 1e-6f) << t;
  }
}

TEST_P(BlendTest, RepeatedEasingConverges) {
  // The per-frame easing blends the current pose towards the target by a small factor each frame.
  Quat cur = eng::euler(10, 45, 10), target = eng::euler(350, 135, 280);
  for (int i = 0; i < 600; ++i) cur = blend(GetParam(), cur, target, 3.0f / 60.0f);
  EXPECT_LT(eng::angleBetween(cur, target), 0.01f);
  EXPECT_NEAR(length(cur), 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Both, BlendTest, ::testing::Values(Blend::Nlerp, Blend::Slerp),
                         [](const auto& info) { return info.param == Blend::Nlerp ? "Nlerp" : "Slerp"; });

TEST(Slerp, KeepsConstantAngularSpeed) {
  Quat a = eng::euler(0, 0, 0), b = eng::euler(0, 120, 0);
  for (float t : {0.1f, 0.25f, 0.5f, 0.75f})
    EXPECT_NEAR(eng::angleBetween(a, eng::slerp(a, b, t)), 120 * t, 0.01f) << t;
  // Nearly equal inputs still blend smoothly.
  Quat c = eng::euler(0, 0.5f, 0);
  EXPECT_NEAR(eng::angleBetween(a, eng::slerp(a, c, 0.5f)), 0.25f, 0.01f);
}

TEST(AngleBetween, MeasuresSmallAndLargeTurns) {
  struct Case {
    Quat a, b;
    float degrees;
  } cases[] = {
      {eng::euler(0, 0, 0), eng::euler(0, 0.01f, 0), 0.01f},
      {eng::euler(0, 0, 0), eng::euler(0.05f, 0, 0), 0.05f},
      {eng::euler(10, 45, 10), eng::euler(10, 45, 10), 0},
      {eng::euler(0, 0, 0), eng::euler(0, 90, 0), 90},
      {eng::euler(0, 0, 0), eng::euler(0, 200, 0), 160},  // the shorter way round
      {eng::euler(0, 0, 0), eng::euler(180, 0, 0), 180},
      {eng::euler(10, 45, 10), eng::euler(10, 135, 10), 90},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(eng::angleBetween(c.a, c.b), c.degrees, 2e-4f + c.degrees * 1e-5f) << c.degrees;
    Quat negB{-c.b.x, -c.b.y, -c.b.z, -c.b.w};
    EXPECT_NEAR(eng::angleBetween(c.a, negB), c.degrees, 2e-4f + c.degrees * 1e-5f) << c.degrees;
  }
}

}  // namespace
