// The autoplay bot plays through real taps, and the level report keeps one row per run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/drawn_shape.h"
#include "engine/scene/engine.h"
#include "game/autoplay/autoplay_bot.h"
#include "game/autoplay/autoplay_result.h"
#include "game/autoplay/sight.h"
#include "game/gameplay/game_loop.h"
#include "game/gameplay/saved_game.h"
#include "game/gameplay/saved_keys.h"
#include "game/gameplay/slot.h"
#include "game/scenes/scenes.h"
#include "tests/support/game_statics.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class AutoplayTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::resetGameStatics(); }

  // A fresh game at `difficulty`, level `level`, on a 16:9 screen; runs the scene's first frame.
  void open(const std::string& difficulty, int level, uint64_t seed) {
    TearDown();
    owned = std::make_unique<eng::Engine>();
    eng::Engine& engine = *owned;
    engine.addScene("Game", scenes::setupGame);
    engine.screen().width = 1280;
    engine.screen().height = 720;
    runFirstRunStep(engine.store());
    startNewGame(engine.store(), difficulty);
    engine.store().setInt("SelectedLevel", level);
    engine.random().setSeed(seed);
    engine.openScene("Game");
    engine.applyPendingSceneLoad();
    frame();
  }

  void frame() {
    bot.beforeFrame(*owned);
    owned->update(kDt);
    bot.afterUpdate(*owned);
    owned->endFrame();
  }

  // Plays until a result panel is up (at most `limit` seconds); `each` runs after every frame.
  void play(float limit, const std::function<void()>& each = {}) {
    for (int f = 0; f < static_cast<int>(limit / kDt) && !bot.finished(); ++f) {
      frame();
      if (each) each();
    }
  }

  int stackCount() { return owned->find("MainObject")->childCount(); }
  eng::SavedStore& store() { return owned->store(); }

  std::unique_ptr<eng::Engine> owned;
  autoplay::Bot bot;
};

TEST_F(AutoplayTest, ClearsTheFirstLevelAtEasyForEverySeed) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    bot = autoplay::Bot{};
    open("Easy", 0, seed);
    play(600);
    const autoplay::Result& r = bot.result();
    ASSERT_EQ(r.result, "cleared");
    EXPECT_EQ(r.level, 0);
    EXPECT_EQ(r.difficulty, "Easy");
    // Fifteen stack cubes need fifteen taps at least; every fed cube the bot used cost 10.
    EXPECT_GE(r.taps, 15);
    EXPECT_GT(r.score, 0);
    EXPECT_LE(r.score, 1500);
    EXPECT_GE(r.feeds, (1500 - r.score) / 20);
    // The game itself settled the level: the level score is the bot's, the next level is open.
    EXPECT_EQ(store().getInt("LevelHSEasy0"), r.score);
    EXPECT_EQ(store().getInt("UnlockedLevel"), 1);
    EXPECT_GT(r.seconds, 0);
  }
}

// With picking broken the bot sees no cube it can tap, so it can remove none: it never reaches
// the cubes by any path but the player's.
struct Sabotage {
  const char* name;
  void (*apply)(eng::SceneObject&);
};

class AutoplayPickingTest : public AutoplayTest, public ::testing::WithParamInterface<Sabotage> {};

TEST_P(AutoplayPickingTest, BrokenPickingRemovesNoCube) {
  open("Easy", 0, 3);
  // Every cube there is and every cube still to come (the feed clones the templates).
  owned->forEachObject([](eng::SceneObject& o) {
    if (o.visual.kind == eng::VisualKind::Cube && o.collider) GetParam().apply(o);
  });
  const int cubes = stackCount();
  ASSERT_EQ(cubes, 15);
  int fewest = cubes;
  play(600, [&] {
    if (!bot.finished()) fewest = std::min(fewest, stackCount());
  });
  EXPECT_EQ(bot.result().result, "failed");
  EXPECT_EQ(fewest, cubes);
  EXPECT_EQ(bot.result().score, 0);
  EXPECT_EQ(store().getInt("LevelHSEasy0"), 0);
  // Ten places filled and the eleventh feed failed the level.
  EXPECT_EQ(bot.result().feeds, 10);
}

