// State-dump entries of GameLoop and Slot.
#include "game/gameplay/gameplay_statics.h"

#include <nlohmann/json.hpp>

#include "engine/scene/engine.h"
#include "game/gameplay/game_loop.h"
#include "game/gameplay/slot.h"

namespace {

using nlohmann::json;

json refJson(const eng::Ref& r) {
  return r ? json(r->name()) : json(nullptr);
}

}  // namespace

void registerGameplayStatics(eng::Engine& engine) {
  auto reg = [&](const char* name, auto fn) {
    engine.registerStatic(name, [fn] { return json(fn()).dump(); });
  };
  reg("GameLoop.language", [] { return GameLoop::language; });
  reg("GameLoop.localizedText.size", [] { return GameLoop::localizedText.size(); });
  reg("GameLoop.curLevel", [] { return GameLoop::curLevel; });
  reg("GameLoop.difficulty", [] { return GameLoop::difficulty; });
  reg("GameLoop.diffDeltaTime", [] { return GameLoop::diffDeltaTime; });
  reg("GameLoop.music", [] { return GameLoop::music; });
  reg("GameLoop.sounds", [] { return GameLoop::sounds; });
  reg("GameLoop.gameState", [] { return GameLoop::gameState; });
  reg("GameLoop.inGameMenuState", [] { return GameLoop::inGameMenuState; });
  reg("GameLoop.score", [] { return GameLoop::score; });
  reg("GameLoop.startScore", [] { return GameLoop::startScore; });
  reg("GameLoop.highScore", [] { return GameLoop::highScore; });
  reg("GameLoop.selectedTile1", [] { return refJson(GameLoop::selectedTile1); });
  reg("GameLoop.selectedTile2", [] { return refJson(GameLoop::selectedTile2); });
  reg("GameLoop.nextSelectedTile", [] { return GameLoop::nextSelectedTile; });
  reg("GameLoop.cubeSelectSound", [] { return refJson(GameLoop::cubeSelectSound); });
  reg("GameLoop.cubeRemoveSound", [] { return refJson(GameLoop::cubeRemoveSound); });
  reg("GameLoop.failedSound", [] { return refJson(GameLoop::failedSound); });
  reg("Slot.slots", [] {
    json places = json::array();
    for (const eng::Ref& r : Slot::slots) places.push_back(refJson(r));
    return places;
  });
  reg("Slot.slotPrevTime", [] { return Slot::slotPrevTime; });
  reg("Slot.m20", [] { return refJson(Slot::m20); });
}
