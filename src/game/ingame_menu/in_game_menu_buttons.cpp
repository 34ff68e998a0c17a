// The panel buttons; the four on the menu and the quit confirmation test the paused state, the rest
// rely on their panel being out of reach of taps unless its state is current.
#include "game/ingame_menu/in_game_menu_buttons.h"

#include "game/gameplay/game_loop.h"
#include "game/gameplay/saved_keys.h"
#include "game/gameplay/slot.h"
#include "game/monetization/oam.h"
#include "game/startup/scene_flow.h"
#include "game/states.h"
#include "game/texts/game_texts.h"
#include "game/texts/localized.h"

namespace {

bool paused() {
  return GameLoop::gameState == kGamePaused;
}

// Turns the elapsed time the pause left in the feed clock back into a stamp.
void restoreFeedStamp(eng::Engine& e) {
  Slot::slotPrevTime = e.time().sceneTime - Slot::slotPrevTime;
}

void showEntry(const eng::Ref& label, int entry) {
  if (eng::SceneObject* o = label.get())
    if (o->label) o->label->text = localizedText(GameLoop::localizedText, entry, GameLoop::language);
}

}  // namespace

void leaveForMainMenu(eng::Engine& engine) {
  Del(engine);
  handOver(engine, scene_names::kMainMenu);
}

void InGameMenuResumeGame::onPressBegin() {
  if (!paused()) return;
  restoreFeedStamp(engine());
  GameLoop::gameState = kGameplay;
}

void InGameMenuOptions::onPressBegin() {
  if (paused()) GameLoop::inGameMenuState = kPanelOptions;
}

void InGameMenuQuit::onPressBegin() {
  if (paused()) GameLoop::inGameMenuState = kPanelQuit;
}

void InGameMenuQuitCancel::onPressBegin() {
  if (paused()) GameLoop::inGameMenuState = kPanelMain;
}

void InGameMenuQuitQuit::onPressBegin() {
  GameLoop::inGameMenuState = kPanelMain;
  GameLoop::gameState = kGameplay;
  restoreFeedStamp(engine());
  leaveForMainMenu(engine());
}

void inGameMenuOptionsBack::onPressEnd() {
  GameLoop::inGameMenuState = kPanelMain;
}

void inGameMenuOptionsMusic::onSceneStart() {
  msc = engine().find("Soundtrack");
}

void inGameMenuOptionsMusic::onPressEnd() {
  eng::SceneObject* soundtrack = msc.get();
  if (GameLoop::music) {
    GameLoop::music = false;
    showEntry(ombt, GameSceneEntry::optionsMusicOff);
    if (soundtrack) soundtrack->stopAudio();
    engine().store().setInt(kKeyMusic, 0);
  } else {
    GameLoop::music = true;
    showEntry(ombt, GameSceneEntry::optionsMusicOn);
    if (soundtrack) soundtrack->playAudio();
    engine().store().setInt(kKeyMusic, 1);
  }
}

void inGameMenuOptionsSounds::onPressEnd() {
  if (GameLoop::sounds) {
    GameLoop::sounds = false;
    showEntry(osst, GameSceneEntry::optionsSoundsOff);
    engine().store().setInt(kKeySounds, 0);
  } else {
    GameLoop::sounds = true;
    showEntry(osst, GameSceneEntry::optionsSoundsOn);
    engine().store().setInt(kKeySounds, 1);
  }
}

void SuccessNextLevel::onPressBegin() {
  OAM::RequestInterstitial();
  GameLoop::score = 0;
  GameLoop::loadGame(engine().store());
  GameLoop::inGameMenuState = kPanelMain;
  GameLoop::gameState = kGameplay;
}

void SuccessQuit::onPressBegin() {
  leaveForMainMenu(engine());
}

void LastLevelQuit::onPressBegin() {
  leaveForMainMenu(engine());
}

void FailedTryAgain::onPressBegin() {
  OAM::RequestInterstitial();
  GameLoop::inGameMenuState = kPanelMain;
  GameLoop::gameState = kGameplay;
}

void FailedQuit::onPressBegin() {
  leaveForMainMenu(engine());
}