// Where each cube's collision box is the box it is drawn as, aiming at what shows of a cube
// always picks it: the bot's mis-pick count measures how far drawing and picking disagree.
TEST_F(AutoplayTest, NeverMisPicksWhereBoxesAreTheDrawnCubes) {
  for (int level : {6, 22}) {
    SCOPED_TRACE("level " + std::to_string(level));
    bot = autoplay::Bot{};
    open("Easy", level, 1);
    owned->forEachObject([](eng::SceneObject& o) {
      const auto drawn = eng::drawnBox(o);
      if (o.collider && drawn && drawn->kind == eng::VisualKind::Cube)
        o.collider = eng::BoxCollider{drawn->center, drawn->halfExtents * 2, true};
    });
    play(900);
    EXPECT_EQ(bot.result().result, "cleared");
    EXPECT_EQ(bot.result().mispicks, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sabotages, AutoplayPickingTest,
    ::testing::Values(Sabotage{"CollidersDisabled", [](eng::SceneObject& o) { o.collider->enabled = false; }},
                      Sabotage{"CollidersOnTheIgnoredLayer",
                               [](eng::SceneObject& o) { o.setLayer(eng::kIgnorePickingLayer); }},
                      Sabotage{"CollidersRemoved", [](eng::SceneObject& o) { o.collider.reset(); }}),
    [](const ::testing::TestParamInfo<Sabotage>& i) { return std::string(i.param.name); });

// Level 1 at Hard, seed 1, played at 0.8 s a press once stalled with one stack cube left and four
// cubes waiting: the bot made triples of the copies the feed kept bringing (-30 a loop) and pressed
// the watch for twenty minutes, never tapping the stack cube that ends the level. The fixture is
// that end game: four cubes fed by the watch, then all but one or two stack cubes taken away.
TEST_F(AutoplayTest, FinishesTheLevelWithOneOrTwoStackCubesLeft) {
  struct Case {
    int left;
    float interval;
  };
  for (const Case c : {Case{1, 0.8f}, Case{2, 0.8f}, Case{1, 1.5f}, Case{2, 1.5f}, Case{1, 0.35f}}) {
    SCOPED_TRACE(std::to_string(c.left) + " left at " + std::to_string(c.interval) + " s a press");
    autoplay::Settings s;
    s.interval = c.interval;
    bot = autoplay::Bot(s);
    open("Hard", 1, 1);
    for (int fed = 0; fed < 4; ++fed) {
      auto watch = owned->worldToScreen(owned->find("Watch")->position());
      ASSERT_TRUE(watch);
      owned->input().touchEvent(0, eng::TouchPhase::Began, *watch);
      owned->frame(kDt);
      owned->input().touchEvent(0, eng::TouchPhase::Ended, *watch);
      owned->frame(kDt);
    }
    eng::SceneObject* stack = owned->find("MainObject");
    for (int i = c.left; i < stack->childCount(); ++i) owned->destroy(*stack->child(i));
    owned->frame(kDt);
    int waiting = 0;
    for (const eng::Ref& r : Slot::slots) waiting += r ? 1 : 0;
    ASSERT_EQ(waiting, 4);
    ASSERT_EQ(stackCount(), c.left);
    play(600);
    EXPECT_EQ(bot.result().result, "cleared");
    EXPECT_LT(bot.result().seconds, 120);
  }
}

TEST_F(AutoplayTest, GivesUpAtItsCap) {
  autoplay::Settings s;
  s.capSeconds = 3;
  bot = autoplay::Bot(s);
  open("Easy", 37, 1);
  play(10);
  EXPECT_EQ(bot.result().result, "timeout");
  EXPECT_NEAR(bot.result().seconds, 3, 0.1);
  EXPECT_GT(stackCount(), 0);
}

TEST_F(AutoplayTest, KeepsItsPaceBetweenPresses) {
  autoplay::Settings s;
  s.interval = 1.0f;
  bot = autoplay::Bot(s);
  open("Hard", 5, 2);
  play(20);
  // Twenty seconds at one press a second, counting the first at once.
  EXPECT_LE(bot.result().taps, 21);
  EXPECT_GE(bot.result().taps, 5);
}

// The bot sees by the drawn shapes: a cube partly behind a nearer one is aimed at where it shows,
// one wholly behind it or off the screen is not aimed at at all.
TEST(AutoplaySight, AimsAtWhatShowsOfACube) {
  eng::Engine e;
  e.addScene("Look", [](eng::Engine& en) {
    en.create("Main Camera").at(0, 0, 3).turned(0, 180, 0).camera = eng::Camera{};
    auto cube = [&](const char* name, eng::Vec3 at) {
      auto& c = en.create(name).at(at.x, at.y, at.z).box();
      c.visual.kind = eng::VisualKind::Cube;
    };
    cube("Front", {0, 0, -8});
    cube("Behind", {0.7f, 0, -10});
    cube("Hidden", {0, 0, -12});
    cube("Away", {50, 0, -10});
  });
  e.openScene("Look");
  e.applyPendingSceneLoad();
  e.frame(kDt);
  autoplay::Sight sight;
  sight.look(e);
  struct Row {
    const char* name;
    bool shows;
  };
  for (const Row r : {Row{"Front", true}, Row{"Behind", true}, Row{"Hidden", false}, Row{"Away", false}}) {
    SCOPED_TRACE(r.name);
    eng::SceneObject* o = e.find(r.name);
    eng::Vec2 p;
    ASSERT_EQ(sight.aim(*o, p), r.shows);
    if (!r.shows) {
      EXPECT_EQ(sight.visibleShare(*o), 0);
      continue;
    }
    // Boxes as big as the drawn cubes: the aimed point picks the cube aimed at.
    EXPECT_EQ(e.pick(p), o) << p.x << "," << p.y;
  }
  EXPECT_GT(sight.visibleShare(*e.find("Front")), 0.99f);
  const float behind = sight.visibleShare(*e.find("Behind"));
  EXPECT_GT(behind, 0.2f);
  EXPECT_LT(behind, 0.8f);
  eng::Vec2 front;
  ASSERT_TRUE(sight.aim(*e.find("Front"), front));
  EXPECT_NEAR(front.x, 640, 1);
  EXPECT_NEAR(front.y, 360, 1);
}

// The person reads only what shows of a face: a small fixture built from level 0's cubes, set square
// to the camera. Three alike: two in full view, the third behind a nearer cube of another picture
// that leaves `shown` of its face in view; `extra` cubes of pictures of their own fill the view.
class PersonFixture : public AutoplayTest {
 protected:
  struct Built {
    eng::SceneObject* third = nullptr;
    float start = 0;  // scene time when the fixture was set
  };
  Built build(autoplay::Model model, float shown, int extra) {
    autoplay::Settings s;
    s.model = model;
    bot = autoplay::Bot(s);
    TearDown();
    owned = std::make_unique<eng::Engine>();
    eng::Engine& e = *owned;
    e.addScene("Game", scenes::setupGame);
    e.screen().width = 1280;
    e.screen().height = 720;
    runFirstRunStep(e.store());
    startNewGame(e.store(), "Easy");
    e.store().setInt("SelectedLevel", 0);
    e.random().setSeed(1);
    e.openScene("Game");
    e.applyPendingSceneLoad();
    e.frame(kDt);  // the level is built; the bot has not seen it yet

    eng::SceneObject* stack = e.find("MainObject");
    const eng::SceneObject* cam = e.mainCamera();
    const int kept = 4 + extra;
    for (int i = kept; i < stack->childCount(); ++i) e.destroy(*stack->child(i));
    e.frame(kDt);
    const eng::Vec3 eye = cam->position(), fwd = cam->forward(), right = cam->right(), up = cam->up();
    const eng::Quat square = cam->rotation();
    const float h = eng::drawnBox(*stack->child(0))->halfExtents.x * stack->child(0)->lossyScale().x;
    const float depth = 14, nearer = depth - 3;
    // The nearer cube's right edge, as the eye sees it, falls where `shown` of the third's face is
    // left to its right.
    const float lateral = (nearer - h) * (h - 2 * h * shown) / (depth - h) - h;
    auto place = [&](int i, const std::string& name, eng::Vec3 at) {
      eng::SceneObject* c = stack->child(i);
      c->setName(name);
      c->setPosition(at);
      c->setRotation(square);
      const auto drawn = eng::drawnBox(*c);
      c->collider = eng::BoxCollider{drawn->center, drawn->halfExtents * 2, true};
      return c;
    };
    const eng::Vec3 mid = eye + fwd * depth;
    place(0, "Tile5-clone-", mid + up * (2.6f * h) - right * (1.2f * h));
    place(1, "Tile5-clone-", mid + up * (2.6f * h) + right * (1.2f * h));
    Built b;
    b.third = place(2, "Tile5-clone-", mid);
    place(3, "Tile6-clone-", eye + fwd * nearer + right * lateral);
    for (int i = 0; i < extra; ++i)
      place(4 + i, "Tile" + std::to_string(10 + i) + "-clone-",
            mid - up * (2.6f * h) + right * ((static_cast<float>(i) - (extra - 1) / 2.0f) * 2.4f * h));
    b.start = e.time().sceneTime;
    return b;
  }
};

TEST_F(PersonFixture, TapsOnlyWhatShowsAQuarterOfAFace) {
  struct Row {
    const char* what;
    autoplay::Model model;
    float shown;
    bool matched;  // the three alike are taken before the bot first turns the stack
  };
  const Row rows[] = {
      {"a quarter shows: read and tapped", autoplay::Model::Person, 0.26f, true},
      {"a fifth shows: its picture is never read, so it is not matched", autoplay::Model::Person, 0.2f,
       false},
      {"the quick bot taps the sliver the person does not", autoplay::Model::Quick, 0.2f, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Built b = build(r.model, r.shown, 0);
    autoplay::Sight eyes;
    eyes.look(*owned);
    EXPECT_NEAR(eyes.faceShown(*b.third, autoplay::person::kLeastFacing), r.shown, 1.0f / 24)
        << "the fixture leaves the share of a face in view it means to";
    eng::Ref third(b.third);
    // Stop at the first turn: from another side the third cube shows in full.
    for (int f = 0; f < 600 && bot.result().turns == 0 && third && !third->destroying(); ++f) frame();
    EXPECT_EQ(!third || third->destroying(), r.matched);
    if (!r.matched) EXPECT_EQ(bot.result().taps, bot.result().turns) << "no cube tapped before the turn";
  }
}

TEST_F(PersonFixture, TakesLongerTheMoreCubesItMustLookAt) {
  float previous = 0;
  for (int extra : {0, 4, 10}) {
    SCOPED_TRACE(std::to_string(extra) + " more cubes in view");
    const Built b = build(autoplay::Model::Person, 0.5f, extra);
    float firstTap = -1;
    for (int f = 0; f < 600 && firstTap < 0; ++f) {
      frame();
      if (bot.result().taps > 0) firstTap = owned->time().sceneTime;
    }
    ASSERT_GT(firstTap, 0);
    // The three alike, the nearer cube and the extra ones: every picture in view is looked at.
    const float want = autoplay::person::secondsToAct(4 + extra);
    EXPECT_NEAR(firstTap - b.start, want, 3 * kDt);
    EXPECT_GT(firstTap - b.start, previous);
    previous = firstTap - b.start;
  }
}

TEST(AutoplayResultLine, FormsTheReportLine) {
  struct Case {
    autoplay::Result r;
    const char* line;
  };
  const Case cases[] = {
      {{3, "Easy", 7, "cleared", 1200, 54.34, 45, 6, 7, 2, "person"},
       "level=3 difficulty=Easy seed=7 result=cleared score=1200 seconds=54.3 taps=45 turns=6 feeds=7 "
       "mispicks=2 model=person"},
      {{44, "Hard", 18446744073709551615ull, "failed", -20, 0.05, 0, 0, 11, 0},
       "level=44 difficulty=Hard seed=18446744073709551615 result=failed score=-20 seconds=0.1 taps=0 "
       "turns=0 feeds=11 mispicks=0 model=quick"},
      // A value never breaks the line into more pairs or columns than it has.
      {{0, "Very Hard,=", 1, "", 0, 0, 0, 0, 0, 0},
       "level=0 difficulty=Very_Hard__ seed=1 result=- score=0 seconds=0.0 taps=0 turns=0 feeds=0 "
       "mispicks=0 model=quick"},
  };
  for (const Case& c : cases) EXPECT_EQ(autoplay::formatResultLine(c.r), c.line);
}

// --- the level report, run on a few levels -----------------------------------------------------

std::string sourceDir() {
  std::string f = __FILE__;
  return f.substr(0, f.rfind("/tests/scenarios/"));
}

std::string gameBinary() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string self(buf, static_cast<size_t>(n));
  return self.substr(0, self.rfind('/')) + "/cubetrio";
}

std::vector<std::vector<std::string>> readCsv(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.push_back("");
    rows.push_back(cells);
  }
  return rows;
}

class LevelReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/level-report-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    out = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + out + "'").c_str()); }
  int report(const std::string& bin) {
    std::string cmd =
        "'" + sourceDir() +
        "/scripts/level-report' --levels '0 3' --difficulties 'Easy Hard' --models 'quick person' "
        "--paces 'default 1.5' --seeds 1 --person-seeds 1 --jobs 4 "
        "--no-plot --out '" +
        out + "' --bin '" + bin + "' >/dev/null 2>&1";
    return std::system(cmd.c_str());
  }
  std::string out;
};

