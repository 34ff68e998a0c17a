// One shared record of where the control pictures were put.
#include "game/controls/control_icons.h"

ControlIcons& controlIcons() {
  static ControlIcons icons;
  return icons;
}
