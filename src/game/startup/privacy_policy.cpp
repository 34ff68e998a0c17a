// Once consent is stored the scene hands over at its start, before any control takes input.
#include "game/startup/privacy_policy.h"

#include "engine/ui/widgets.h"
#include "game/monetization/store_links.h"

#ifndef CUBETRIO_PRIVACY_HOST
#define CUBETRIO_PRIVACY_HOST "localhost"
#endif

std::string PrivacyPolicy::privacyPolicyUrl() {
  return privacyPolicyUrlFor(CUBETRIO_PRIVACY_HOST);
}

std::string PrivacyPolicy::privacyPolicyUrlFor(std::string_view host) {
  // The same check as the store's host: the build refuses odd settings, and this holds even for
  // a build that skipped that check.
  if (!isPlainHost(host)) return {};
  return "https://" + std::string(host) + "/PrivacyPolicy/privacypolicy.html";
}

void PrivacyPolicy::onSceneStart() {
  acceptedToggle = engine().find("IAccept");
  continueButton = engine().find("ContinueButton");
  if (engine().store().has("PRIVACY")) engine().openScene(1);
}

void PrivacyPolicy::onPrivacyPolicy() {
  engine().services().openLink(privacyPolicyUrl());
}

void PrivacyPolicy::onAccept() {
  eng::SceneObject* t = acceptedToggle.get();
  eng::SceneObject* b = continueButton.get();
  if (!t || !b) return;
  auto* box = t->get<eng::CheckBox>();
  auto* button = b->get<eng::PushButton>();
  if (box && button) button->setInteractable(box->isOn);
}

void PrivacyPolicy::onContinue() {
  engine().store().setInt("PRIVACY", 1);
  engine().openScene(1);
}
