// A click counts only when the press ends over the widget it began on, as players expect of buttons.
#include "engine/ui/widgets.h"

namespace eng {

// Compares addresses: when the pick returns another object, even a child of `o`, the press counts
// as released elsewhere.
bool releasedOver(Engine& e, SceneObject& o) {
  return e.pick(e.input().pointerPosition()) == &o;
}

// The new state is stored and drawn before the handler runs, so the handler sees it; setting the
// current value again calls nothing.
void CheckBox::setIsOn(bool value) {
  if (value == isOn) return;
  isOn = value;
  refresh();
  if (onValueChanged) onValueChanged(isOn);
}

void CheckBox::onPressEnd() {
  if (releasedOver(engine(), object())) setIsOn(!isOn);
}

void CheckBox::refresh() {
  const WidgetLook& l = isOn ? on : off;
  object().visual.image = l.image;
  object().visual.tint = l.tint;
  engine().markChanged();
}

void PushButton::setInteractable(bool value) {
  interactable = value;
  refresh();
}

void PushButton::onPressEnd() {
  if (interactable && releasedOver(engine(), object()) && onClick) onClick();
}

void PushButton::refresh() {
  const WidgetLook& l = interactable ? usable : unusable;
  object().visual.image = l.image;
  object().visual.tint = l.tint;
  // Only direct children are reached, and a usable button sets their alpha to 1, replacing
  // whatever opacity a caption had.
  for (SceneObject* c : object().children())
    if (c->label) c->label->color.a = interactable ? 1.0f : unusableTextAlpha;
  engine().markChanged();
}

void Link::onPressEnd() {
  if (releasedOver(engine(), object()) && onClick) onClick();
}

}  // namespace eng
