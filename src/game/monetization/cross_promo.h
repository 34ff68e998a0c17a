// The cross-promotion panel: its install and maybe-later buttons, and the button that brings it up.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

// On release: "InstallButton" writes "isCrossPromoInstalled" = 1 and opens the promoted product's
// store page; it and "MaybeLaterButton" then clear the scene and hand over to "MainMenu". An
// object of any other name, a clone included, reacts to nothing.
class CrossPromo : public eng::BehaviourOf<CrossPromo> {
 public:
  static constexpr std::string_view kName = "CrossPromo";
  static constexpr std::string_view kInstallButton = "InstallButton";
  static constexpr std::string_view kMaybeLaterButton = "MaybeLaterButton";
  static constexpr std::string_view kInstalledKey = "isCrossPromoInstalled";

  void onPressEnd() override;
};

// On release moves `panel` into view (depth 0.2), keeping its x and y.
class ShowCrossPromo : public eng::BehaviourOf<ShowCrossPromo> {
 public:
  static constexpr std::string_view kName = "ShowCrossPromo";
  static constexpr float kInView = 0.2f;

  eng::Ref panel;

  void onPressEnd() override;
};
