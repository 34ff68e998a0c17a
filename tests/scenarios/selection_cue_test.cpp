// The selection cue: a selected cube is handed to the renderer highlighted from its first pick
// until a pick of another name, a match or the end of its level takes the selection away.
#include <set>

#include "game/gameplay/pulse_cube.h"
#include "tests/support/drawn_view.h"
#include "tests/support/gameplay_fixture.h"

namespace gameplay_test {
namespace {

constexpr const char* kType = "Tile27-clone-";  // level 0 draws only types 1..4
constexpr const char* kOther = "Tile26-clone-";

class SelectionCue : public GameplayTest {
 protected:
  // The cubes the next frame draws with the cue.
  std::set<const eng::SceneObject*> lit() {
    std::set<const eng::SceneObject*> out;
    for (const drawn_view::DrawnCube& c : drawn_view::drawnCubes(engine))
      if (c.highlighted) out.insert(c.object);
    return out;
  }
  // Three stack cubes a tap reaches and one container cube, named a, a, a and b.
  void begin() {
    startGame("Easy", 0);
    feedWithWatch(1);
    auto front = tappableStackCubes();
    ASSERT_GE(front.size(), 3u);
    a1 = front[0], a2 = front[1], a3 = front[2];
    b = place(0);
    ASSERT_NE(b, nullptr);
    sameType({a1, a2, a3}, kType);
    sameType({b}, kOther);
  }
  using Lit = std::set<const eng::SceneObject*>;
  eng::SceneObject *a1 = nullptr, *a2 = nullptr, *a3 = nullptr, *b = nullptr;
};

TEST_F(SelectionCue, ComesWithTheFirstPickAndStaysWithTheSecondOfItsName) {
  begin();
  EXPECT_EQ(lit(), Lit{});
  tap(a1);
  EXPECT_EQ(lit(), Lit{a1});
  tap(a2);
  EXPECT_EQ(lit(), (Lit{a1, a2}));
  // A second tap on a selected cube changes nothing; a pause stops the pulse, not the cue.
  tap(a1);
  EXPECT_EQ(lit(), (Lit{a1, a2}));
  GameLoop::gameState = "GAMEPAUSED";
  frames(30);
  EXPECT_EQ(lit(), (Lit{a1, a2}));
}

TEST_F(SelectionCue, MovesToAPickOfAnotherName) {
  begin();
  tap(a1);
  tap(b);  // a container cube
  EXPECT_EQ(lit(), Lit{b});
  EXPECT_FALSE(a1->visual.highlight);
  tap(a1);
  tap(a2);
  tap(b);
  EXPECT_EQ(lit(), Lit{b});
}

TEST_F(SelectionCue, GoesWithAMatch) {
  begin();
  tap(a1);
  tap(a2);
  tap(a3);
  EXPECT_EQ(lit(), Lit{});
  EXPECT_EQ(GameLoop::nextSelectedTile, 0);
}

TEST_F(SelectionCue, GoesWhenALevelIsFinished) {
  begin();
  // Only the three cubes of one name are left on the stack.
  for (eng::SceneObject* c : stackCubes())
    if (c != a1 && c != a2 && c != a3) engine.destroy(*c);
  frames(1);
  tap(b);
  tap(a1);
  tap(a2);
  EXPECT_EQ(lit(), (Lit{a1, a2}));
  tap(a3);
  frames(2);
  EXPECT_EQ(GameLoop::inGameMenuState, "SUCCESS");
  EXPECT_GT(stack().childCount(), 0) << "the next level is built";
  EXPECT_EQ(lit(), Lit{});
}

TEST_F(SelectionCue, GoesWhenALevelFails) {
  begin();
  tap(a1);
  tap(a2);
  EXPECT_EQ(lit(), (Lit{a1, a2}));
  feedWithWatch(9);  // ten places taken
  tapWatch();        // and one feed more fails the level
  frames(2);
  EXPECT_EQ(GameLoop::inGameMenuState, "FAILED");
  EXPECT_EQ(lit(), Lit{});
  for (eng::SceneObject* c : stackCubes()) EXPECT_FALSE(c->visual.highlight);
}

}  // namespace
}  // namespace gameplay_test
