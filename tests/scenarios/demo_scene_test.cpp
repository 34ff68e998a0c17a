// The headless driver reaches objects through real picking.
#include "harness.h"

TEST(DemoScene, TapOnCubeReachesItsBehaviourOnce) {
  harness::Game g;
  g.open("Demo");
  g.tap("DemoCube");
  EXPECT_EQ(g.store().getInt("DemoPresses"), 1);
}
