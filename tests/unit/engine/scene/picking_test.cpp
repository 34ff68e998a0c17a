// Tests of picking: rays from the camera, the nearest box, turned and scaled boxes, layers, range,
// and agreement between where a point is drawn and where a ray through that pixel goes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/services/random.h"
#include "tests/support/engine_probe.h"

namespace {

using eng::Vec2;
using eng::Vec3;

class Picking : public ::testing::Test {
 protected:
  Picking() { cam = &probe::addCamera(e); }
  Vec2 screenOf(Vec3 w) {
    auto p = e.worldToScreen(w);
    EXPECT_TRUE(p.has_value());
    return p.value_or(Vec2{-1, -1});
  }
  eng::SceneObject* pickAt(Vec3 w, float maxDistance = 1e9f, uint32_t mask = eng::kDefaultPickMask) {
    return e.pick(screenOf(w), maxDistance, mask);
  }
  eng::Engine e;
  eng::SceneObject* cam = nullptr;
};

TEST_F(Picking, CentreOfTheScreenLooksAlongMinusZ) {
  Vec2 centre = screenOf({0, 0, -5});
  EXPECT_NEAR(centre.x, 640, 1e-3f);
  EXPECT_NEAR(centre.y, 360, 1e-3f);
  // Screen-right is world -x for this camera; pixels count up from the bottom.
  EXPECT_GT(screenOf({-1, 0, -5}).x, 640);
  EXPECT_GT(screenOf({0, 1, -5}).y, 360);
  auto ray = e.screenRay({640, 360});
  ASSERT_TRUE(ray);
  EXPECT_NEAR(ray->direction.z, -1, 1e-6f);
  EXPECT_NEAR(ray->origin.z, 3, 1e-6f);
  // A 60 degree vertical field of view: the top edge is 30 degrees up.
  auto top = e.screenRay({640, 720});
  EXPECT_NEAR(std::atan2(top->direction.y, -top->direction.z) / eng::kDegToRad, 30, 1e-3f);
}

TEST_F(Picking, NearestBoxWinsAndIgnoredOnesAreSkipped) {
  // Made far first, so creation order cannot be what decides.
  auto& far = e.create("Far").at(0, 0, -8).box();              // front face 10.5 away
  auto& mid = e.create("Mid").at(0.3f, 0, -6).box({2, 2, 2});  // 8 away
  auto& nearBox = e.create("Near").at(0, 0, -5).box();         // 7.5 away
  auto ray = e.screenRay(screenOf({0, 0, -5}));
  ASSERT_TRUE(ray);
  eng::RayHit hit;
  ASSERT_TRUE(e.raycast(*ray, 100, eng::kAllLayers, &hit));
  EXPECT_EQ(hit.object, &nearBox);
  EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, -4.5f, 1e-4f);

  nearBox.setActive(false);
  EXPECT_EQ(pickAt({0, 0, -5}), &mid) << "inactive objects are not picked";
  mid.collider->enabled = false;
  EXPECT_EQ(pickAt({0, 0, -5}), &far) << "disabled colliders are not picked";
  auto& parent = e.create("Parent");
  far.setParent(&parent);
  parent.setActive(false);
  EXPECT_EQ(pickAt({0, 0, -5}), nullptr) << "an inactive parent hides its children";
  parent.setActive(true);
  mid.collider.reset();
  EXPECT_EQ(pickAt({0, 0, -5}), &far) << "objects without a collider are not picked";
}

