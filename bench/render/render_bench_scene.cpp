// The benchmark's stand-in scene, laid out like the Game scene: stack, containers, bar, buttons.
#include "render/render_bench_scene.h"

#include "engine/scene/engine.h"
#include "game/assets/asset_maker.h"

namespace bench {

namespace {

// Keeps the frame busy the way play does: the stack eases round, a burst goes off each second.
class BenchMotion : public eng::BehaviourOf<BenchMotion> {
 public:
  static constexpr std::string_view kName = "BenchMotion";
  // Both pointers are set by setupRenderBenchScene before the first frame, and their objects must
  // outlive this behaviour, as onFrame uses them directly.
  eng::SceneObject* stack = nullptr;
  eng::SceneObject* burst = nullptr;
  // Starts at the stack's own turn of 35 degrees, so the first frame does not jump; at 12 degrees
  // a second a full turn takes 30 seconds.
  float angle = 35.0f, nextBurst = 0.0f;
  void onFrame() override {
    angle += 12.0f * engine().time().frameTime;
    stack->setLocalRotation(eng::euler(20.0f, angle, 0.0f));
    if (engine().time().sceneTime >= nextBurst) {
      burst->playEffect();
      // Counted from now, not from the missed time, so a long frame delays later bursts instead of
      // bunching them.
      nextBurst = engine().time().sceneTime + 1.0f;
    }
  }
};

eng::SceneObject& label(eng::Engine& e, const char* name, const char* text, float x, float y, float size) {
  auto& o = e.create(name).at(x, y, -13.5f).scaled(-size, size, size);
  o.label = eng::TextLabel{text};
  return o;
}

eng::SceneObject& button(eng::Engine& e, const char* name, int image, float x, float y) {
  auto& o = e.create(name).at(x, y, -13.5f).box({2, 2, 0.2f});
  o.visual.kind = eng::VisualKind::Quad;
  o.visual.image = image;
  o.visual.size = {2.2f, 2.2f};
  return o;
}

}  // namespace

void setupRenderBenchScene(eng::Engine& e) {
  e.create(eng::kMainCameraName).at(0, 0, 3).turned(0, 180, 0).camera = eng::Camera{};

  auto& stack = e.create("MainObject").at(0, -0.5f, -22).turned(20, 35, 0);
  int placed = 0;
  for (int cell = 0; cell < 216 && placed < 160; ++cell) {
    // A fixed scatter of 160 of the 216 cells, the outer ones first so the stack looks full.
    int x = cell % 6, z = (cell / 6) % 6, y = cell / 36;
    // 37 shares no factor with 216, so the products visit each remainder once and 176 cells pass;
    // the loop stops at 160. Cell 5 gives 185 and is skipped, cell 6 gives 6 and is kept.
    if ((cell * 37) % 216 >= 176) continue;
    // Centres run from -5 to 5 in steps of 2, so cubes of size 1.8 leave gaps of 0.2.
    auto& c = e.create("Tile", &stack).at(2.0f * x - 5, 2.0f * y - 5, 2.0f * z - 5).scaled(1.8f).box();
    c.visual.kind = eng::VisualKind::Cube;
    // Steps of 7 go through all 27 pictures before repeating: 0, 7, 14, 21, 1.
    c.visual.image = (placed * 7) % 27;
    ++placed;
  }
  // These ten cubes bring the total to 170, the reference frame's count.
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 5; ++i) {
      auto& c = e.create(side ? "RightSlot" : "LeftSlot")
                    .at(side ? -14.0f : 14.0f, 4.0f - 2.0f * i, -14)
                    .scaled(1.7f);
      c.visual.kind = eng::VisualKind::Cube;
      c.visual.image = (i * 5 + side * 11) % 27;
    }

  label(e, "scoreGUI", "Score:\n0000012345", 11.0f, 8.2f, 0.9f);
  label(e, "levelGUI", "Level 38", 0.0f, 8.6f, 1.0f);
  label(e, "difficultyGUI", "Normal", -11.0f, 8.6f, 0.9f);
  label(e, "menuGUI", "Menu", -11.2f, 6.0f, 0.8f);
  label(e, "hintGUI", "Swipe to turn the cubes", 0.0f, -8.8f, 0.8f);
  button(e, "inGameMenuButton", assets::kImagePause, -14.0f, 6.0f);
  button(e, "Watch", assets::kImageWatch, 14.0f, 6.0f);
  button(e, "ArrowLeft", assets::kImageArrowLeft, 5.0f, -6.5f);
  button(e, "ArrowRight", assets::kImageArrowRight, -5.0f, -6.5f);
  button(e, "ArrowUp", assets::kImageArrowUp, 0.0f, -5.5f);
  button(e, "ArrowDown", assets::kImageArrowDown, 0.0f, -7.5f);

  auto& burst = e.create("Burst").at(3, 2, -9);
  burst.effect = eng::ParticleEffect{};
  // The effect is replayed every second through a stored pointer, so its object has to survive
  // each burst.
  burst.effect->destroyWhenDone = false;
  burst.effect->color = {1.0f, 0.85f, 0.3f, 1};

  auto& motion = e.create("BenchMotion").add<BenchMotion>();
  motion.stack = &stack;
  motion.burst = &burst;
}

}  // namespace bench
