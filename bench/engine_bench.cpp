// Engine speed figures: frame dispatch, cloning and destroying a cube, and picking among the stack.
//
//   build/release/cubetrio_bench --benchmark_filter=Engine
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/scene/engine.h"

namespace {

// Stand-in for a cube's tap behaviour: a few fields and a frame callback that touches them.
class CubeLike : public eng::BehaviourOf<CubeLike> {
 public:
  static constexpr std::string_view kName = "CubeLike";
  int tileType = 7;
  float pulse = 0;
  bool selected = false;
  eng::Ref target;
  void onFrame() override {
    if (selected) pulse += engine().time().frameTime;
  }
  void onPressEnd() override { selected = !selected; }
};

void addCamera(eng::Engine& e) {
  auto& cam = e.create(eng::kMainCameraName).at(0, 0, 3).turned(0, 180, 0);
  cam.camera = eng::Camera{};
}

// The stack's layout: cubes in a grid under a turned root, as a level builds them.
eng::SceneObject& addStack(eng::Engine& e, int count) {
  auto& root = e.create("MainObject").at(0, 2.5f, -13).turned(10, 45, 10);
  for (int i = 0; i < count; ++i) {
    auto& c = e.create("Tile7-clone-", &root)
                  .at(static_cast<float>(i % 6) - 2.5f, static_cast<float>(i / 36) - 2.5f,
                      static_cast<float>((i / 6) % 6) - 2.5f);
    c.box();
    c.visual.kind = eng::VisualKind::Cube;
    c.visual.image = i % 27;
    c.add<CubeLike>();
  }
  return root;
}

void EngineFrameDispatch200(benchmark::State& state) {
  eng::Engine e;
  addCamera(e);
  addStack(e, 200);
  e.frame(1.0f / 60);
  for (auto _ : state) e.frame(1.0f / 60);
  state.counters["behaviours"] = 200;
}
BENCHMARK(EngineFrameDispatch200);

eng::SceneObject& addCubeTemplate(eng::Engine& e) {
  auto& all = e.create("AllCubes").at(0, 0, 30);
  auto& tpl = e.create("Tile7", &all).box();
  tpl.visual.kind = eng::VisualKind::Cube;
  tpl.visual.image = 6;
  tpl.add<CubeLike>();
  return tpl;
}

constexpr int kBatch = 64;
using Clock = std::chrono::steady_clock;

void EngineCloneCube(benchmark::State& state) {
  eng::Engine e;
  addCamera(e);
  addStack(e, 200);
  auto& tpl = addCubeTemplate(e);
  eng::Quat rot = eng::euler(10, 45, 10);
  std::vector<eng::SceneObject*> made;
  made.reserve(kBatch);
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) made.push_back(e.clone(tpl, {1, 2, 3}, rot));
    auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    for (auto* c : made) e.destroy(*c);
    made.clear();
    e.frame(1.0f / 60);
  }
  state.counters["per_clone"] =
      benchmark::Counter(kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(EngineCloneCube)->UseManualTime();

// The later cost of a clone: its destroy call and its share of the end of the frame.
void EngineDestroyClone(benchmark::State& state) {
  eng::Engine e;
  addCamera(e);
  addStack(e, 200);
  auto& tpl = addCubeTemplate(e);
  std::vector<eng::SceneObject*> made;
  made.reserve(kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) made.push_back(e.clone(tpl, {1, 2, 3}, {}));
    e.update(1.0f / 60);  // the clones start, as they would before they die
    auto t0 = Clock::now();
    for (auto* c : made) e.destroy(*c);
    e.endFrame();
    auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    made.clear();
  }
  state.counters["per_destroy"] =
      benchmark::Counter(kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(EngineDestroyClone)->UseManualTime();

// Rays through spread screen points, most hitting a cube, some missing the stack.
std::vector<eng::Ray> screenRays(const eng::Engine& e) {
  std::vector<eng::Ray> rays;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) rays.push_back(*e.screenRay({400 + 60.0f * x, 150 + 60.0f * y}));
  return rays;
}

void EngineRaycast200(benchmark::State& state) {
  eng::Engine e;
  addCamera(e);
  addStack(e, 200);
  e.frame(1.0f / 60);
  auto rays = screenRays(e);
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    eng::RayHit hit;
    hits += e.raycast(rays[i], 100, eng::kDefaultPickMask, &hit);
    benchmark::DoNotOptimize(hit);
    i = (i + 1) % rays.size();
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(EngineRaycast200);

void EnginePick200(benchmark::State& state) {
  eng::Engine e;
  addCamera(e);
  addStack(e, 200);
  e.frame(1.0f / 60);
  size_t i = 0;
  for (auto _ : state) {
    eng::Vec2 p{400 + 60.0f * static_cast<float>(i % 8), 150 + 60.0f * static_cast<float>((i / 8) % 8)};
    benchmark::DoNotOptimize(e.pick(p, 100));
    ++i;
  }
}
BENCHMARK(EnginePick200);

}  // namespace
