// The stage's floor under the stack: in every orientation of a level it lies just under the lowest
// corner of the stack as drawn, so no cube cuts through it and none floats above it.
#include <algorithm>

#include "game/controls/main_object_arrow.h"
#include "tests/support/drawn_view.h"
#include "tests/support/gameplay_fixture.h"

namespace gameplay_test {
namespace {

TEST_F(GameplayTest, TheFloorLiesJustUnderTheStacksLowestCornerInEveryOrientation) {
  setScreen(1280, 720);
  startGame("Easy", 0);
  eng::SceneObject* floor = engine.find("StageFloor");
  ASSERT_NE(floor, nullptr);
  for (int level : {0, 9, 37}) {
    GameLoop::curLevel = level;
    loop().createLevel(level);
    GameLoop::gameState = "GAMEPLAY";
    frames(1);
    GameLoop::gameState = "GAMEPAUSED";  // no feed, no motion of its own
    for (int hor = 0; hor < 4; ++hor)
      for (int vert = 0; vert < 3; ++vert) {
        SCOPED_TRACE(testing::Message() << "level " << level << ", horRot " << hor << " vertRot " << vert);
        eng::Vec3 angles;
        ASSERT_TRUE(MainObjectArrow::targetEuler(hor, vert, angles));
        // The arrows' state is what the stack turns to; set both, as a finished turn leaves them.
        MainObjectArrow::horRot = hor;
        MainObjectArrow::vertRot = vert;
        stack().setRotation(eng::euler(angles));
        frames(2);
        float lowest = 1e9f;
        for (const drawn_view::DrawnCube& c : drawn_view::drawnCubes(engine)) {
          if (!c.object || c.object->parent() != &stack()) continue;
          for (const eng::Vec3& corner : c.corner) lowest = std::min(lowest, corner.y);
        }
        ASSERT_LT(lowest, 1e9f);
        ASSERT_TRUE(floor->visible());
        const float y = floor->position().y;
        EXPECT_LT(y, lowest - 0.001f) << "a corner cuts the floor";
        EXPECT_GT(y, lowest - 0.05f) << "the stack floats above the floor";
      }
  }
}

}  // namespace
}  // namespace gameplay_test
