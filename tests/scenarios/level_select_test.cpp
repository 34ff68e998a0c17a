// The level-select screen through real taps: pages, thumbnails, marker, totals, languages, start.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/script.h"
#include "game/gameplay/data/level_table.h"
#include "game/gameplay/game_loop.h"
#include "game/level_select/level_select_loop.h"
#include "tests/support/harness.h"

namespace {

using level_select::kSlotCount;

// The level-select scene opened on a store holding only what is given (nullopt: key absent).
struct Screen {
  // Each key is written before the scene opens, because the scene reads the store as it starts. An
  // absent key and an empty string are different inputs, so nullopt skips the write altogether.
  // The default gives a known difficulty and nothing else.
  explicit Screen(std::optional<std::string> difficulty = "Easy", std::optional<int> selected = {},
                  std::optional<int> language = {}, int width = 1280, int height = 720)
      : g(1, width, height) {
    if (difficulty) g.store().setString("Difficulty", *difficulty);
    if (selected) g.store().setInt("SelectedLevel", *selected);
    if (language) g.store().setInt("Language", *language);
    g.open("LevelSelect");
  }
  // For objects the scene must hold: the name is expected to exist, and the result is a live
  // reference, so position and active state are read at the moment of use.
  eng::SceneObject& obj(const std::string& name) {
    eng::SceneObject* o = g.find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // Returns a reference, so the fallback is a static string that outlives the call. A missing
  // object or one without a label is reported, and the comparison in the test then fails with
  // readable text.
  const std::string& text(const std::string& name) {
    static const std::string missing = "(no such label)";
    eng::SceneObject* o = g.find(name);
    EXPECT_TRUE(o && o->label) << name;
    return o && o->label ? o->label->text : missing;
  }
  // Slots are numbered from 1 while levels count from 0, so slot k on page p stands for level p *
  // 9 + k - 1. Slot 5 on page 1 is level 13.
  eng::SceneObject& slot(int k) { return obj("Slot" + std::to_string(k)); }
  eng::SceneObject& lock(int k) { return obj("Slot" + std::to_string(k) + "LockedText"); }
  const std::string& best(int k) { return text("HighScore" + std::to_string(k)); }
  // Returned by value: a later tap does not change a position already taken.
  eng::Vec3 marker() { return obj("SelectionMarker").position(); }
  // Ids of every thumbnail clone on screen, slot by slot.
  std::vector<uint32_t> cloneIds() {
    // The ids tell a redrawn page from an untouched one. New clones may have the same names and
    // places as old ones, but not the same ids.
    std::vector<uint32_t> ids;
    for (int k = 1; k <= kSlotCount; ++k)
      for (eng::SceneObject* c : slot(k).children())
        if (c->name().rfind("Cubes", 0) == 0) ids.push_back(c->id());
    // The order is slot by slot and then child by child, so two results can be compared directly
    // as long as nothing was redrawn.
    return ids;
  }
  harness::Game g;
};

// Positions go through float arithmetic, so each axis is compared with a small tolerance instead
// of exactly.
void expectAt(eng::Vec3 got, eng::Vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

// Takes a slot index from 0, unlike the helpers that take k from 1. Index 4 gives column 1 and row
// 1, which is (-1.2, 0). Depth 1 is the marker's place while its level's page is on screen.
eng::Vec3 markerOn(int s) {
  return {level_select::kMarkerX[s % 3], level_select::kMarkerY[s / 3], 1};
}

// A slot's children must be exactly its two labels and, for every occupied column of the level it
// shows, one clone of that column's height template at the column's place.
void expectSlotShows(Screen& s, int k, int level) {
  // Slots fill row by row, three to a row: k = 6 gives column 2, row 1.
  const int c = (k - 1) % 3, r = (k - 1) / 3;
  // Multisets, not sets: two clones of the same height on the same column must count as two, or a
  // page drawn twice over would pass.
  std::multiset<std::tuple<std::string, int, int>> want, got;
  for (int z = 0; z < 6; ++z)
    for (int x = 0; x < 6; ++x)
      if (int h = heightMapTable()[heightMapIndex(level, z, x)])
        want.insert({"Cubes" + std::to_string(h) + "-clone-", x, z});
  // Labels are counted apart from clones. Any other child ends up among the clones and breaks the
  // final comparison.
  int labels = 0;
  for (eng::SceneObject* ch : s.slot(k).children()) {
    // Clones of the page before must be gone by now, not just marked for removal. The assertion
    // leaves this helper only; the calling test goes on.
    ASSERT_FALSE(ch->destroying()) << "slot " << k << " still holds a dying " << ch->name();
    const std::string& n = ch->name();
    if (n == "Slot" + std::to_string(k) + "LockedText" || n == "HighScore" + std::to_string(k)) {
      ++labels;
      continue;
    }
    eng::Vec3 p = ch->position();
    // Undoes the placement: columns stand 0.35 apart from the slot's own origin, so an offset of
    // 1.75 reads back as column 5.
    const float fx = (p.x - level_select::kThumbX0[c]) / 0.35f,
                fz = (p.y - level_select::kThumbY0[r]) / 0.35f;
    const int x = static_cast<int>(std::lround(fx)), z = static_cast<int>(std::lround(fz));
    // Rounding alone would hide a clone that is slightly off the grid, so the distance to the
    // whole number is checked too.
    EXPECT_NEAR(fx, x, 1e-3) << n;
    EXPECT_NEAR(fz, z, 1e-3) << n;
    EXPECT_NEAR(p.z, 0.1f, 1e-4) << n;
    got.insert({n, x, z});
  }
  EXPECT_EQ(labels, 2) << "slot " << k;
  // Only the sizes are printed. Equal sizes in a failure mean that the count is right but a height
  // or a place is wrong.
  EXPECT_TRUE(got == want) << "slot " << k << " level " << level << ": " << got.size() << " clones, want "
                           << want.size();
}

// Matches the whole name, so heights are counted separately. Each comparison adds 0 or 1.
int countClones(Screen& s, int k, const std::string& name) {
  int n = 0;
  for (eng::SceneObject* ch : s.slot(k).children()) n += ch->name() == name;
  return n;
}

TEST(LevelSelectStart, FreshStoreOpensOnPageZeroWithTheMarkerOnSlotOne) {
  struct Case {
    std::optional<std::string> difficulty;
    // Tells whether the stored text names a difficulty. The match is case-sensitive, so "easy"
    // gives the same result as an empty or absent value: blank score labels, though the thumbnails
    // are still drawn.
    bool known;
  };
  for (const Case& c : {Case{"Easy", true}, Case{"Normal", true}, Case{"Hard", true}, Case{"", false},
                        Case{"easy", false}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.difficulty.value_or("(absent)"));
    Screen s(c.difficulty);
    EXPECT_EQ(LevelSelectLoop::curPage, 0);
    EXPECT_EQ(LevelSelectLoop::prevPage, 0);
    EXPECT_EQ(LevelSelectLoop::selectedLevel, 0);
    // The last level is 44, so 45 lies past them all and no slot on any page is locked.
    EXPECT_EQ(LevelSelectLoop::unlockedLevel, 45);
    expectAt(s.marker(), markerOn(0), "marker");
    for (int k = 1; k <= kSlotCount; ++k) {
      EXPECT_FALSE(s.lock(k).active()) << k;
      // With no stored score the best reads 0, so slot 1 shows "Level 1", a line break and "0".
      EXPECT_EQ(s.best(k), c.known ? "Level " + std::to_string(k) + "\n0" : "") << k;
      expectSlotShows(s, k, k - 1);
    }
    EXPECT_EQ(s.text("ScoreText"), c.known ? "Score:\n" : "");
    EXPECT_EQ(s.text("ScoreNumber"), c.known ? "0" : "");
    EXPECT_EQ(s.text("HighScoreText"), c.known ? "Highscore:\n" : "");
    EXPECT_EQ(s.text("HighScoreNumber"), c.known ? "0" : "");
    EXPECT_EQ(s.text("PreviousPageText"), "Prev. Page");
    // The lock text is filled in even though the object is inactive, so it is ready if the slot
    // gets locked later.
    EXPECT_EQ(s.text("Slot4LockedText"), "Locked");
  }
}

TEST(LevelSelectStart, OpensOnTheStoredLevelsPageWithTheMarkerOnItsSlot) {
  struct Case {
    int stored, page;
    eng::Vec3 marker;
  };
  // The page is the level divided by 9 and the slot index is the remainder: 30 gives page 3 and
  // index 3, the left column of the middle row. The coordinates are written out here, so the
  // marker tables are checked against fixed numbers as well.
  for (const Case& c : {Case{0, 0, {2.2f, 3, 1}}, Case{4, 0, {-1.2f, 0, 1}}, Case{8, 0, {-4.7f, -3, 1}},
                        Case{13, 1, {-1.2f, 0, 1}}, Case{30, 3, {2.2f, 0, 1}}, Case{44, 4, {-4.7f, -3, 1}}}) {
    SCOPED_TRACE(c.stored);
    Screen s("Hard", c.stored);
    EXPECT_EQ(LevelSelectLoop::curPage, c.page);
    EXPECT_EQ(LevelSelectLoop::prevPage, c.page);
    EXPECT_EQ(LevelSelectLoop::selectedLevel, c.stored);
    expectAt(s.marker(), c.marker, "marker");
    for (int k = 1; k <= kSlotCount; ++k) expectSlotShows(s, k, c.page * 9 + k - 1);
    // The number shown counts from 1 across pages, so slot 9 of page 4 reads "Level 45".
    EXPECT_EQ(s.best(9), "Level " + std::to_string(c.page * 9 + 9) + "\n0");
  }
}

TEST(LevelSelectStart, StoredLevelOutsideThePlayedLevelsReadsAsLevelZero) {
  // The values sit on both sides of the valid range 0 to 44. -1 is a case of its own: in C++ -1 /
  // 9 is 0, so its page looks valid while its slot index is -1. -9 is the reverse, with page -1
  // and index 0.
  for (int stored : {45, 49, 50, 1000, INT_MAX, -1, -9, -10, INT_MIN}) {
    SCOPED_TRACE(stored);
    Screen s("Easy", stored);
    EXPECT_EQ(LevelSelectLoop::selectedLevel, 0);
    EXPECT_EQ(LevelSelectLoop::curPage, 0);
    expectAt(s.marker(), markerOn(0), "marker");
    for (int k = 1; k <= kSlotCount; ++k) expectSlotShows(s, k, k - 1);
    // Starting without choosing a slot writes the corrected level back, so the bad value does not
    // stay in the store.
    s.g.tap("StartGameButton");
    EXPECT_EQ(s.g.store().getInt("SelectedLevel"), 0);
  }
}

TEST(LevelSelectStart, TotalsAndBestScoresComeFromTheStoredDifficultyOnly) {
  // The game is set up by hand here because Screen opens the scene in its constructor, before
  // further keys could be written.
  harness::Game g;
  eng::SavedStore& st = g.store();
  st.setString("Difficulty", "Normal");
  // Level 40 lies on page 4, whose slots show the numbers 37 to 45. That brings level 44, the one
  // with a score, into slot 9.
  st.setInt("SelectedLevel", 40);
  st.setInt("LevelHSNormal0", 100);
  st.setInt("LevelHSNormal44", 1200);
  st.setInt("LevelHSNormal199", 5);  // not a level, but part of the total
  st.setInt("LevelHSEasy44", 999);
  st.setInt("LevelHSHard0", 777);
  st.setInt("HighScoreNormal", 4321);
  st.setInt("HighScoreEasy", 8888);
  g.open("LevelSelect");
  // 100 + 1200 + 5 = 1305. The Easy and Hard scores would show up at once if they were added.
  EXPECT_EQ(g.find("ScoreNumber")->label->text, "1305");
  // The high score is a stored value of its own. It is shown as it stands and not worked out from
  // the level scores.
  EXPECT_EQ(g.find("HighScoreNumber")->label->text, "4321");
  EXPECT_EQ(g.find("HighScore9")->label->text, "Level 45\n1200");
  EXPECT_EQ(g.find("HighScore1")->label->text, "Level 37\n0");
}

// Tampered stored scores: the total saturates as the Game scene's does, and a negative score
// (no play makes one) reads as a missing one does.
TEST(LevelSelectStart, HugeOrNegativeStoredScoresShowTheTotalTheGameSceneStartsFrom) {
  struct Case {
    const char* name;
    int each;  // every level's stored score
    int best;
    const char* total;
    const char* bestShown;
  };
  // In the second row 199 scores of 10791374 add up to 2147483426, which still fits an int. The
  // 200th takes the sum past the range, so the total stops at INT_MAX.
  const Case cases[] = {
      {"every level at INT_MAX", INT_MAX, INT_MAX, "2147483647", "2147483647"},
      {"a sum just past the range", INT_MAX / 199, 5, "2147483647", "5"},
      {"negative scores", -1000, -7, "0", "0"},
      {"the lowest int", INT_MIN, INT_MIN, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Game g;
    g.store().setString("Difficulty", "Easy");
    // All 200 keys are filled, not just the 45 levels on the pages, because the total runs over
    // all of them.
    for (int n = 0; n < 200; ++n) g.store().setInt("LevelHSEasy" + std::to_string(n), c.each);
    g.store().setInt("HighScoreEasy", c.best);
    g.open("LevelSelect");
    EXPECT_EQ(g.find("ScoreNumber")->label->text, c.total);
    EXPECT_EQ(g.find("HighScoreNumber")->label->text, c.bestShown);
    // The Game scene starts its running score from the same saturated total.
    GameLoop::score = 0;
    // Loading reads the same store, so the two scenes must agree on the number for each kind of
    // bad input.
    GameLoop::loadGame(g.store());
    EXPECT_EQ(std::to_string(GameLoop::startScore), c.total);
  }
}

TEST(LevelSelectThumbnails, EachPageChangeLeavesEverySlotWithItsLabelsAndTheNewClones) {
  Screen s;
  for (int page = 0; page < 5; ++page) {
    SCOPED_TRACE(page);
    // A wrong page would make each slot check below fail as well, so the test stops here.
    ASSERT_EQ(LevelSelectLoop::curPage, page);
    for (int k = 1; k <= kSlotCount; ++k) {
      expectSlotShows(s, k, page * 9 + k - 1);
      EXPECT_EQ(s.best(k), "Level " + std::to_string(page * 9 + k) + "\n0");
    }
    // Page 4 is the last one, so there is no tap after it and the loop ends there.
    if (page < 4) s.g.tap("NextPageButton");
  }
  // The way back starts with a tap, since page 4 has just been checked. It shows that clearing and
  // drawing also work towards lower pages.
  for (int page = 3; page >= 0; --page) {
    s.g.tap("PreviousPageButton");
    ASSERT_EQ(LevelSelectLoop::curPage, page);
    for (int k = 1; k <= kSlotCount; ++k) expectSlotShows(s, k, page * 9 + k - 1);
  }
}

TEST(LevelSelectThumbnails, FullAndRingedLevelsDrawOneCloneForEachColumn) {
  // A level in range opens its own page, so no paging is needed: 6 is on page 0, slot 7. All 36
  // columns of the 6 by 6 grid are filled, and the two labels make 38 children.
  Screen s("Easy", 6);  // level 6: every column one cube high, slot 7 of page 0
  EXPECT_EQ(countClones(s, 7, "Cubes1-clone-"), 36);
  EXPECT_EQ(s.slot(7).childCount(), 38);
  Screen t("Easy", 37);  // level 37: a ring of height 6 around height 2, slot 2 of page 4
  // The outer ring of a 6 by 6 grid has 36 - 16 = 20 columns, and the 4 by 4 inside has 16.
  EXPECT_EQ(countClones(t, 2, "Cubes6-clone-"), 20);
  EXPECT_EQ(countClones(t, 2, "Cubes2-clone-"), 16);
  EXPECT_EQ(t.slot(2).childCount(), 38);
  Screen u("Easy", 0);  // level 0: eight columns, the rest empty
  EXPECT_EQ(u.slot(1).childCount(), 2 + 8);
}

TEST(LevelSelectPaging, NextFiveTimesFromPageZeroClearsAndRedrawsFourTimes) {
  Screen s;
  std::vector<uint32_t> ids = s.cloneIds();
  // The total catches objects that pile up outside the slots, which the clone ids would not show.
  const size_t objects = s.g.engine.objectCount();
  s.g.frames(10);
  EXPECT_EQ(s.cloneIds(), ids) << "the page must not be redrawn without a page change";
  EXPECT_EQ(s.g.engine.objectCount(), objects);
  int redraws = 0;
  for (int press = 1; press <= 5; ++press) {
    s.g.tap("NextPageButton");
    std::vector<uint32_t> now = s.cloneIds();
    std::set<uint32_t> before(ids.begin(), ids.end());
    // Becomes false as soon as one id from the page before turns up again. On the fifth press
    // nothing changes and all ids are old, which is why it is only checked after a redraw.
    bool fresh = true;
    for (uint32_t id : now) fresh = fresh && !before.count(id);
    if (now != ids) {
      ++redraws;
      EXPECT_TRUE(fresh) << "press " << press << " kept clones of the old page";
    }
    ids = now;
  }
  // Four presses lead to pages 1 to 4. The fifth finds no further page and must leave the clones
  // alone.
  EXPECT_EQ(redraws, 4);
  EXPECT_EQ(LevelSelectLoop::curPage, 4);
  for (int k = 1; k <= kSlotCount; ++k) expectSlotShows(s, k, 36 + k - 1);
}

TEST(LevelSelectPaging, PreviousOnPageZeroDoesNothing) {
  Screen s;
  std::vector<uint32_t> ids = s.cloneIds();
  s.g.tap("PreviousPageButton");
  // Two more frames give a late redraw the chance to show itself before the ids are compared.
  s.g.frames(2);
  EXPECT_EQ(LevelSelectLoop::curPage, 0);
  EXPECT_EQ(s.cloneIds(), ids);
  for (int k = 1; k <= kSlotCount; ++k) expectSlotShows(s, k, k - 1);
}

TEST(LevelSelectPaging, MarkerLeavesWithItsPageKeepingXAndYAndComesBack) {
  // Level 3 sits in the left column of the middle row, so the marker starts at (2.2, 0, 1).
  Screen s("Easy", 3);
  expectAt(s.marker(), markerOn(3), "on its page");
  s.g.tap("NextPageButton");
  // Only the depth changes: 30 is where the marker is kept while another page is shown.
  expectAt(s.marker(), {2.2f, 0, 30}, "one page on");
  s.g.tap("NextPageButton");
  expectAt(s.marker(), {2.2f, 0, 30}, "two pages on");
  s.g.tap("PreviousPageButton");
  s.g.tap("PreviousPageButton");
  expectAt(s.marker(), markerOn(3), "back");
  EXPECT_EQ(LevelSelectLoop::selectedLevel, 3) << "paging does not change the selection";
}

TEST(LevelSelectButtons, SlotTapsSelectTheirLevelOnTheCurrentPage) {
  // With the default unlocked level of 45 no slot is locked, so the two loops can reach all 45
  // levels.
  Screen s;
  for (int page = 0; page < 5; ++page) {
    for (int k = 1; k <= kSlotCount; ++k) {
      s.g.tap("Slot" + std::to_string(k));
      EXPECT_EQ(LevelSelectLoop::selectedLevel, page * 9 + k - 1) << "page " << page << " slot " << k;
      expectAt(s.marker(), markerOn(k - 1), "marker");
    }
    if (page < 4) s.g.tap("NextPageButton");
  }
  EXPECT_EQ(LevelSelectLoop::selectedLevel, 44);
  // The selection reaches the store when the game is started, as slot 9 of page 4: 36 + 8 = 44.
  s.g.tap("StartGameButton");
  EXPECT_EQ(s.g.store().getInt("SelectedLevel"), 44);
}

TEST(LevelSelectButtons, SelectingOnAnotherPageMovesTheMarkerAndLeavesTheOldPageBare) {
  Screen s("Easy", 2);
  s.g.tap("NextPageButton");
  // Slot 5 on page 1 is 9 + 5 - 1 = 13, so the marker moves to slot index 4.
  s.g.tap("Slot5");
  EXPECT_EQ(LevelSelectLoop::selectedLevel, 13);
  expectAt(s.marker(), markerOn(4), "on the new page");
  s.g.tap("PreviousPageButton");
  EXPECT_EQ(s.marker().z, 30);
  // The hidden marker keeps the x of the newly chosen slot, not that of level 2, so it has not
  // gone back to the old selection.
  EXPECT_NEAR(s.marker().x, -1.2f, 1e-5);
}

TEST(LevelSelectButtons, LevelsPastTheUnlockedOneShowTheirLockAndCannotBeSelected) {
  Screen s;
  // Set after opening, because the scene starts with 45, and before the page change, whose redraw
  // puts the locks in place.
  LevelSelectLoop::unlockedLevel = 12;
  s.g.tap("NextPageButton");  // page 1: levels 9..17
  for (int k = 1; k <= kSlotCount; ++k) {
    // The unlocked level itself is playable: levels 9 to 12 in slots 1 to 4 are open, and 13 to 17
    // in slots 5 to 9 are locked.
    const bool locked = 9 + k - 1 > 12;
    EXPECT_EQ(s.lock(k).active(), locked) << k;
    // The padlock and the shade over the thumbnail come and go with the word.
    for (const char* part : {"LockIcon", "LockShade"}) {
      const eng::SceneObject* o = s.g.find("Slot" + std::to_string(k) + part);
      ASSERT_TRUE(o) << k << part;
      EXPECT_EQ(o->active(), locked) << k << part;
    }
  }
  // Slot 5 is level 13, the first locked one. The selection must stay at 0 before slot 4 shows
  // that the limit itself can be chosen.
  s.g.tap("Slot5");
  EXPECT_EQ(LevelSelectLoop::selectedLevel, 0);
  s.g.tap("Slot4");
  EXPECT_EQ(LevelSelectLoop::selectedLevel, 12);
}

TEST(LevelSelectButtons, StartSavesTheSelectionAndHandsOverToGameWithoutClearing) {
  Screen s("Easy", 22);
  // The hand-over needs a scene to arrive at. A registered Game scene is used as it is; otherwise
  // a scene with a single object takes its place.
  if (!s.g.engine.hasScene("Game"))
    s.g.engine.addScene("Game", [](eng::Engine& e) { e.create("GameStandIn"); });
  eng::Vec2 p;
  ASSERT_TRUE(eng::screenPointOfObject(s.g.engine, "StartGameButton", p));
  // The touch is sent by hand instead of through tap, so that the state can be read between the
  // update and the end of the same frame.
  s.g.engine.input().touchEvent(0, eng::TouchPhase::Began, p);
  s.g.engine.update(1.0f / 60);
  // Inside the frame of the press: saved, named, loading asked for, nothing cleared.
  EXPECT_EQ(s.g.store().getInt("SelectedLevel"), 22) << "the level read at the start, untouched";
  EXPECT_EQ(s.g.store().getString("Scene"), "Game");
  EXPECT_TRUE(s.g.engine.sceneLoadPending());
  int dying = 0;
  // Objects marked for removal still exist until the frame ends, so counting them here would
  // reveal a scene being cleared.
  s.g.engine.forEachObject([&](eng::SceneObject& o) { dying += o.destroying(); });
  EXPECT_EQ(dying, 0);
  // The requested load takes effect at the end of the frame, not inside the update.
  s.g.engine.endFrame();
  EXPECT_EQ(s.g.engine.sceneName(), "Loading");
  // The finger is lifted only in the loading scene, and the release must not disturb the way to
  // the game.
  s.g.engine.input().touchEvent(0, eng::TouchPhase::Ended, p);
  EXPECT_TRUE(s.g.runUntilScene("Game"));
}

TEST(LevelSelectLanguage, FontsScalesAndTextsFollowTheStoredLanguage) {
  // These are the scales the scene has with no language stored. Rows without a scale of their own
  // are compared with them.
  const eng::Vec3 sceneCaption = Screen().obj("StartGameText").localScale();
  const eng::Vec3 sceneLock = Screen().obj("Slot1LockedText").localScale();
  struct Case {
    int stored;
    bool japanese;
    // Empty means that the language leaves the scene's scale alone.
    std::optional<eng::Vec3> caption, lock;
    const char* start;
    const char* locked;
    const char* score;
  };
  const Case cases[] = {
      {0, false, {}, {}, "Start Game", "Locked", "Score:\n"},
      {1, true, eng::Vec3{-0.1f, 0.12f, 0}, eng::Vec3{-0.12f, 0.17f, 0}, "ゲームをはじめる",
       "ロックされています", "得点"},
      {2, false, eng::Vec3{-0.08f, 0.13f, 0}, eng::Vec3{-0.14f, 0.17f, 0}, "Comenzar Juego", "Bloqueado",
       "Puntuaciones"},
      {3, false, eng::Vec3{-0.08f, 0.13f, 0}, eng::Vec3{-0.15f, 0.17f, 0}, "Spiel starten", "Gesperrt",
       "Punktzahl"},
      {4, false, {}, {}, "Játék Indítás", "Zárolva", "Pontszám:\n"},
      {5, false, eng::Vec3{-0.07f, 0.13f, 0}, eng::Vec3{-0.15f, 0.17f, 0}, "Commencer le Jeu", "Vérouillé",
       "Score"},
      {6, false, eng::Vec3{-0.07f, 0.13f, 0}, eng::Vec3{-0.15f, 0.17f, 0}, "Inizia partita", "Bloccato",
       "Punteggio"},
      {42, false, {}, {}, "Start Game", "Locked", "Score:\n"},  // out of range reads as English
  };
  const std::vector<std::string> captions = {"PreviousPageText", "StartGameText", "NextPageText"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Screen s("Easy", 0, c.stored);
    EXPECT_EQ(s.text("StartGameText"), c.start);
    EXPECT_EQ(s.text("Slot9LockedText"), c.locked);
    EXPECT_EQ(s.text("ScoreText"), c.score);
    // The labels expected to switch font: three captions, nine lock words and two score headings,
    // 14 in all.
    std::vector<std::string> japaneseLabels = captions;
    for (int k = 1; k <= kSlotCount; ++k) japaneseLabels.push_back("Slot" + std::to_string(k) + "LockedText");
    japaneseLabels.insert(japaneseLabels.end(), {"ScoreText", "HighScoreText"});
    ASSERT_EQ(japaneseLabels.size(), 14u);
    for (const std::string& n : japaneseLabels) {
      EXPECT_EQ(s.obj(n).label->font, c.japanese ? 1 : 0) << n;
      EXPECT_EQ(s.obj(n).label->material, c.japanese ? 1 : 0) << n;
    }
    // These labels keep font 0 and material 0 in Japanese too, unlike the headings beside them.
    for (const char* n : {"HighScore1", "HighScore9", "ScoreNumber", "HighScoreNumber"}) {
      EXPECT_EQ(s.obj(n).label->font, 0) << n;
      EXPECT_EQ(s.obj(n).label->material, 0) << n;
    }
    // Compared exactly, because the scales are set from constants and not calculated.
    for (const std::string& n : captions)
      EXPECT_EQ(s.obj(n).localScale(), c.caption.value_or(sceneCaption)) << n;
    for (int k = 1; k <= kSlotCount; ++k) EXPECT_EQ(s.lock(k).localScale(), c.lock.value_or(sceneLock)) << k;
  }
}

TEST(LevelSelectLayout, EverythingIsInViewAndEverySlotTapReachesItsSlot) {
  for (auto [w, h] :
       {std::pair{1280, 720}, std::pair{960, 720}, std::pair{1920, 1080}, std::pair{1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen s("Easy", 0, std::nullopt, w, h);
    // Counts the points tested, so that a filter which skips nearly everything cannot make the
    // test pass.
    int checked = 0;
    s.g.engine.forEachObject([&](eng::SceneObject& o) {
      if (!o.active() || o.camera || o.position().z > 20)
        return;  // templates and hidden marker live behind the camera
      // A quad is tested at its centre and four corners, since a centre in view says nothing about
      // the edges. Other objects are tested at their position only.
      std::vector<eng::Vec3> points = {o.position()};
      if (o.visual.kind == eng::VisualKind::Quad) {
        eng::Vec2 half = o.visual.size * 0.5f;
        for (float sx : {-1.f, 1.f})
          for (float sy : {-1.f, 1.f})
            points.push_back(o.position() + eng::Vec3{sx * half.x, sy * half.y, 0});
      }
      for (eng::Vec3 p : points) {
        auto sp = s.g.engine.worldToScreen(p);
        ASSERT_TRUE(sp.has_value()) << o.name();
        EXPECT_TRUE(sp->x >= 0 && sp->x < w && sp->y >= 0 && sp->y < h)
            << o.name() << " at " << sp->x << ", " << sp->y;
        ++checked;
      }
    });
    EXPECT_GT(checked, 300);
    // Column 0 is the leftmost on screen, row 0 the top.
    auto sx = [&](int k) { return s.g.engine.worldToScreen(s.slot(k).position())->x; };
    auto sy = [&](int k) { return s.g.engine.worldToScreen(s.slot(k).position())->y; };
    EXPECT_LT(sx(1), sx(2));
    EXPECT_LT(sx(2), sx(3));
    // Screen y grows upwards here, so the top row has the largest value.
    EXPECT_GT(sy(1), sy(4));
    EXPECT_GT(sy(4), sy(7));
    // Runs from 9 down because level 0 is already selected: a first tap on slot 1 would pass even
    // if taps did nothing.
    for (int k = 9; k >= 1; --k) {
      s.g.tap("Slot" + std::to_string(k));
      EXPECT_EQ(LevelSelectLoop::selectedLevel, k - 1);
      // The marker at depth 1 is drawn over its thumbnail's centre at depth 0.1.
      const int c = (k - 1) % 3, r = (k - 1) / 3;
      // Columns 0 to 5 stand 0.35 apart, so the middle is 2.5 * 0.35 = 0.875 from the first one.
      eng::Vec3 centre{level_select::kThumbX0[c] + 0.875f, level_select::kThumbY0[r] + 0.875f, 0.1f};
      eng::Vec2 a = *s.g.engine.worldToScreen(s.marker()), b = *s.g.engine.worldToScreen(centre);
      // The two points lie at different depths, so they need only agree within one percent of the
      // height, 7.2 pixels at 720.
      EXPECT_LT((a - b).length(), 0.01f * h) << "slot " << k;
    }
  }
}

// The page dots show on every screen shape, clear of the cards and buttons: upright they once
// stayed at the landscape side column, off the screen's edge.
TEST(LevelSelectPageDots, EveryDotIsDrawnInViewAndClearOfTheControls) {
  // Three landscape shapes and two upright ones, so both page dot arrangements are covered.
  const std::pair<int, int> shapes[] = {{1280, 720}, {1024, 768}, {2532, 1170}, {1080, 2340}, {1600, 2560}};
  for (const auto& [w, h] : shapes) {
    Screen s("Easy", {}, {}, w, h);
    for (int p = 1; p <= 5; ++p) {
      const std::string dot = "PageDot" + std::to_string(p);
      eng::Vec2 at;
      ASSERT_TRUE(eng::screenPointOfObject(s.g.engine, dot, at)) << dot << " off screen at " << w << "x" << h;
      const eng::SceneObject* under = s.g.engine.pick(at);
      // Nothing that takes taps may lie under a dot. The message reads the object's name only when
      // the check fails, and then the pointer is not null.
      EXPECT_EQ(under, nullptr) << dot << " under " << under->name() << " at " << w << "x" << h;
    }
  }
}

TEST(LevelSelectStatics, StateDumpShowsPageAndSelection) {
  Screen s("Easy", 44);
  std::map<std::string, std::string> dump;
  // Each entry pairs a name with a function that gives the current value as text, so the values
  // are read now and not when they were registered.
  for (auto& [name, fn] : s.g.engine.statics()) dump[name] = fn();
  EXPECT_EQ(dump["LevelSelectLoop.curPage"], "4");
  EXPECT_EQ(dump["LevelSelectLoop.prevPage"], "4");
  EXPECT_EQ(dump["LevelSelectLoop.selectedLevel"], "44");
  EXPECT_EQ(dump["LevelSelectLoop.unlockedLevel"], "45");
}

}  // namespace