TEST_F(Picking, TurnedAndScaledBoxes) {
  struct Case {
    const char* name;
    Vec3 size, euler, scale, aim;
    bool hit;
  } cases[] = {
      {"bar along x", {4, 0.2f, 0.2f}, {0, 0, 0}, {1, 1, 1}, {1.5f, 0, -5}, true},
      {"bar along x, aimed up", {4, 0.2f, 0.2f}, {0, 0, 0}, {1, 1, 1}, {0, 1.5f, -5}, false},
      {"bar turned upright", {4, 0.2f, 0.2f}, {0, 0, 90}, {1, 1, 1}, {1.5f, 0, -5}, false},
      {"bar turned upright, aimed up", {4, 0.2f, 0.2f}, {0, 0, 90}, {1, 1, 1}, {0, 1.5f, -5}, true},
      {"cube stretched in x", {1, 1, 1}, {0, 0, 0}, {3, 1, 1}, {1.2f, 0, -5}, true},
      {"cube stretched in x, aimed up", {1, 1, 1}, {0, 0, 0}, {3, 1, 1}, {0, 0.8f, -5}, false},
      {"mirrored like a label", {1, 1, 1}, {0, 0, 0}, {-3, 1, 1}, {1.2f, 0, -5}, true},
      {"cube", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0.65f, 0, -5}, false},
      {"cube turned 45 about y", {1, 1, 1}, {0, 45, 0}, {1, 1, 1}, {0.65f, 0, -5}, true},
      {"flat in z", {1, 1, 0}, {0, 0, 0}, {1, 1, 1}, {0.2f, 0.2f, -5}, true},
  };
  for (const auto& c : cases) {
    eng::Engine local;
    probe::addCamera(local);
    auto& box = local.create("Box").at(0, 0, -5).box(c.size);
    box.setEuler(c.euler);
    box.setLocalScale(c.scale);
    auto p = local.worldToScreen(c.aim);
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(local.pick(*p) == &box, c.hit) << c.name;
  }
}

TEST_F(Picking, ChildOfATurnedScaledParent) {
  auto& parent = e.create("MainObject").at(0, 0, -5).turned(0, 0, 90).scaled(2);
  auto& child = e.create("Cube", &parent).at(1, 0, 0).box({0.5f, 0.5f, 0.5f});
  // World: the child sits at (0, 2, -5) and is one unit wide.
  EXPECT_NEAR(child.position().y, 2, 1e-5f);
  EXPECT_EQ(pickAt({0, 2.4f, -5}), &child);
  EXPECT_EQ(pickAt({0.4f, 2, -5}), &child);
  EXPECT_EQ(pickAt({2, 0, -5}), nullptr);
  EXPECT_EQ(pickAt({0, 2.7f, -5}), nullptr);
}

TEST_F(Picking, LayerMasks) {
  struct Case {
    int layer;
    uint32_t mask;
    bool hit;
  } cases[] = {
      {0, eng::kDefaultPickMask, true},
      {2, eng::kDefaultPickMask, false},
      {2, eng::kAllLayers, true},
      {9, eng::kDefaultPickMask, true},
      {9, 512, true},
      {0, 512, false},
      {10, 512, false},
      {10, 1024, true},
      {31, eng::kDefaultPickMask, true},
      {5, 0, false},
  };
  auto& box = e.create("Box").at(0, 0, -5).box();
  for (const auto& c : cases) {
    box.setLayer(c.layer);
    EXPECT_EQ(pickAt({0, 0, -5}, 100, c.mask) == &box, c.hit) << "layer " << c.layer << " mask " << c.mask;
  }
  // A box on layer 9 in front of one on layer 0: mask 512 sees only the first, the default both.
  auto& back = e.create("Back").at(0, 0, -9).box();
  box.setLayer(9);
  back.setLayer(0);
  EXPECT_EQ(pickAt({0, 0, -5}, 100, 512), &box);
  box.setLayer(2);
  EXPECT_EQ(pickAt({0, 0, -5}, 100), &back) << "the ignored layer lets the ray through";
}

TEST_F(Picking, MaxDistance) {
  auto& box = e.create("Box").at(0, 0, -5).box();  // front face 7.5 away
  EXPECT_EQ(pickAt({0, 0, -5}, 7.4f), nullptr);
  EXPECT_EQ(pickAt({0, 0, -5}, 7.6f), &box);
  box.setPosition({0, 0, -200});
  EXPECT_EQ(pickAt({0, 0, -5}, 100), nullptr);
  EXPECT_EQ(pickAt({0, 0, -5}), &box);
}

TEST_F(Picking, BoxesBehindTheCameraAreNotHit) {
  e.create("Behind").at(0, 0, 10).box();
  EXPECT_EQ(e.pick({640, 360}), nullptr);
}

