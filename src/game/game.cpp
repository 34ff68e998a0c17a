// Registers the game's scenes with the engine.
#include "game/game.h"

#include "engine/scene/engine.h"
#include "game/assets/game_sounds.h"
#include "game/controls/game_controls.h"
#include "game/gameplay/gameplay_statics.h"
#include "game/level_select/level_select_loop.h"
#include "game/main_menu/menu_loop.h"
#include "game/scenes/scenes.h"

namespace game {

void registerGame(eng::Engine& engine) {
  registerGameSounds(engine);
  scenes::registerAll(engine);
  registerGameplayStatics(engine);
  registerControlsStatics(engine);
  registerLevelSelectStatics(engine);
  registerMainMenuStatics(engine);
}

}  // namespace game
