// The consent scene: a check box that makes the continue button usable, and a privacy-page link.
#pragma once
#include <string>
#include <string_view>

#include "engine/scene/engine.h"

class PrivacyPolicy : public eng::BehaviourOf<PrivacyPolicy> {
 public:
  static constexpr std::string_view kName = "PrivacyPolicy";

  eng::Ref acceptedToggle;  // the check box "IAccept"
  eng::Ref continueButton;  // the push button "ContinueButton"

  void onSceneStart() override;
  void onPrivacyPolicy();
  void onAccept();
  void onContinue();

  // https:// + the privacy host build setting + the page's path.
  static std::string privacyPolicyUrl();
  // The page's address on `host`; empty (a link that will not open) unless it is a plain host.
  static std::string privacyPolicyUrlFor(std::string_view host);
};
