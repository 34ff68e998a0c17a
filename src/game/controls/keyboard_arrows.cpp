// Key presses get press ids of their own, apart from touches, so each key press is one press.
#include "game/controls/keyboard_arrows.h"

namespace {
constexpr uint64_t kKeyPressIds = 1ull << 62;
}

void KeyboardArrows::onSceneStart() {
  left = engine().find("LeftArrow");
  right = engine().find("RightArrow");
  up = engine().find("UpArrow");
  down = engine().find("DownArrow");
}

void KeyboardArrows::onFrame() {
  eng::Engine& e = engine();
  const eng::Input& in = e.input();
  struct Binding {
    eng::Key key;
    eng::Ref* button;
  };
  const Binding bindings[] = {
      {eng::Key::Left, &left}, {eng::Key::Right, &right}, {eng::Key::Up, &up}, {eng::Key::Down, &down}};
  for (const Binding& b : bindings)
    if (in.keyPressed(b.key))
      if (eng::SceneObject* o = b.button->get()) e.deliverPressBegin(*o, kKeyPressIds | nextPress_++);
}
