// An unknown or empty name leaves the loading scene up rather than opening nothing.
#include "game/startup/load.h"

void Load::onFrame() {
  std::string next = engine().store().getString("Scene");
  if (engine().hasScene(next)) engine().openScene(next);
}
