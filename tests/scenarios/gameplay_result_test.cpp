// A finished level: what is stored, what is built next, and the last level.
#include "game/gameplay/data/level_table.h"
#include "tests/support/gameplay_fixture.h"

namespace gameplay_test {
namespace {

// A test calls begin, then adds its own points to the score, then calls clearStack. The store has
// to be filled before the game opens, because opening is what turns it into the running score, the
// start score and the current level.
class ResultTest : public GameplayTest {
 protected:
  // A game at `difficulty` on `level` where the other levels hold 1000 points in all.
  void begin(const std::string& difficulty, int level, int storedHere) {
    eng::SavedStore& s = engine.store();
    runFirstRunStep(s);
    // An unknown difficulty is refused by startNewGame, so it is written to the store directly;
    // the "Expert" test depends on this.
    if (!startNewGame(s, difficulty)) s.setString("Difficulty", difficulty);
    const std::string prefix = "LevelHS" + difficulty;
    // The 900 points must sit on a level other than the tested one, or storedHere would overwrite
    // them. With 100 more under 199, the other levels add up to 1000.
    const int other = level == 0 ? 1 : 0;
    s.setInt(prefix + std::to_string(other), 900);
    s.setInt(prefix + "199", 100);  // members past the last level count too
    s.setInt(prefix + std::to_string(level), storedHere);
    s.setInt("SelectedLevel", level);
    openGame();
  }
  // The player clears the stack; the loop sees it on the next frame.
  void clearStack() {
    // Destroyed cubes leave the stack at the end of a frame, so the first frame removes them and
    // the second is the first one whose update finds the stack empty.
    for (eng::SceneObject* c : stackCubes()) engine.destroy(*c);
    frames(1);
    frames(1);
  }
};

// storedHere is the level's score before the replay, gain is what the player earns in it, and
// containers is how many side cubes remain to be charged 20 each at the finish.
struct FinishCase {
  const char* name;
  const char* difficulty;
  int level, storedHere, unlocked, highScore, gain, containers;
  int expectLevelScore, expectHighScore, expectSelected, expectUnlocked;
};

// A replay with 200 stored starts from 1200 and ends at 1300; the difference of 100 is lower, so
// 200 stays. With two container cubes, 1300 drops by 40 to 1260, which leaves 260 for the level.
const FinishCase kFinishes[] = {
    // score = 1000 (other levels) + gain; level score = score - (1000 + storedHere)
    {"first completion", "Easy", 2, 0, 2, 0, 300, 0, 300, 1300, 3, 3},
    {"replay that scores less than stored", "Normal", 2, 200, 2, 0, 300, 0, 200, 1300, 3, 3},
    {"replay that scores more than stored", "Hard", 2, 100, 2, 0, 300, 0, 200, 1300, 3, 3},
    {"high score not beaten", "Easy", 2, 0, 2, 2000, 300, 0, 300, 2000, 3, 3},
    {"below the frontier", "Easy", 2, 0, 7, 0, 300, 0, 300, 1300, 3, 7},
    {"containers charged before the result", "Easy", 2, 0, 2, 0, 300, 2, 260, 1260, 3, 3},
    {"level 0", "Normal", 0, 0, 0, 0, 100, 0, 100, 1100, 1, 1},
    {"level 43 leads to the last level", "Easy", 43, 0, 43, 0, 300, 0, 300, 1300, 44, 44},
};

class FinishTest : public ResultTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTest, StoresItsResultAndBuildsTheNextLevel) {
  const FinishCase& c = GetParam();

  SCOPED_TRACE(c.name);
  begin(c.difficulty, c.level, c.storedHere);
  eng::SavedStore& s = engine.store();
  const std::string prefix = std::string("LevelHS") + c.difficulty;
  const std::string highKey = std::string("HighScore") + c.difficulty;
  ASSERT_EQ(GameLoop::score, 1000);
  ASSERT_EQ(GameLoop::startScore, 1000 + c.storedHere);
  s.setInt("UnlockedLevel", c.unlocked);
  s.setInt(highKey, c.highScore);
  // The game is already open when the stored high score changes, so the loaded copy is set by hand
  // to match.
  GameLoop::highScore = c.highScore;
  feedWithWatch(c.containers);
  GameLoop::score += c.gain;
  // A pending selection makes the later check for 0 prove a reset.
  GameLoop::nextSelectedTile = 1;
  // Requests recorded while the game opened are dropped, so the count below covers the finish
  // alone.
  adRequests.clear();
  cubesAtInterstitial.clear();

