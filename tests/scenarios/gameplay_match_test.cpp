// The tap rule through real taps: the selection steps, the score of a match and its effects, the pulse.
#include <algorithm>
#include <climits>

#include "game/gameplay/pulse_cube.h"
#include "tests/support/gameplay_fixture.h"

namespace gameplay_test {
namespace {

constexpr const char* kType = "Tile27-clone-";  // level 0 draws only types 1..4
constexpr const char* kOther = "Tile26-clone-";

bool pulsing(eng::SceneObject* c) {
  return c->get<PulseCube>() != nullptr;
}

class MatchTest : public GameplayTest {
 protected:
  // Level 0 on "Easy", with `containers` cubes fed and at rest.
  void begin(int containers) {
    startGame("Easy", 0);
    feedWithWatch(containers);
  }
  // Up to n stack cubes a tap reaches.
  std::vector<eng::SceneObject*> frontCubes(size_t n) {
    auto all = tappableStackCubes();
    EXPECT_GE(all.size(), n) << "too few stack cubes in reach";
    all.resize(std::min(all.size(), n));
    return all;
  }
  // Effect clones of `name` standing at p.
  int effectsAt(const std::string& name, eng::Vec3 p) {
    int n = 0;
    for (eng::SceneObject* o : objectsNamed(name + std::string(eng::kCloneSuffix)))
      if (near(o->position(), p) && o->effect && o->effect->playing && !o->parent()) ++n;
    return n;
  }
};

struct MatchCase {
  const char* name;
  int width, height;
  int startScore;
  const char* picks;  // in tap order, 's' stack cube, 'c' container cube; the last is C
  int endScore;
  bool scoreEffect;  // one "ScoreExplosion", on the score
};

const MatchCase kMatches[] = {
    {"three stack cubes", 1024, 768, 0, "sss", 300, true},
    // C scores first and still finds 25; S1 and S2 follow: 25, 15, 5, 5.
    {"three container cubes from 25", 1024, 768, 25, "ccc", 5, true},
    // The last cube finds exactly 10: still charged.
    {"three container cubes from 30", 1024, 768, 30, "ccc", 0, true},
    {"container cube last while below 10", 1024, 768, 0, "ssc", 200, false},
    // C (stack) +100 first, so S1 (container) finds 105: 105, 95, 195. Any other order differs.
    {"order is C, S1, S2", 1024, 768, 5, "css", 195, true},
    // On a square screen the containers rest inside |x| < 9: stack effects, container score.
    {"container cubes on a narrow screen", 1000, 1000, 25, "ccc", 5, true},
    // Extreme stored scores: the running score stops at the int range instead of wrapping.
    {"three stack cubes at the top of the range", 1024, 768, INT_MAX - 150, "sss", INT_MAX, true},
    {"three stack cubes from the top of the range", 1024, 768, INT_MAX, "sss", INT_MAX, true},
};

class MatchScoreTest : public MatchTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchScoreTest, ScoresEachCubeByWhereItStoodAndPlaysItsEffects) {
  const MatchCase& m = GetParam();

  SCOPED_TRACE(m.name);
  setScreen(m.width, m.height);
  begin(static_cast<int>(std::count(m.picks, m.picks + 3, 'c')));
  auto front = frontCubes(3);
  ASSERT_EQ(front.size(), 3u);
  std::vector<eng::SceneObject*> picks;
  int s = 0, c = 0;
  for (const char* p = m.picks; *p; ++p) picks.push_back(*p == 's' ? front[s++] : place(c++));
  for (eng::SceneObject* p : picks) sameType({p}, kType);
  std::vector<eng::Vec3> at;
  for (eng::SceneObject* p : picks) at.push_back(p->position());
  const int stackBefore = stack().childCount();
  const int selects = plays("CubeSelectAudioSource");
  const int buzzesBefore = buzzes();
  GameLoop::score = m.startScore;

  for (eng::SceneObject* p : picks) tap(p);
  // Two picks tick, the match buzzes longer.
  EXPECT_EQ(buzzes() - buzzesBefore, 3);
  EXPECT_GT(engine.services().standInHaptics().lastMs(), 12);