TEST_F(Picking, ProjectedPointsCastBackOntoThemselves) {
  struct Case {
    int width, height;
    Vec3 camPos, camEuler;
  } cases[] = {
      {1280, 720, {0, 0, 3}, {0, 180, 0}},
      {800, 600, {0, 0, 3}, {0, 180, 0}},
      {720, 1280, {1, 2, 4}, {10, 170, 0}},
      {1024, 768, {-2, 0.5f, 6}, {-8, 195, 3}},
  };
  const Vec3 points[] = {{0, 0, -4.99f}, {1.5f, 0.7f, -4.99f}, {-2, -1.2f, -4.99f}, {3, 1.5f, -4.99f}};
  for (const auto& c : cases) {
    eng::Engine local;
    local.screen().width = c.width;
    local.screen().height = c.height;
    auto& camera = probe::addCamera(local);
    camera.setPosition(c.camPos);
    camera.setEuler(c.camEuler);
    // A wall whose front face is at z = -4.99.
    local.create("Wall").at(0, 0, -5).box({60, 60, 0.02f});
    for (Vec3 w : points) {
      auto p = local.worldToScreen(w);
      ASSERT_TRUE(p);
      if (p->x < 0 || p->y < 0 || p->x > c.width || p->y > c.height) continue;
      auto ray = local.screenRay(*p);
      ASSERT_TRUE(ray);
      eng::RayHit hit;
      ASSERT_TRUE(local.raycast(*ray, 1000, eng::kAllLayers, &hit));
      EXPECT_NEAR(hit.point.x, w.x, 2e-3f) << c.width << "x" << c.height;
      EXPECT_NEAR(hit.point.y, w.y, 2e-3f) << c.width << "x" << c.height;
      EXPECT_NEAR(hit.point.z, w.z, 2e-3f) << c.width << "x" << c.height;
    }
  }
}

TEST_F(Picking, NoScreenPointBehindTheCamera) {
  EXPECT_TRUE(e.worldToScreen({0, 0, 0}).has_value()) << "depth 0 is in view";
  EXPECT_FALSE(e.worldToScreen({0, 0, 30}).has_value()) << "depth 30 is behind the camera";
  EXPECT_FALSE(e.worldToScreen({0, 0, 3}).has_value()) << "the camera's own plane";
  EXPECT_FALSE(e.worldToScreen({5, 1, 4}).has_value());
}

// An independent nearest-hit search through each object's public world pose.
eng::SceneObject* bruteForceHit(eng::Engine& e, const eng::Ray& ray, float maxDistance, float* distance) {
  eng::SceneObject* best = nullptr;
  float bestT = maxDistance;
  e.forEachObject([&](eng::SceneObject& o) {
    if (!o.collider || !o.collider->enabled || !o.active() || o.layer() == eng::kIgnorePickingLayer) return;
    eng::Quat inv = eng::conjugate(o.rotation());
    Vec3 s = o.lossyScale();
    Vec3 lo = eng::rotate(inv, ray.origin - o.position()), ld = eng::rotate(inv, ray.direction);
    float tNear = 0, tFar = bestT;
    const float org[3] = {lo.x / s.x, lo.y / s.y, lo.z / s.z}, dir[3] = {ld.x / s.x, ld.y / s.y, ld.z / s.z};
    const float c[3] = {o.collider->center.x, o.collider->center.y, o.collider->center.z};
    const float h[3] = {o.collider->size.x / 2, o.collider->size.y / 2, o.collider->size.z / 2};
    for (int k = 0; k < 3; ++k) {
      float a = (c[k] - h[k] - org[k]) / dir[k], b = (c[k] + h[k] - org[k]) / dir[k];
      tNear = std::max(tNear, std::min(a, b));
      tFar = std::min(tFar, std::max(a, b));
    }
    if (tNear <= tFar && tNear < bestT) {
      bestT = tNear;
      best = &o;
    }
  });
  *distance = bestT;
  return best;
}