  clearStack();

  EXPECT_EQ(s.getInt(prefix + std::to_string(c.level)), c.expectLevelScore);
  EXPECT_EQ(s.getInt(highKey), c.expectHighScore);
  EXPECT_EQ(s.getInt("SelectedLevel"), c.expectSelected);
  EXPECT_EQ(s.getInt("UnlockedLevel"), c.expectUnlocked);
  EXPECT_EQ(GameLoop::highScore, c.highScore) << "the loaded high score stays";
  EXPECT_EQ(GameLoop::curLevel, c.level + 1);
  EXPECT_EQ(stack().childCount(), levelCubeCount(c.level + 1));
  EXPECT_EQ(GameLoop::nextSelectedTile, 0);
  EXPECT_EQ(GameLoop::gameState, "GAMEPAUSED");
  EXPECT_EQ(GameLoop::inGameMenuState, "SUCCESS");
  ASSERT_EQ(adRequests.size(), 1u);
  // The containers were still full when the interstitial was requested; they are cleared and
  // charged after it.
  EXPECT_EQ(cubesAtInterstitial[0], c.containers);
  EXPECT_EQ(count("M20-clone-"), c.containers);
  EXPECT_EQ(slot().findEmptySlot(), 0);
}

INSTANTIATE_TEST_SUITE_P(FinishedLevels, FinishTest, ::testing::ValuesIn(kFinishes));

// The score goes from 1000 to 1400, so 400 is stored for the level. Selected, unlocked and current
// level all stay at 44, since 45 must not be reached.
TEST_F(ResultTest, FinishingTheLastLevelBuildsNothingAndKeepsTheProgress) {
  begin("Hard", 44, 0);
  engine.store().setInt("UnlockedLevel", 44);
  GameLoop::score += 400;
  clearStack();
  eng::SavedStore& s = engine.store();
  EXPECT_EQ(GameLoop::inGameMenuState, "LASTLEVELDONE");
  EXPECT_EQ(GameLoop::gameState, "GAMEPAUSED");
  EXPECT_EQ(s.getInt("LevelHSHard44"), 400);
  EXPECT_EQ(s.getInt("HighScoreHard"), 1400);
  EXPECT_EQ(s.getInt("SelectedLevel"), 44);
  EXPECT_EQ(s.getInt("UnlockedLevel"), 44);
  EXPECT_EQ(GameLoop::curLevel, 44);
  EXPECT_EQ(stack().childCount(), 0);
  EXPECT_EQ(scoreText(), "0000001400");
  frames(30);
  EXPECT_EQ(GameLoop::gameState, "GAMEPAUSED") << "nothing more happens until a panel acts";
}

TEST_F(ResultTest, AnUnknownDifficultyStoresNoScoresButStillMovesTheLevelOn) {
  // These marker values are set before the game opens, so finding them unchanged afterwards shows
  // that opening with an unknown difficulty assigned none of them.
  GameLoop::startScore = 11;
  GameLoop::highScore = 22;
  GameLoop::diffDeltaTime = 7;
  begin("Expert", 4, 0);
  eng::SavedStore& s = engine.store();
  EXPECT_EQ(GameLoop::score, 0);
  EXPECT_EQ(GameLoop::startScore, 11);
  EXPECT_EQ(GameLoop::highScore, 22);
  EXPECT_EQ(GameLoop::diffDeltaTime, 7);
  EXPECT_EQ(GameLoop::curLevel, 4);
  // The count is taken before UnlockedLevel is set, so the final comparison also relies on that
  // key being there already.
  const size_t keys = s.size();
  s.setInt("UnlockedLevel", 4);
  GameLoop::score = 500;
  clearStack();
  EXPECT_EQ(s.getInt("SelectedLevel"), 5);
  EXPECT_EQ(s.getInt("UnlockedLevel"), 5);
  EXPECT_EQ(s.size(), keys) << "no level score or high score key was written";
  EXPECT_EQ(s.getInt("HighScoreEasy"), 0);
  EXPECT_EQ(GameLoop::inGameMenuState, "SUCCESS");
}

}  // namespace
}  // namespace gameplay_test
