// The whole road from a fresh store to a cube picked in the Game scene, in one scripted run through
// real taps, and Resume straight back to the level select afterwards.
#include <gtest/gtest.h>

#include "game/gameplay/game_loop.h"
#include "game/main_menu/menu_loop.h"
#include "tests/support/harness.h"

namespace {

// Taps the first cube of the stack that a tap at its drawn centre really picks.
bool tapAPickableCube(harness::Game& g) {
  for (eng::SceneObject* c : g.find("MainObject")->children()) {
    auto p = g.engine.worldToScreen(c->position());
    if (p && g.engine.pick(*p) == c) {
      g.tapAt(*p);
      return true;
    }
  }
  return false;
}

TEST(Road, FreshStoreToACubePickedThenResumeToTheLevelSelect) {
  harness::Game g;
  g.open();
  ASSERT_EQ(g.engine.sceneName(), "Consent");
  g.tap("IAccept");
  g.tap("ContinueButton");
  ASSERT_TRUE(g.runUntilScene("Language"));
  g.tap("Flag_IT");
  ASSERT_TRUE(g.runUntilScene("MainMenu"));
  g.frames(1);  // the scene starts in the frame after its load
  EXPECT_EQ(MenuLoop::mainMenuState, "IDLE");
  g.tap("NewGameButtonText");
  g.tap("NewGameYesButton");
  g.tap("DifficultyNormalButton");
  ASSERT_TRUE(g.runUntilScene("Help"));
  g.tap("ContinueButton");
  ASSERT_TRUE(g.runUntilScene("LevelSelect"));
  g.tap("StartGameButton");
  ASSERT_TRUE(g.runUntilScene("Game"));
  g.frames(2);
  EXPECT_EQ(GameLoop::gameState, "GAMEPLAY");
  EXPECT_EQ(GameLoop::difficulty, "Normal");
  EXPECT_EQ(GameLoop::language, 6);  // Italian
  ASSERT_TRUE(tapAPickableCube(g));
  EXPECT_EQ(GameLoop::nextSelectedTile, 1);
  EXPECT_EQ(g.store().getString("Scene"), "Game");

  // Quit through the pause menu, then Resume: level 0 has no best score yet, so Resume stays put.
  g.tap("PauseButton");
  g.frames(1);
  g.tap("QuitGameButton");
  g.frames(1);
  g.tap("QuitQuitButton");
  ASSERT_TRUE(g.runUntilScene("MainMenu"));
  g.tap("ResumeGameButtonText");
  g.frames(3);
  EXPECT_EQ(g.engine.sceneName(), "MainMenu");
  g.store().setInt("LevelHSNormal0", 700);
  g.tap("ResumeGameButtonText");
  EXPECT_TRUE(g.runUntilScene("LevelSelect"));
}

}  // namespace