  EXPECT_EQ(GameLoop::score, m.endScore);
  EXPECT_EQ(GameLoop::nextSelectedTile, 0);
  EXPECT_EQ(stack().childCount(), stackBefore - s);
  EXPECT_EQ(count(kType), 0) << "all three cubes removed";
  for (int k = 0; k < c; ++k) EXPECT_EQ(place(k), nullptr) << "place " << k << " freed";
  EXPECT_EQ(count("ScoreExplosion-clone-"), m.scoreEffect ? 1 : 0);
  if (m.scoreEffect) {
    // It plays where the score is drawn, just in front of it, so it is seen.
    const eng::Vec3 score = engine.find("ScoreGUI")->position();
    EXPECT_EQ(effectsAt("ScoreExplosion", {score.x, score.y, score.z + 0.05f}), 1);
    auto p = engine.worldToScreen(score);
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->x > 0 && p->y > 0 && p->x < m.width && p->y < m.height) << p->x << ", " << p->y;
  }
  int p100 = 0, m10 = 0;
  for (eng::Vec3 p : at) {
    if (-9 < p.x && p.x < 9) {
      EXPECT_EQ(effectsAt("CubeExplosion", p), 1);
      EXPECT_EQ(effectsAt("P100", {p.x, p.y, p.z + 5}), 1);
      ++p100;
    } else {
      EXPECT_EQ(effectsAt("CubeExplosion", {p.x, p.y, p.z + 1}), 1);
      EXPECT_EQ(effectsAt("M10", {p.x, p.y, p.z + 1}), 1);
      ++m10;
    }
  }
  EXPECT_EQ(count("CubeExplosion-clone-"), 3);
  EXPECT_EQ(count("P100-clone-"), p100);
  EXPECT_EQ(count("M10-clone-"), m10);
  if (m.width == 1024) {
    EXPECT_EQ(m10, c) << "at 4:3 container cubes rest at |x| >= 9";
  } else {
    EXPECT_EQ(m10, 0) << "on a square screen they rest inside |x| < 9";
  }
  EXPECT_EQ(plays("CubeSelectAudioSource") - selects, 3);
  EXPECT_EQ(plays("CubeRemoveAudioSource"), 1);
}

INSTANTIATE_TEST_SUITE_P(Matches, MatchScoreTest, ::testing::ValuesIn(kMatches));

