// The row of page dots: the dot of the page on show is larger and lit, the others small and dim.
#pragma once
#include <array>

#include "engine/scene/engine.h"
#include "game/level_select/level_select_loop.h"

class PageDots : public eng::BehaviourOf<PageDots> {
 public:
  static constexpr std::string_view kName = "PageDots";
  std::array<eng::SceneObject*, level_select::kPageCount> dots{};  // page 0 first
  eng::Color lit{1, 0.78f, 0.25f, 1}, dim{0.55f, 0.6f, 0.75f, 0.45f};
  float litSize = 0.3f, dimSize = 0.2f;
  void onSceneStart() override { show(); }
  void onFrame() override {
    if (shown_ != LevelSelectLoop::curPage) show();
  }

 private:
  void show();
  int shown_ = -1;
};
