// The watch button: a press brings the next container feed at once.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

class Watch : public eng::BehaviourOf<Watch> {
 public:
  static constexpr std::string_view kName = "Watch";

  // In every game state: moves the feed clock back far enough that the next feed is due.
  void onPressBegin() override;
};