const char* const kHeader[] = {"level", "difficulty", "model", "pace",  "seed",  "result",
                               "score", "seconds",    "taps",  "turns", "feeds", "mispicks"};
// Ordered by level, difficulty, model, pace, seed; the person plays at its own pace only.
const char* const kRuns[][5] = {
    {"0", "Easy", "quick", "default", "1"},  {"0", "Easy", "quick", "1.5", "1"},
    {"0", "Easy", "person", "default", "1"}, {"0", "Hard", "quick", "default", "1"},
    {"0", "Hard", "quick", "1.5", "1"},      {"0", "Hard", "person", "default", "1"},
    {"3", "Easy", "quick", "default", "1"},  {"3", "Easy", "quick", "1.5", "1"},
    {"3", "Easy", "person", "default", "1"}, {"3", "Hard", "quick", "default", "1"},
    {"3", "Hard", "quick", "1.5", "1"},      {"3", "Hard", "person", "default", "1"}};
constexpr size_t kKeyColumns = 5, kResultColumn = 5;

TEST_F(LevelReportTest, OneRowPerLevelDifficultyAndSeed) {
  const std::string bin = gameBinary();
  if (access(bin.c_str(), X_OK) != 0) GTEST_SKIP() << "no game binary at " << bin;
  ASSERT_EQ(report(bin), 0);
  auto rows = readCsv(out + "/level-report.csv");
  ASSERT_EQ(rows.size(), 1u + std::size(kRuns));
  ASSERT_EQ(rows[0], std::vector<std::string>(std::begin(kHeader), std::end(kHeader)));
  for (size_t i = 0; i < std::size(kRuns); ++i) {
    const auto& row = rows[i + 1];
    SCOPED_TRACE("row " + std::to_string(i + 1));
    ASSERT_EQ(row.size(), std::size(kHeader));
    for (size_t c = 0; c < kKeyColumns; ++c) EXPECT_EQ(row[c], kRuns[i][c]) << kHeader[c];
    const std::string& result = row[kResultColumn];
    EXPECT_TRUE(result == "cleared" || result == "failed" || result == "timeout") << result;
    for (size_t c = kResultColumn + 1; c < row.size(); ++c) {
      char* end = nullptr;
      std::strtod(row[c].c_str(), &end);
      EXPECT_TRUE(!row[c].empty() && *end == '\0') << kHeader[c] << " = '" << row[c] << "'";
    }
  }
  // The first level is cleared at Easy whatever the model and pace.
  for (size_t r = 1; r <= 3; ++r) EXPECT_EQ(rows[r][kResultColumn], "cleared") << "row " << r;
}

