// The consent scene (scene list position 0): wording, the "I accept" box, continue, privacy link.
#include "engine/ui/widgets.h"
#include "game/scenes/layout.h"
#include "game/scenes/scene_images.h"
#include "game/scenes/scenes.h"
#include "game/startup/privacy_policy.h"
#include "game/texts/consent_texts.h"
#include "game/texts/localized.h"

namespace scenes {

void setupConsent(eng::Engine& e) {
  const auto texts = consentTexts();
  const int l = sanitizedLanguage(e.store().getInt("Language"));
  auto text = [&](int entry) { return localizedText(texts, entry, l); };
  const eng::FontId font = usesJapaneseFont(l) ? 1 : 0;
  const SceneImages& img = sceneImages();

  layout::camera(e);
  //                 object            position             size
  layout::quad(e, "ConsentPanel", {0, 0, -8}, {13, 9.5f}, layout::kPanel, img.panel, nullptr, 0.6f);
  layout::label(e, "ConsentTitle", text(ConsentEntry::title), {0, 3.4f, -7.9f}, 0.75f, nullptr,
                layout::kAccent)
      .label->font = font;
  layout::label(e, "ConsentBody", text(ConsentEntry::body), {0, 1.1f, -7.9f}, 0.42f).label->font = font;

  auto& box = layout::button(e, "IAccept", {2.4f, -1.7f, -7.9f}, {0.9f, 0.9f}, {1, 1, 1, 1}, img.checkOff);
  auto& check = box.add<eng::CheckBox>();
  check.off = {img.checkOff, {0.85f, 0.88f, 0.95f, 1}};
  check.on = {img.checkOn, {0.45f, 0.90f, 0.55f, 1}};
  layout::label(e, "IAcceptLabel", text(ConsentEntry::accept), {0.2f, -1.7f, -7.9f}, 0.48f).label->font =
      font;

  auto& cont =
      layout::button(e, "ContinueButton", {0, -3.2f, -7.9f}, {4.2f, 1.1f}, layout::kButton, img.button);
  auto& push = cont.add<eng::PushButton>();
  push.usable = {img.button, layout::kButton};
  push.unusable = {img.button, layout::kButtonDim};
  push.interactable = false;  // usable only once the box is ticked
  layout::label(e, "ContinueLabel", text(ConsentEntry::continueLabel), {0, 0, 0.05f}, 0.5f, &cont)
      .label->font = font;

  auto& link = layout::label(e, "PrivacyPolicyLink", text(ConsentEntry::privacyPolicy), {0, -4.3f, -7.9f},
                             0.38f, nullptr, {0.55f, 0.75f, 1, 1});
  link.label->font = font;
  link.box({10, 1.2f, 0.1f});

  auto& controller = e.create("PrivacyController");
  controller.add<PrivacyPolicy>();
  eng::Ref c(&controller);
  auto policy = [c] { return c ? c->get<PrivacyPolicy>() : nullptr; };
  check.onValueChanged = [policy](bool) {
    if (auto* p = policy()) p->onAccept();
  };
  push.onClick = [policy] {
    if (auto* p = policy()) p->onContinue();
  };
  link.add<eng::Link>().onClick = [policy] {
    if (auto* p = policy()) p->onPrivacyPolicy();
  };
}

}  // namespace scenes
