// The score as the player sees it: counts towards GameLoop's score instead of jumping. The rule's
// own label ("ScoreGUI", the counter's parent) keeps the exact score and is not drawn.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

class ScoreCounter : public eng::BehaviourOf<ScoreCounter> {
 public:
  static constexpr std::string_view kName = "ScoreCounter";
  static constexpr float kMinRate = 400;  // points per second at the least

  void onSceneStart() override;
  void onFrame() override;
  int shown() const { return shown_; }

 private:
  void show(int value);
  bool started_ = false;
  float exact_ = 0;
  int shown_ = 0;
};