// Levels played apart (two halves of a long report) and joined with --from make the same rows and
// rates as one run that played them all.
TEST_F(LevelReportTest, RowsPlayedApartJoinIntoTheRatesOfOneRun) {
  const std::string bin = gameBinary();
  if (access(bin.c_str(), X_OK) != 0) GTEST_SKIP() << "no game binary at " << bin;
  ASSERT_EQ(report(bin), 0);
  auto slurp = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::ifstream rows(out + "/level-report.csv");
  std::ofstream first(out + "/first.csv"), second(out + "/second.csv");
  std::string line;
  std::getline(rows, line);
  first << line << '\n';
  second << line << '\n';
  while (std::getline(rows, line)) (line.rfind("0,", 0) == 0 ? first : second) << line << '\n';
  first.close();
  second.close();
  const std::string joined = out + "/joined";
  const std::string cmd = "'" + sourceDir() + "/scripts/level-report' --from '" + out + "/first.csv " + out +
                          "/second.csv' --no-plot --out '" + joined + "' --bin '" + bin + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(slurp(joined + "/level-report.csv"), slurp(out + "/level-report.csv"));
  const std::string rates = slurp(out + "/level-report-rates.csv");
  EXPECT_NE(rates.find("\n3,Hard,person,default,1,"), std::string::npos) << rates;
  EXPECT_EQ(slurp(joined + "/level-report-rates.csv"), rates);
}

TEST_F(LevelReportTest, ARunWithoutAResultStillHasItsRow) {
  ASSERT_EQ(report("/bin/false"), 0);
  auto rows = readCsv(out + "/level-report.csv");
  ASSERT_EQ(rows.size(), 1u + std::size(kRuns));
  for (size_t i = 0; i < std::size(kRuns); ++i) {
    for (size_t c = 0; c < kKeyColumns; ++c) EXPECT_EQ(rows[i + 1][c], kRuns[i][c]);
    EXPECT_EQ(rows[i + 1][kResultColumn], "error");
  }
}

}  // namespace
