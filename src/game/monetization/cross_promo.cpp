// Cross-promotion buttons: the install key, the store link and the way back to the main menu.
#include "game/monetization/cross_promo.h"

#include <vector>

#include "game/monetization/store_links.h"

namespace {

void clearScene(eng::Engine& e) {
  std::vector<eng::SceneObject*> all;
  e.activeObjects(all);
  for (eng::SceneObject* o : all) {
    const std::string& n = o->name();
    if (n != "Soundtrack" && n != "Main Camera" && n != "AdsManager") e.destroy(*o);
  }
}

void handOverTo(eng::Engine& e, std::string_view scene) {
  e.store().setString("Scene", scene);
  e.openScene("Loading");
}

}  // namespace

void CrossPromo::onPressEnd() {
  const std::string& name = object().name();
  const bool install = name == kInstallButton;
  if (install) {
    engine().store().setInt(kInstalledKey, 1);
    engine().services().openLink(promotedProductLink());
  }
  if (install || name == kMaybeLaterButton) {
    clearScene(engine());
    handOverTo(engine(), "MainMenu");
  }
}

void ShowCrossPromo::onPressEnd() {
  if (eng::SceneObject* p = panel.get()) {
    const eng::Vec3 at = p->localPosition();
    p->setLocalPosition({at.x, at.y, kInView});
  }
}
