// Level construction in the Game scene: cube counts, tile-type bounds, cell positions, start pose.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "game/controls/main_object_arrow.h"
#include "game/gameplay/data/level_table.h"
#include "tests/support/gameplay_fixture.h"

namespace gameplay_test {
namespace {

// Reads the type out of a cube's name: "Tile12-clone-" gives 12. A name without such a number
// gives 0, which lies below the lowest type and therefore fails the range check in the test.
int tileTypeOf(const eng::SceneObject& cube) {
  int t = 0;
  return std::sscanf(cube.name().c_str(), "Tile%d-clone-", &t) == 1 ? t : 0;
}

// The highest tile type each level can draw, levels 0..28; 27 from level 29 on.
constexpr int kHighestTile[29] = {4,  5,  6,  7,  7,  8,  9,  10, 10, 11, 12, 13, 13, 14, 15,
                                  16, 17, 17, 18, 19, 20, 20, 21, 22, 23, 23, 24, 25, 26};

TEST_F(GameplayTest, EveryPlayedLevelHasItsCubesAndDrawsExactlyItsTileTypes) {
  startGame("Easy", 0);
  // The state stays paused for all the rebuilding in this test, so the cube counts depend on
  // createLevel alone.
  GameLoop::gameState = "GAMEPAUSED";  // no feed while the levels are rebuilt
  for (int level = 0; level <= 44; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // The table ends at level 28, so the condition also keeps later levels from reading past it.
    const int highest = level < 29 ? kHighestTile[level] : 27;
    std::set<int> seen;
    // Several builds, so that every allowed type shows up at least once.
    for (int build = 0; build < 8; ++build) {
      GameLoop::curLevel = level;
      loop().createLevel(level);
      // The cubes of the previous build remain children until a frame has ended; counting before
      // that would include both sets.
      frames(1);
      ASSERT_EQ(stack().childCount(), levelCubeCount(level));
      for (eng::SceneObject* c : stackCubes()) {
        const int t = tileTypeOf(*c);
        ASSERT_GE(t, 1) << c->name();
        ASSERT_LE(t, highest) << c->name();
        seen.insert(t);
      }
    }
    // Every number in the set lies between 1 and the highest type, so a set of that size must hold
    // them all. Level 0 has 15 cubes and allows 4 types: its eight builds draw 120 cubes, among
    // which 1, 2, 3 and 4 must each appear.
    EXPECT_EQ(static_cast<int>(seen.size()), highest) << "not every type 1.." << highest << " drawn";
  }
}

TEST_F(GameplayTest, CubesStandOnTheirCellsWhateverPoseTheStackHadBefore) {
  startGame("Easy", 0);
  GameLoop::gameState = "GAMEPAUSED";
  for (int level : {0, 12, 37}) {
    SCOPED_TRACE("level " + std::to_string(level));
    // A pose and rotation counters unlike the starting ones, so the checks at the end only hold if
    // createLevel sets them itself and places the cubes relative to the stack, not to the world.
    stack().setPosition({4, -3, 7});
    stack().setRotation(eng::euler(33, 120, -70));
    MainObjectArrow::horRot = 1;
    MainObjectArrow::vertRot = 2;
    const int before = stack().childCount();
    GameLoop::curLevel = level;
    loop().createLevel(level);
    // The old cubes are still children until the frame ends; the new ones follow them.
    ASSERT_EQ(stack().childCount(), before + levelCubeCount(level));
    // A level takes 216 entries, 6 x 6 x 6, with x running fastest, then z, then y. Cells are 2
    // apart and centred on the stack, from -5 to 5. Cell x 1, y 2, z 3 of level 12 is entry 2592 +
    // 72 + 18 + 1 = 2683 and its cube stands at (-3, -1, 1).
    std::vector<eng::Vec3> expected;
    for (int y = 0; y < 6; ++y)
      for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 6; ++x)
          if (levelTable()[level * 216 + y * 36 + z * 6 + x] != 0)
            expected.push_back({2.0f * x - 5, 2.0f * y - 5, 2.0f * z - 5});
    frames(1);
    ASSERT_EQ(stack().childCount(), static_cast<int>(expected.size()));
    // Compared index by index, so the cubes must also be created in the order of the table, not
    // merely stand on the right cells.
    for (size_t i = 0; i < expected.size(); ++i) {
      eng::SceneObject* c = stack().child(static_cast<int>(i));
      EXPECT_TRUE(near(c->localPosition(), expected[i]))
          << "cube " << i << " at " << c->localPosition().x << "," << c->localPosition().y << ","
          << c->localPosition().z;
      EXPECT_TRUE(near(c->localScale(), {1, 1, 1}));
      EXPECT_LT(eng::angleBetween(c->localRotation(), eng::Quat{}), 0.01f);
    }
    EXPECT_TRUE(near(stack().position(), {0, 2.5f, -13}));
    EXPECT_LT(eng::angleBetween(stack().rotation(), eng::euler(10, 45, 10)), 0.01f);
    // The two counters must return to their starting values together with the pose; they were set
    // to 1 and 2 above.
    EXPECT_EQ(MainObjectArrow::horRot, 3);
    EXPECT_EQ(MainObjectArrow::vertRot, 0);
  }
}

// The redesigned shapes, each built in the scene: its cube count and the grid cells its stack spans,
// read back from where the cubes stand. A shape that was shifted, squashed or grew a stray cube on
// an edge of the grid changes its bounds.
struct ShapeCase {
  int level;
  const char* name;
  int cubes;
  std::array<int, 3> low, high;  // lowest and highest cell (x, y, z) holding a cube
};
const ShapeCase kShapes[] = {
    {1, "a heart", 22, {0, 1, 1}, {4, 4, 5}},
    {7, "a rubber duck", 54, {0, 0, 0}, {5, 5, 5}},
    {11, "a sailing boat", 40, {0, 0, 0}, {5, 5, 5}},
    {13, "a key", 72, {0, 0, 0}, {5, 5, 5}},
    {15, "an arched bridge", 108, {0, 0, 0}, {5, 5, 5}},
    {16, "a chair", 48, {0, 0, 0}, {5, 5, 5}},
    {20, "a tree", 48, {1, 0, 0}, {5, 5, 4}},
    {21, "a dog", 60, {0, 0, 0}, {5, 5, 5}},
    {22, "a steamship", 80, {0, 0, 0}, {5, 5, 5}},
    {23, "a fish", 58, {0, 0, 0}, {5, 5, 5}},
    {25, "a car", 60, {0, 0, 0}, {5, 4, 5}},
    {26, "a cactus", 80, {0, 0, 0}, {5, 5, 5}},
    {27, "the letter L", 100, {0, 0, 0}, {5, 5, 5}},
    {28, "the letter U", 96, {0, 0, 0}, {5, 4, 5}},
    {29, "a cup on a saucer", 104, {0, 0, 0}, {5, 4, 5}},
    {30, "an elephant", 96, {0, 0, 0}, {5, 5, 5}},
    {31, "a plus sign", 112, {0, 0, 0}, {5, 5, 5}},
    {32, "the letter H", 136, {0, 0, 0}, {5, 5, 5}},
    {33, "an anvil", 60, {0, 0, 0}, {5, 3, 5}},
    {34, "a bus", 80, {0, 0, 0}, {5, 4, 5}},
    {35, "a snail", 100, {0, 0, 0}, {5, 5, 5}},
    {36, "a jellyfish", 120, {0, 0, 0}, {5, 5, 5}},
    {37, "a crate", 152, {0, 0, 0}, {5, 5, 5}},
    {38, "the letter X", 112, {0, 0, 0}, {5, 5, 5}},
    {39, "a helicopter", 94, {0, 0, 0}, {5, 5, 5}},
    {40, "a wheel", 113, {0, 0, 0}, {5, 5, 5}},
    {41, "a spinning top", 57, {0, 0, 0}, {4, 5, 4}},
    {42, "a teapot", 62, {0, 0, 0}, {5, 5, 5}},
    {43, "a house", 64, {0, 0, 1}, {5, 5, 4}},
    {44, "a chess rook", 136, {0, 0, 0}, {5, 5, 5}},
};

TEST_F(GameplayTest, RedesignedShapesBuildWithTheirCountAndBounds) {
  startGame("Easy", 0);
  GameLoop::gameState = "GAMEPAUSED";
  for (const ShapeCase& shape : kShapes) {
    SCOPED_TRACE("level " + std::to_string(shape.level) + ", " + shape.name);
    GameLoop::curLevel = shape.level;
    loop().createLevel(shape.level);
    frames(1);
    ASSERT_EQ(stack().childCount(), shape.cubes);
    // Each bound starts at the opposite end of the grid, so the first cube already pulls both to
    // its own cell.
    std::array<int, 3> low{5, 5, 5}, high{0, 0, 0};
    for (eng::SceneObject* c : stackCubes()) {
      const eng::Vec3 p = c->localPosition();
      const std::array<float, 3> at{p.x, p.y, p.z};
      for (int axis = 0; axis < 3; ++axis) {
        // The reverse of 2 * cell - 5: a coordinate of 3 gives (3 + 5) / 2 = 4.
        const int cell = static_cast<int>(std::lround((at[axis] + 5) / 2));
        // Rounding alone would hide a displaced cube. One at 2.6 still rounds to cell 4, whose
        // centre is 3, and is caught here by the difference of 0.4.
        ASSERT_NEAR(at[axis], 2.0f * cell - 5, 1e-3f) << "a cube off its cell on axis " << axis;
        low[axis] = std::min(low[axis], cell);
        high[axis] = std::max(high[axis], cell);
      }
    }
    EXPECT_EQ(low, shape.low);
    EXPECT_EQ(high, shape.high);
  }
}

// The play state is static and so outlives a scene. Leftovers as from a failed game are planted
// before the start, and opening the scene has to replace every one of them.
TEST_F(GameplayTest, SceneStartBuildsTheStoredLevelAndResetsThePlayState) {
  GameLoop::score = 999;
  GameLoop::nextSelectedTile = 2;
  GameLoop::gameState = "GAMEFAILED";
  GameLoop::inGameMenuState = "QUIT";
  startGame("Normal", 5);
  EXPECT_EQ(GameLoop::curLevel, 5);
  EXPECT_EQ(stack().childCount(), 18);
  // The score is 0 because this Normal game has no saved progress, not merely because 999 was
  // cleared.
  EXPECT_EQ(GameLoop::score, 0);
  EXPECT_EQ(GameLoop::nextSelectedTile, 0);
  EXPECT_EQ(GameLoop::gameState, "GAMEPLAY");
  EXPECT_EQ(GameLoop::inGameMenuState, "MAIN");
  EXPECT_EQ(GameLoop::levels, levelTable());
  EXPECT_EQ(GameLoop::localizedText.size(), 140u);
  EXPECT_EQ(GameLoop::cubeSelectSound, engine.find("CubeSelectAudioSource"));
  EXPECT_EQ(GameLoop::cubeRemoveSound, engine.find("CubeRemoveAudioSource"));
  EXPECT_EQ(GameLoop::failedSound, engine.find("FailedAudioSource"));
  EXPECT_EQ(scoreText(), "0000000000");
  // Every template a level can ask for exists, out of view and pickable by a tap.
  for (int t = 1; t <= 27; ++t) {
    eng::SceneObject* tpl = engine.find("AllCubes/Tile" + std::to_string(t));
    ASSERT_NE(tpl, nullptr);
    // Types count from 1 but images from 0, so Tile1 shows image 0 and Tile27 image 26.
    EXPECT_EQ(tpl->visual.image, t - 1);
    // No screen position at all is expected for a template, so it cannot be seen or tapped where
    // it stands, though it carries the collider.
    EXPECT_FALSE(engine.worldToScreen(tpl->position()).has_value());
    EXPECT_TRUE(tpl->collider.has_value());
  }
}

}  // namespace
}  // namespace gameplay_test
