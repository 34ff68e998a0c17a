// Darkens an object that stands in front of the main menu's dialogs (the quit cross, the
// promotions) while a dialog or the cross-promotion card is open, so the open card is the one bright
// thing on screen. Only the look changes: the object still takes its taps.
#pragma once
#include <array>
#include <string_view>

#include "engine/scene/engine.h"

class DimUnderDialog : public eng::BehaviourOf<DimUnderDialog> {
 public:
  static constexpr std::string_view kName = "DimUnderDialog";
  static constexpr float kDim = 0.35f;  // share of the colour left while dimmed

  eng::Ref crossPromo;  // "CrossPromoBackground": open while at depth 0

  void onSceneStart() override;
  void onFrame() override;
  bool dimmed() const { return dimmed_; }

 private:
  struct Part {
    eng::Ref object;
    eng::Color tint, text;
  };
  void apply(bool dim);
  std::array<Part, 6> parts_{};
  int count_ = 0;
  bool dimmed_ = false;
};
