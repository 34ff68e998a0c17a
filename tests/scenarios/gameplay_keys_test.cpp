// The saved keys: first run, new game, the Resume test, progress loading, mended values, texts, score.
#include <climits>
#include <nlohmann/json.hpp>

#include "game/gameplay/gameplay_statics.h"
#include "tests/support/gameplay_fixture.h"

namespace gameplay_test {
namespace {

// The count adds up as the PRIVACY key stored beforehand, nine single keys (version, difficulty,
// three high scores, selected and unlocked level, music, sounds) and 200 level scores for each of
// three difficulties. A default added to the first-run step changes this sum.
TEST(SavedKeys, FirstRunWritesEveryDefaultOnceAndOnlyOnce) {
  eng::SavedStore s;
  s.setInt("PRIVACY", 1);
  runFirstRunStep(s);
  EXPECT_EQ(s.size(), 1u + 9u + 600u);
  EXPECT_EQ(s.getString("Version"), "1.0");
  // Presence is asked apart from the value, as an empty string or a zero read back does not by
  // itself prove that the key was written.
  EXPECT_TRUE(s.has("Difficulty"));
  EXPECT_EQ(s.getString("Difficulty"), "");
  for (const char* k : {"HighScoreEasy", "HighScoreNormal", "HighScoreHard", "SelectedLevel", "UnlockedLevel",
                        "LevelHSEasy0", "LevelHSNormal199", "LevelHSHard44"}) {
    EXPECT_TRUE(s.has(k)) << k;
    EXPECT_EQ(s.getInt(k), 0) << k;
  }
  // Level keys end at 199 and carry the plain number, without padding zeros.
  EXPECT_FALSE(s.has("LevelHSEasy200"));
  EXPECT_FALSE(s.has("LevelHSEasy00"));
  EXPECT_TRUE(musicOn(s));
  EXPECT_TRUE(soundsOn(s));
  for (const char* k : {"Language", "Score", "Scene", "REVIEW", "isCrossPromoInstalled"})
    EXPECT_FALSE(s.has(k)) << k;

  // With "Version" present nothing is rewritten, even keys that went missing or changed.
  eng::SavedStore later;
  later.setString("Version", "1.0");
  later.setInt("Music", 0);
  later.setInt("LevelHSEasy3", 250);
  runFirstRunStep(later);
  // Still only the three keys set above: the version key alone decides, and the other defaults are
  // not filled in.
  EXPECT_EQ(later.size(), 3u);
  EXPECT_FALSE(musicOn(later));
  EXPECT_EQ(later.getInt("LevelHSEasy3"), 250);
}

// Both difficulties get scores before Normal is started, so the checks can tell what is cleared
// (Normal's level scores, the running score, selected and unlocked level) from what must survive:
// the other difficulties' levels, the high scores, even Normal's own, and the settings.
TEST(SavedKeys, ANewGameResetsOnlyItsOwnDifficulty) {
  eng::SavedStore s;
  runFirstRunStep(s);
  ASSERT_TRUE(startNewGame(s, "Easy"));
  s.setInt("LevelHSEasy0", 300);
  s.setInt("LevelHSEasy150", 5);
  s.setInt("LevelHSHard7", 80);
  s.setInt("LevelHSNormal0", 120);
  s.setInt("LevelHSNormal199", 9);
  s.setInt("HighScoreEasy", 900);
  s.setInt("HighScoreNormal", 400);
  s.setInt("SelectedLevel", 12);
  s.setInt("UnlockedLevel", 14);
  s.setInt("Score", 3);
  s.setInt("Language", 4);
  s.setInt("Music", 0);

  ASSERT_TRUE(startNewGame(s, "Normal"));
  EXPECT_EQ(s.getString("Difficulty"), "Normal");
  EXPECT_TRUE(s.has("Score"));
  EXPECT_EQ(s.getInt("Score"), 0);
  EXPECT_EQ(s.getInt("LevelHSNormal0"), 0);
  EXPECT_EQ(s.getInt("LevelHSNormal199"), 0);
  EXPECT_EQ(s.getInt("SelectedLevel"), 0);
  EXPECT_EQ(s.getInt("UnlockedLevel"), 0);
  EXPECT_EQ(s.getInt("LevelHSEasy0"), 300);
  EXPECT_EQ(s.getInt("LevelHSEasy150"), 5);
  EXPECT_EQ(s.getInt("LevelHSHard7"), 80);
  EXPECT_EQ(s.getInt("HighScoreEasy"), 900);
  EXPECT_EQ(s.getInt("HighScoreNormal"), 400);
  EXPECT_EQ(s.getInt("Language"), 4);
  EXPECT_EQ(s.getInt("Music"), 0);
  EXPECT_FALSE(s.has("Scene")) << "the hand-over is the caller's";

  // Difficulty names are matched exactly, case included. A refused name returns false and leaves
  // the number of keys and the stored difficulty as they were.
  const size_t keys = s.size();
  EXPECT_FALSE(startNewGame(s, "normal"));
  EXPECT_FALSE(startNewGame(s, ""));
  EXPECT_EQ(s.size(), keys);
  EXPECT_EQ(s.getString("Difficulty"), "Normal");
}

// The test looks at level 0 of the stored difficulty and asks for a score other than zero. That is
// why -3 passes for Hard, while 500 on Normal's level 1 or on Easy's level 0 does not help a
// Normal game.
TEST(SavedKeys, TheResumeTestNeedsAKnownDifficultyWithAScoreOnLevelZero) {
  struct Case {
    const char* difficulty;
    const char* key;
    int value;
    bool passes;
  };
  const Case cases[] = {
      {"", "LevelHSEasy0", 500, false},         {"Easy", "LevelHSEasy0", 0, false},
      {"Easy", "LevelHSEasy0", 500, true},      {"Normal", "LevelHSEasy0", 500, false},
      {"Normal", "LevelHSNormal1", 500, false}, {"Hard", "LevelHSHard0", -3, true},
      {"easy", "LevelHSEasy0", 500, false},     {"Normal", "LevelHSNormal0", 1, true},
  };
  for (const Case& c : cases) {
    eng::SavedStore s;
    // The first-run step sets every level score to 0, so the one key written below is the only
    // score that can let the test pass.
    runFirstRunStep(s);
    s.setString("Difficulty", c.difficulty);
    s.setInt(c.key, c.value);
    EXPECT_EQ(resumeTestPasses(s), c.passes) << c.difficulty << " " << c.key << "=" << c.value;
  }
  EXPECT_FALSE(resumeTestPasses(eng::SavedStore{})) << "a fresh store";
}

// Levels run from 0 to 44 and languages from 0 to 6; anything else reads as 0 rather than as the
// nearest valid value. The same number goes into both keys, so 7 is kept as a level but falls back
// to 0 as a language, and 45 is the first level refused.
TEST(SavedKeys, OutOfRangeLevelsAndLanguagesReadAsZero) {
  struct Case {
    int stored, level, language;
  };
  const Case cases[] = {{0, 0, 0},       {44, 44, 0}, {45, 0, 0}, {1000, 0, 0}, {-1, 0, 0},
                        {INT_MIN, 0, 0}, {6, 6, 6},   {7, 7, 0},  {42, 42, 0},  {1, 1, 1}};
  for (const Case& c : cases) {
    eng::SavedStore s;
    s.setInt("SelectedLevel", c.stored);
    s.setInt("Language", c.stored);
    EXPECT_EQ(storedSelectedLevel(s), c.level) << c.stored;
    EXPECT_EQ(storedLanguage(s), c.language) << c.stored;
  }
}

// The starting score is the sum of Normal's levels: 100 + 250 + 40 + 5 + 7 = 402. The score shown
// leaves out the level about to be played, level 3 with its 40, so 362 remains. Easy's 10000 must
// not enter either figure, and levels past the playable 44 still count.
TEST_F(GameplayTest, ProgressLoadsAsTheSumOfTheOtherLevels) {
  eng::SavedStore& s = engine.store();
  runFirstRunStep(s);
  startNewGame(s, "Normal");
  s.setInt("LevelHSNormal0", 100);
  s.setInt("LevelHSNormal1", 250);
  s.setInt("LevelHSNormal3", 40);
  s.setInt("LevelHSNormal150", 5);
  s.setInt("LevelHSNormal199", 7);
  s.setInt("LevelHSEasy2", 10000);
  s.setInt("HighScoreNormal", 1234);
  s.setInt("HighScoreEasy", 99999);
  s.setInt("SelectedLevel", 3);
  s.setInt("Language", 5);
  s.setInt("Music", 2);
  s.setInt("Sounds", 1);
  openGame();
  EXPECT_EQ(GameLoop::startScore, 402);
  EXPECT_EQ(GameLoop::score, 362);
  EXPECT_EQ(GameLoop::highScore, 1234);
  EXPECT_EQ(GameLoop::diffDeltaTime, 4);
  EXPECT_EQ(GameLoop::difficulty, "Normal");
  EXPECT_EQ(GameLoop::curLevel, 3);
  EXPECT_EQ(GameLoop::language, 5);
  EXPECT_FALSE(GameLoop::music) << "only 1 counts as on";
  EXPECT_TRUE(GameLoop::sounds);
  EXPECT_EQ(scoreText(), "0000000362");

  // The next-level button's path: score to 0, then loadGame again sees the new progress.
  s.setInt("LevelHSNormal3", 90);
  s.setInt("SelectedLevel", 4);
  GameLoop::score = 0;
  GameLoop::loadGame(s);
  // Level 3 now holds 90, so the sum is 100 + 250 + 90 + 5 + 7 = 452. Level 4 has no score to
  // leave out, and both figures agree.
  EXPECT_EQ(GameLoop::startScore, 452);
  EXPECT_EQ(GameLoop::score, 452);
  EXPECT_EQ(GameLoop::curLevel, 4);
}

TEST_F(GameplayTest, ADamagedSaveStillOpensAPlayableLevel) {
  eng::SavedStore& s = engine.store();
  runFirstRunStep(s);
  startNewGame(s, "Easy");
  // The bad values go in after startNewGame, which would otherwise reset the selected level and
  // Easy's scores to 0 again.
  s.setInt("SelectedLevel", 1000);
  s.setInt("Language", 42);
  s.setInt("LevelHSEasy0", INT_MAX);
  s.setInt("LevelHSEasy1", INT_MAX);
  openGame();
  EXPECT_EQ(GameLoop::curLevel, 0);
  // Fifteen cubes is the size of level 0, which shows that the fallback level was really built and
  // not just reported.
  EXPECT_EQ(stack().childCount(), 15);
  EXPECT_EQ(GameLoop::language, 0);
  EXPECT_EQ(engine.find("menuGUI")->label->text, "Menu");
  EXPECT_EQ(GameLoop::startScore, INT_MAX) << "the sum saturates instead of wrapping";
}

TEST_F(GameplayTest, ScoreShowsAsTenDigitsOrMore) {
  startGame("Easy", 0);
  // Zeros fill up on the left to ten characters and a minus sign counts as one of them: -5 becomes
  // eight zeros followed by "-5". INT_MIN already takes eleven characters and is shown uncut.
  const std::pair<int, const char*> cases[] = {
      {0, "0000000000"},          {1234, "0000001234"},    {7, "0000000007"},  {999999999, "0999999999"},
      {1000000000, "1000000000"}, {INT_MAX, "2147483647"}, {-5, "00000000-5"}, {INT_MIN, "-2147483648"},
  };
  for (auto [score, text] : cases) {
    GameLoop::score = score;
    // The label picks up a changed score when a frame runs, not at the assignment.
    frames(1);
    EXPECT_EQ(scoreText(), text) << score;
  }
}

// One row holds the stored settings and what the labels must then show. The flag stands for both
// font and material, which have to switch together.
struct TextCase {
  int language, music, sounds;
  const char* menu;
  const char* musicText;
  const char* soundsText;
  bool japaneseFont;
};

// The rows also cover values outside the usual ones: a setting of 2 reads as off just like 0, and
// language 42 shows the texts of language 0.
const TextCase kTexts[] = {
    {0, 1, 1, "Menu", "Music On", "Sounds On", false},
    {0, 0, 2, "Menu", "Music Off", "Sounds Off", false},
    {3, 1, 0, "Menü", "Musik an", "Ton aus", false},
    {1, 1, 1, "メニュー", "ミュージック\u3000オン", "サウンド\u3000オン", true},
    {42, 1, 1, "Menu", "Music On", "Sounds On", false},
};

class LabelTextTest : public GameplayTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(LabelTextTest, LabelsShowTheirEntryInTheStoredLanguage) {
  const TextCase& c = GetParam();
  SCOPED_TRACE("language " + std::to_string(c.language));
  eng::SavedStore& s = engine.store();
  runFirstRunStep(s);
  startNewGame(s, "Easy");
  s.setInt("Language", c.language);
  s.setInt("Music", c.music);
  s.setInt("Sounds", c.sounds);
  openGame();
  GameLoop& g = loop();
  EXPECT_EQ(g.menuGUI->label->text, c.menu);
  EXPECT_EQ(g.optionsMusicGUI->label->text, c.musicText);
  EXPECT_EQ(g.optionsSoundsGUI->label->text, c.soundsText);
  auto labels = g.panelLabels();
  // The labels must come in the order of kPanelLabelNames. For a language other than Japanese both
  // font and material have to be 0.
  for (size_t i = 0; i < labels.size(); ++i) {
    ASSERT_NE(labels[i], nullptr);
    EXPECT_EQ(labels[i]->name(), GameLoop::kPanelLabelNames[i]);
    EXPECT_FALSE(labels[i]->label->text.empty()) << labels[i]->name();
    EXPECT_EQ(labels[i]->label->font, c.japaneseFont ? g.japaneseFont : 0);
    EXPECT_EQ(labels[i]->label->material, c.japaneseFont ? g.japaneseFontMaterial : 0);
  }
  EXPECT_EQ(g.scoreGUI->label->font, 0) << "the score keeps its font";
  // Languages other than 1 and 3 expect the English word here, which fits the rows in kTexts; a
  // row for a further language needs its own branch.
  EXPECT_EQ(g.failedRetryGUI->label->text, c.language == 3   ? "Wiederholen"
                                           : c.language == 1 ? "再チャレンジする"
                                                             : "Retry");
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelTextTest, ::testing::ValuesIn(kTexts));

TEST_F(GameplayTest, StateDumpShowsTheGameplayStatics) {
  registerGameplayStatics(engine);
  startGame("Hard", 2);
  tapWatch();
  auto front = tappableStackCubes();
  ASSERT_FALSE(front.empty());
  tap(front[0]);
  // Looks a registered static up by name and parses the JSON text its function returns. An unknown
  // name records a failure before returning null, so a missing entry cannot slip through the
  // is_null checks below.
  auto value = [&](const std::string& name) {
    for (auto& [n, fn] : engine.statics())
      if (n == name) return nlohmann::json::parse(fn());
    ADD_FAILURE() << "no static " << name;
    return nlohmann::json();
  };
  EXPECT_EQ(value("GameLoop.gameState"), "GAMEPLAY");
  EXPECT_EQ(value("GameLoop.curLevel"), 2);
  EXPECT_EQ(value("GameLoop.difficulty"), "Hard");
  // One cube has been tapped, so the first selection holds its name, the second is still null and
  // the counter stands at 1.
  EXPECT_EQ(value("GameLoop.nextSelectedTile"), 1);
  EXPECT_EQ(value("GameLoop.selectedTile1"), front[0]->name());
  EXPECT_TRUE(value("GameLoop.selectedTile2").is_null());
  auto places = value("Slot.slots");
  // The ten places are dumped as object names, with null for an empty one.
  ASSERT_EQ(places.size(), 10u);
  EXPECT_EQ(places[0], place(0)->name());
  EXPECT_TRUE(places[1].is_null());
  EXPECT_FLOAT_EQ(value("Slot.slotPrevTime").get<float>(), Slot::slotPrevTime);
}

}  // namespace
}  // namespace gameplay_test