TEST_F(MatchTest, SelectionFollowsTheStepTable) {
  begin(1);
  auto front = frontCubes(4);
  ASSERT_EQ(front.size(), 4u);
  eng::SceneObject *a1 = front[0], *a2 = front[1], *b = front[2], *held = place(0);
  sameType({a1, a2}, kType);
  sameType({b, held}, kOther);
  const int baseSelects = plays("CubeSelectAudioSource");
  const int baseBuzzes = buzzes();

  struct Row {
    const char* what;
    eng::SceneObject* pick;
    int step;
    eng::SceneObject *first, *second;
    int sounds;  // select sounds so far, and as many vibrations
  };
  const Row rows[] = {
      {"step 0, any cube: C first", a1, 1, a1, nullptr, 1},
      {"step 1, C is the first: no change, no sound", a1, 1, a1, nullptr, 1},
      {"step 1, other name: first dropped, C first", b, 1, b, nullptr, 2},
      {"step 1, other name again", a1, 1, a1, nullptr, 3},
      {"step 1, same name: C second", a2, 2, a1, a2, 4},
      {"step 2, C is the second: no change", a2, 2, a1, a2, 4},
      {"step 2, C is the first: no change", a1, 2, a1, a2, 4},
      {"step 2, other name: both dropped, C first", b, 1, b, nullptr, 5},
      {"step 1, a container cube of the same name: C second", held, 2, b, held, 6},
      {"step 2, other name: the container cube goes back to 0.8", a1, 1, a1, nullptr, 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    frames(5);  // let selected cubes pulse away from their resting size
    tap(r.pick);
    ASSERT_EQ(GameLoop::nextSelectedTile, r.step);
    EXPECT_EQ(GameLoop::selectedTile1, r.first);
    if (r.step == 2) {
      EXPECT_EQ(GameLoop::selectedTile2, r.second);
    }
    EXPECT_EQ(plays("CubeSelectAudioSource") - baseSelects, r.sounds);
    EXPECT_EQ(buzzes() - baseBuzzes, r.sounds);
    for (eng::SceneObject* c : {a1, a2, b, held}) {
      const bool selected = c == r.first || (r.step == 2 && c == r.second);
      EXPECT_EQ(pulsing(c), selected) << c->name();
      if (!selected) {
        EXPECT_FLOAT_EQ(c->localScale().x, c == held ? 0.8f : 1.0f) << c->name();
      }
    }
  }
  EXPECT_EQ(plays("CubeRemoveAudioSource"), 0);
  EXPECT_EQ(GameLoop::score, 0) << "no match, no score";
}

TEST_F(MatchTest, PicksOutsidePlayAreIgnoredAndSoundsOffIsSilent) {
  begin(0);
  auto front = frontCubes(3);
  ASSERT_EQ(front.size(), 3u);
  sameType({front[0], front[1], front[2]}, kType);
  tap(front[0]);
  GameLoop::gameState = "GAMEPAUSED";
  GameLoop::inGameMenuState = "";  // no panel comes up to cover what the test taps
  tap(front[1]);
  EXPECT_EQ(GameLoop::nextSelectedTile, 1);
  EXPECT_EQ(GameLoop::selectedTile1, front[0]);
  EXPECT_FALSE(pulsing(front[1]));
  GameLoop::gameState = "GAMEPLAY";
  GameLoop::sounds = false;
  const int selects = plays("CubeSelectAudioSource"), buzzed = buzzes();
  tap(front[1]);
  tap(front[2]);
  EXPECT_EQ(GameLoop::score, 300) << "the rule is the same with sounds off";
  EXPECT_EQ(plays("CubeSelectAudioSource"), selects);
  EXPECT_EQ(buzzes(), buzzed) << "no vibration with sounds off";
  EXPECT_EQ(plays("CubeRemoveAudioSource"), 0);
}

TEST_F(MatchTest, SelectedCubesPulseOnlyDuringPlay) {
  begin(1);
  auto front = frontCubes(1);
  ASSERT_EQ(front.size(), 1u);
  eng::SceneObject *cube = front[0], *held = place(0);
  sameType({cube, held}, kType);
  tap(cube);
  tap(held);
  const float dt = 0.01f;
  float lo = 2, hi = 0, heldLo = 2;
  bool grew = false, shrank = false;
  float prev = cube->localScale().x;
  for (int i = 0; i < 100; ++i) {
    frames(1, dt);
    const float s = cube->localScale().x;
    EXPECT_NEAR(std::fabs(s - prev), dt, 1e-4f) << "one unit per second";
    EXPECT_FLOAT_EQ(cube->localScale().y, s);
    EXPECT_FLOAT_EQ(cube->localScale().z, s);
    (s > prev ? grew : shrank) = true;
    lo = std::min(lo, s);
    hi = std::max(hi, s);
    if (i > 30) heldLo = std::min(heldLo, held->localScale().x);
    prev = s;
  }
  EXPECT_TRUE(grew && shrank);
  EXPECT_GT(lo, 0.92f - 2 * dt);
  EXPECT_LE(lo, 0.92f);
  EXPECT_GE(hi, 1.0f);
  EXPECT_LT(hi, 1.0f + 2 * dt);
  // The container cube grew from 0.8 to the same swing.
  EXPECT_GT(heldLo, 0.92f - 2 * dt);

  GameLoop::gameState = "GAMEPAUSED";
  const float frozen = cube->localScale().x;
  frames(30, dt);
  EXPECT_FLOAT_EQ(cube->localScale().x, frozen);
}

}  // namespace
}  // namespace gameplay_test
