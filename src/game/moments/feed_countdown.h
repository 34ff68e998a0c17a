// The seconds to the next container feed, shown beside the watch; warm in the last second.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

class FeedCountdown : public eng::BehaviourOf<FeedCountdown> {
 public:
  static constexpr std::string_view kName = "FeedCountdown";
  eng::Color calm{0.85f, 0.9f, 1.0f, 1}, urgent{1.0f, 0.45f, 0.3f, 1};

  void onSceneStart() override;
  void onFrame() override;
  int shown() const { return shown_; }

 private:
  int shown_ = -1;
};