TEST_F(Picking, AgreesWithABruteForceSearchOnNestedTurnedScaledBoxes) {
  eng::Random rnd(42);
  auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * rnd.unit(); };
  auto randomPose = [&](eng::SceneObject& o, float spread) {
    o.setLocalPosition({uniform(-spread, spread), uniform(-spread, spread), uniform(-spread, spread)});
    o.setLocalRotation(eng::euler(uniform(0, 360), uniform(0, 360), uniform(0, 360)));
    float k = uniform(0.5f, 1.5f);
    o.setLocalScale({k * (rnd.range(0, 4) == 0 ? -1.0f : 1.0f), uniform(0.5f, 1.5f), uniform(0.5f, 1.5f)});
  };
  std::vector<eng::SceneObject*> roots, mids;
  for (int i = 0; i < 3; ++i) {
    auto& r = e.create("Root" + std::to_string(i));
    randomPose(r, 2);
    r.setLocalPosition(r.localPosition() + Vec3{0, 0, -10});
    r.box({uniform(0.2f, 1), uniform(0.2f, 1), uniform(0.2f, 1)});
    roots.push_back(&r);
  }
  // Round robin, so that siblings do not follow one another in creation order.
  for (int i = 0; i < 12; ++i) {
    auto& m = e.create("Mid" + std::to_string(i), roots[static_cast<size_t>(i % 3)]);
    randomPose(m, 2);
    m.box({uniform(0.2f, 1), uniform(0.2f, 1), uniform(0.2f, 1)}, {uniform(-0.3f, 0.3f), 0, 0});
    m.setLayer(i == 5 ? eng::kIgnorePickingLayer : 0);
    mids.push_back(&m);
  }
  for (int i = 0; i < 48; ++i) {
    auto& leaf = e.create("Leaf" + std::to_string(i), mids[static_cast<size_t>(i % 12)]);
    randomPose(leaf, 1.5f);
    leaf.box({uniform(0.2f, 1), uniform(0.2f, 1), uniform(0.2f, 1)});
    if (i % 17 == 3) leaf.setActive(false);
  }
  mids[7]->setActive(false);
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    auto ray = e.screenRay({uniform(300, 980), uniform(100, 620)});
    ASSERT_TRUE(ray);
    eng::RayHit hit;
    float want = 0;
    eng::SceneObject* expected = bruteForceHit(e, *ray, 100, &want);
    bool got = e.raycast(*ray, 100, eng::kDefaultPickMask, &hit);
    ASSERT_EQ(got, expected != nullptr) << "ray " << i;
    if (!got) continue;
    ++hits;
    EXPECT_NEAR(hit.distance, want, 1e-4f) << "ray " << i;
    if (std::fabs(hit.distance - want) > 1e-4f) continue;
    EXPECT_TRUE(hit.object == expected || std::fabs(hit.distance - want) < 1e-5f)
        << "ray " << i << ": " << hit.object->name() << " instead of " << expected->name();
  }
  EXPECT_GT(hits, 50);
}

TEST(PickingWithoutCamera, GivesNothing) {
  eng::Engine e;
  e.create("Box").at(0, 0, -5).box();
  EXPECT_FALSE(e.screenRay({640, 360}).has_value());
  EXPECT_FALSE(e.worldToScreen({0, 0, -5}).has_value());
  EXPECT_EQ(e.pick({640, 360}), nullptr);
}

TEST(MainCamera, PrefersTheObjectNamedMainCamera) {
  eng::Engine e;
  auto& other = e.create("Other Camera").at(0, 0, -3);
  other.camera = eng::Camera{};
  auto& main = probe::addCamera(e);
  EXPECT_EQ(e.mainCamera(), &main);
  main.setActive(false);
  EXPECT_EQ(e.mainCamera(), &other);
  main.setActive(true);
  other.camera.reset();
  EXPECT_EQ(e.mainCamera(), &main);
  // A camera that loses its camera component is no longer the main camera.
  main.camera.reset();
  EXPECT_EQ(e.mainCamera(), nullptr);
  EXPECT_FALSE(e.screenRay({1, 1}).has_value());
}

}  // namespace
