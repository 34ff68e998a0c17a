// The small 2D toolkit: a check box, a push button and a link, as behaviours on scene objects.
// Each reacts to a completed click (a press that began on it ends on it) and calls its handler.
#pragma once
#include <functional>

#include "engine/scene/engine.h"

namespace eng {

// Looks of a widget's states, set by the scene: image ids and tints for its quad.
struct WidgetLook {
  int image = -1;
  Color tint{1, 1, 1, 1};
};

class CheckBox : public BehaviourOf<CheckBox> {
 public:
  static constexpr std::string_view kName = "CheckBox";
  bool isOn = false;
  WidgetLook on, off;
  std::function<void(bool)> onValueChanged;

  void setIsOn(bool value);  // calls the handler when the value changes
  void onSceneStart() override { refresh(); }
  void onPressEnd() override;
  void refresh();
};

class PushButton : public BehaviourOf<PushButton> {
 public:
  static constexpr std::string_view kName = "PushButton";
  bool interactable = true;
  WidgetLook usable, unusable;
  // The captions on the button (its children's labels) fade to this opacity while it is unusable,
  // so a greyed button never reads like a live one.
  float unusableTextAlpha = 0.4f;
  std::function<void()> onClick;

  void setInteractable(bool value);
  void onSceneStart() override { refresh(); }
  void onPressEnd() override;
  void refresh();
};

// A text that opens something when clicked (the label is the object's own).
class Link : public BehaviourOf<Link> {
 public:
  static constexpr std::string_view kName = "Link";
  std::function<void()> onClick;
  void onPressEnd() override;
};

// True when the primary pointer is still over `o` as the press ends (a click, not a drag away).
bool releasedOver(Engine& e, SceneObject& o);

}  // namespace eng
