// Panels move by depth alone and only when their guard depth is exact, so applying a rule again in
// the same state changes nothing, whichever class changed the state earlier in the frame.
#include "game/ingame_menu/in_game_menu_button.h"

#include "game/gameplay/game_loop.h"
#include "game/gameplay/slot.h"
#include "game/states.h"

namespace {

// Which panel each menu state shows while paused, as an index into the move order.
struct Row {
  std::string_view menuState;
  int panel;
};
constexpr Row kRows[] = {{kPanelMain, 0},    {kPanelOptions, 1}, {kPanelQuit, 2},
                         {kPanelSuccess, 3}, {kPanelFailed, 5},  {kPanelLastLevelDone, 4}};

void setDepth(eng::SceneObject& panel, float z) {
  eng::Vec3 at = panel.position();
  at.z = z;
  panel.setPosition(at);
}

void copyText(const eng::Ref& from, const eng::Ref& to) {
  const eng::SceneObject* src = from.get();
  eng::SceneObject* dst = to.get();
  if (src && dst && src->label && dst->label) dst->label->text = src->label->text;
}

}  // namespace

void inGameMenuButton::onSceneStart() {
  eng::Engine& e = engine();
  eng::Ref* fields[kPanelCount] = {&igmb, &igmo, &igmq, &succ, &llev, &fail};
  for (int i = 0; i < kPanelCount; ++i) *fields[i] = e.find(kPanelNames[static_cast<size_t>(i)]);
}

std::array<eng::SceneObject*, inGameMenuButton::kPanelCount> inGameMenuButton::panels() const {
  return {igmb.get(), igmo.get(), igmq.get(), succ.get(), llev.get(), fail.get()};
}

void inGameMenuButton::onFrame() {
  if (GameLoop::gameState == kGamePaused) pausedRule();
  if (GameLoop::gameState == kGameplay) {
    const eng::Input& in = engine().input();
    // A phone game stops when the player is called away: losing the window or the page pauses
    // exactly as the button does.
    if (in.escapeDown() || in.focusLost()) pause();
    bool moved = false;
    for (eng::SceneObject* p : panels())
      if (p && p->position().z == kShown) {
        setDepth(*p, kHidden);
        moved = true;
      }
    if (moved) engine().markChanged();
  }
}

void inGameMenuButton::pausedRule() {
  for (const Row& row : kRows) {
    if (GameLoop::inGameMenuState != row.menuState) continue;
    eng::SceneObject* guard = panels()[static_cast<size_t>(row.panel)];
    if (guard && guard->position().z == kHidden) showOnly(row.panel);
    return;
  }
}

void inGameMenuButton::showOnly(int panel) {
  const auto all = panels();
  for (int i = 0; i < kPanelCount; ++i)
    if (eng::SceneObject* p = all[static_cast<size_t>(i)]) setDepth(*p, i == panel ? kShown : kHidden);
  if (panel == 3) copyText(scoreGUI, successScoreGUI);
  if (panel == 4) copyText(scoreGUI, lastLevelScoreGUI);
  if (panel == 5) copyText(scoreGUI, failedScoreGUI);
  engine().markChanged();
}

void inGameMenuButton::onPressBegin() {
  pause();
}

void inGameMenuButton::pause() {
  if (GameLoop::gameState != kGameplay) return;
  GameLoop::gameState = kGamePaused;
  Slot::slotPrevTime = engine().time().sceneTime - Slot::slotPrevTime;
}
