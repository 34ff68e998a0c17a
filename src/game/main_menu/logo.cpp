// Everything is still: the menu draws nothing new once its cubes have eased into place.
#include "game/main_menu/logo.h"

#include <string>

#include "engine/scene/engine.h"

namespace {

// The word's depth: copies a little behind and below the face, darker the deeper they lie.
constexpr int kDepthSteps = 4;
constexpr float kStep = 0.022f;  // in the title's em
constexpr eng::Color kDeep{0.42f, 0.20f, 0.05f, 1};
constexpr eng::Color kShallow{0.78f, 0.46f, 0.12f, 1};

}  // namespace

void placeLogo(eng::Engine& e, eng::SceneObject& title) {
  if (!title.label) return;
  const std::string word = title.label->text;
  for (int k = kDepthSteps; k >= 1; --k) {
    const float t = static_cast<float>(k - 1) / (kDepthSteps - 1);
    auto& copy = e.create("MenuTitleDepth", &title).at(-kStep * k * 0.4f, -kStep * k, -0.004f * k);
    copy.label = eng::TextLabel{word};
    copy.label->font = title.label->font;
    copy.label->color = {kShallow.r + (kDeep.r - kShallow.r) * t, kShallow.g + (kDeep.g - kShallow.g) * t,
                         kShallow.b + (kDeep.b - kShallow.b) * t, 1};
  }

  // The title's x scale is negative (labels read left to right that way); the mark's holder turns
  // it back, so the cubes under it are not drawn mirrored. Local +x is the screen's right here.
  auto& mark = e.create("MenuLogoMark", &title).at(-3.2f, 0.02f, 0.3f).scaled(-1, 1, 1);
  mark.turned(-12, -28, 0);
  // Three cubes, two below and one on top: the trio a match takes.
  struct Cube {
    float x, y;
    int picture;
  };
  for (const Cube& c : {Cube{-0.36f, -0.3f, 0}, Cube{0.36f, -0.3f, 1}, Cube{0.0f, 0.34f, 2}}) {
    auto& cube = e.create("MenuLogoCube", &mark).at(c.x, c.y, 0).scaled(0.62f);
    cube.visual.kind = eng::VisualKind::Cube;
    cube.visual.image = c.picture;
  }
}
