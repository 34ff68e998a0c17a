// The object and its direct children (a caption, the cross's bars) keep their own colours, taken at
// scene start, and get them back when the dialog closes.
#include "game/main_menu/dim_under_dialog.h"

#include "game/main_menu/menu_loop.h"

void DimUnderDialog::onSceneStart() {
  count_ = 0;
  auto keep = [this](eng::SceneObject& o) {
    if (count_ >= static_cast<int>(parts_.size())) return;
    parts_[static_cast<size_t>(count_++)] = {&o, o.visual.tint, o.label ? o.label->color : eng::Color{}};
  };
  keep(object());
  for (eng::SceneObject* c : object().children()) keep(*c);
  dimmed_ = false;
}

void DimUnderDialog::onFrame() {
  const eng::SceneObject* promo = crossPromo.get();
  const bool dim = MenuLoop::mainMenuState != kMenuIdle || (promo && promo->position().z == 0.0f);
  if (dim != dimmed_) apply(dim);
}

void DimUnderDialog::apply(bool dim) {
  dimmed_ = dim;
  const float k = dim ? kDim : 1.0f;
  for (int i = 0; i < count_; ++i) {
    Part& p = parts_[static_cast<size_t>(i)];
    eng::SceneObject* o = p.object.get();
    if (!o) continue;
    o->visual.tint = {p.tint.r * k, p.tint.g * k, p.tint.b * k, p.tint.a};
    if (o->label) o->label->color = {p.text.r * k, p.text.g * k, p.text.b * k, p.text.a};
  }
  engine().markChanged();
}
