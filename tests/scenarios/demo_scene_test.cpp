// The headless driver reaches objects through real picking.
#include "sandbox/demo_scene.h"

#include "tests/support/harness.h"

TEST(DemoScene, TapOnCubeReachesItsBehaviourOnce) {
  harness::Game g;
  g.engine.addScene("Demo", sandbox::setupDemo);
  g.open("Demo");
  g.tap("DemoCube");
  EXPECT_EQ(g.store().getInt("DemoPresses"), 1);
}
