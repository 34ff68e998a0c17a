// Cross-promotion buttons: the install key, the store link and the way back to the main menu.
#include "game/monetization/cross_promo.h"

#include "game/monetization/store_links.h"
#include "game/startup/scene_flow.h"

void CrossPromo::onPressEnd() {
  const std::string& name = object().name();
  const bool install = name == kInstallButton;
  if (install) {
    engine().store().setInt(kInstalledKey, 1);
    engine().services().openLink(promotedProductLink());
  }
  if (install || name == kMaybeLaterButton) {
    Del(engine());
    handOver(engine(), scene_names::kMainMenu);
  }
}

void ShowCrossPromo::onPressEnd() {
  if (eng::SceneObject* p = panel.get()) {
    const eng::Vec3 at = p->localPosition();
    p->setLocalPosition({at.x, at.y, kInView});
  }
}
