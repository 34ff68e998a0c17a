// What is drawn is what is tapped: at every pixel where a cube is drawn, picking returns that cube,
// for the stack and the containers, in every orientation and at both ends of the zoom.
#include <cstdio>
#include <sstream>

#include "game/controls/main_object_arrow.h"
#include "tests/support/drawn_view.h"
#include "tests/support/gameplay_fixture.h"

namespace gameplay_test {
namespace {

// What a view's pixels say about picking.
struct TapFigures {
  long drawn = 0;          // pixels where a cube is drawn
  long wrong = 0;          // of those, pixels whose pick is another object (or none)
  long wrongInside = 0;    // of those, pixels away from any cube's outline
  int visible = 0;         // cubes with at least one drawn pixel
  int unpickable = 0;      // of those, cubes that no pixel of theirs picks
  std::string firstWrong;  // the first wrong pixel, described
  double share() const { return drawn ? 100.0 * static_cast<double>(wrong) / drawn : 0; }
};

class TapAccuracy : public GameplayTest {
 protected:
  // Level `level` on a w x h screen with seven cubes fed into the containers and at rest, the
  // stack turned to the table entry (hor, vert) and at depth z. A small screen stands for a window
  // 720 points high, scaled down: its HUD is laid out as there, not grown as on a screen that short.
  void setUpView(int level, int w, int h, int hor, int vert, float z = -13) {
    setScreen(w, h);
    engine.screen().pixelsPerPoint = static_cast<float>(h) / 720.0f;
    startGame("Easy", level, 11);
    feedWithWatch(7);
    GameLoop::gameState = "GAMEPAUSED";  // nothing moves while the pixels are read
    turn(hor, vert, z);
  }
  void turn(int hor, int vert, float z = -13) {
    MainObjectArrow::horRot = hor;
    MainObjectArrow::vertRot = vert;
    eng::Vec3 angles;
    ASSERT_TRUE(MainObjectArrow::targetEuler(hor, vert, angles));
    stack().setRotation(eng::euler(angles));
    eng::Vec3 p = stack().position();
    stack().setPosition({p.x, p.y, z});
  }

  // Reads every drawn cube pixel of the current view and picks there as a tap would.
  TapFigures measure(const std::string& view) {
    TapFigures f;
    const std::vector<drawn_view::DrawnCube> cubes = drawn_view::drawnCubes(engine);
    const drawn_view::IdPicture pic = drawn_view::rasterise(engine, cubes);
    std::vector<int> shown(cubes.size(), 0), picked(cubes.size(), 0);
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x) {
        const int i = pic.at(x, y);
        if (i < 0) continue;
        ++f.drawn;
        ++shown[static_cast<size_t>(i)];
        const eng::SceneObject* hit = engine.pick({x + 0.5f, y + 0.5f});
        if (hit == cubes[static_cast<size_t>(i)].object) {
          ++picked[static_cast<size_t>(i)];
          continue;
        }
        ++f.wrong;
        const bool edge = pic.edge(x, y);
        if (!edge) ++f.wrongInside;
        if (f.firstWrong.empty() || (!edge && f.wrongInside == 1)) {
          std::ostringstream s;
          s << view << ", pixel (" << x << ", " << y << ")" << (edge ? " on an edge" : " inside a cube")
            << ": drawn " << drawn_view::describe(cubes[static_cast<size_t>(i)].object) << ", picked "
            << drawn_view::describe(hit);
          f.firstWrong = s.str();
        }
      }
    for (size_t i = 0; i < cubes.size(); ++i)
      if (shown[i] > 0) {
        ++f.visible;
        if (picked[i] == 0) ++f.unpickable;
      }
    return f;
  }

  static std::string viewName(int level, int hor, int vert, int w, int h, float z) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "level %d, horRot %d vertRot %d, %dx%d, depth %.2f", level, hor, vert, w,
                  h, z);
    return buf;
  }
};

struct ViewCase {
  int level;
  int width, height;
  float z;  // the stack's depth: -13 at the start, -8 and -16.98 at the ends of the zoom
};

class TapAccuracyTable : public TapAccuracy, public ::testing::WithParamInterface<ViewCase> {};

// Every orientation of the level, one after another on the same build.
TEST_P(TapAccuracyTable, EveryDrawnCubePixelPicksItsCube) {
  const ViewCase& c = GetParam();
  setUpView(c.level, c.width, c.height, 3, 0, c.z);
  for (int hor = 0; hor < 4; ++hor)
    for (int vert = 0; vert < 3; ++vert) {
      turn(hor, vert, c.z);
      const std::string view = viewName(c.level, hor, vert, c.width, c.height, c.z);
      const TapFigures f = measure(view);
      ASSERT_GT(f.visible, 0) << view;
      EXPECT_EQ(f.wrongInside, 0) << f.firstWrong;
      EXPECT_LE(f.share(), 0.5) << f.wrong << " of " << f.drawn << " pixels; " << f.firstWrong;
      EXPECT_EQ(f.unpickable, 0) << f.unpickable << " of " << f.visible << " visible cubes; " << f.firstWrong;
    }
}

// 16:9 at a size that keeps every cube some 15 pixels wide or more, with 4:3 and 20:9 beside it.
INSTANTIATE_TEST_SUITE_P(Levels, TapAccuracyTable,
                         ::testing::Values(ViewCase{0, 400, 225, -13}, ViewCase{1, 400, 225, -13},
                                           ViewCase{6, 400, 225, -13}, ViewCase{22, 400, 225, -13},
                                           ViewCase{37, 400, 225, -13}, ViewCase{44, 400, 225, -13},
                                           ViewCase{22, 400, 300, -13}, ViewCase{37, 500, 225, -13},
                                           ViewCase{1, 400, 225, -8}, ViewCase{44, 400, 225, -8},
                                           ViewCase{44, 400, 225, -16.98f}),
                         [](const ::testing::TestParamInfo<ViewCase>& i) {
                           const ViewCase& c = i.param;
                           return "Level" + std::to_string(c.level) + "_" + std::to_string(c.width) + "x" +
                                  std::to_string(c.height) + "_Depth" +
                                  std::to_string(static_cast<int>(-c.z * 100));
                         });

// Level 1 at its start: of the cubes a nearer cube hides in part, the one showing most of itself;
// a real tap on the middle of what shows of it (the pixel deepest inside) selects that very cube.
TEST_F(TapAccuracy, ATapOnTheVisibleMiddleOfAPartlyHiddenCubeSelectsIt) {
  setScreen(1280, 720);
  startGame("Easy", 1, 11);
  const std::vector<drawn_view::DrawnCube> cubes = drawn_view::drawnCubes(engine);
  const drawn_view::IdPicture pic = drawn_view::rasterise(engine, cubes);
  int best = -1;
  long bestShown = 0;
  double bestHidden = 0;
  for (size_t i = 0; i < cubes.size(); ++i) {
    if (cubes[i].object->parent() != &stack()) continue;
    const drawn_view::IdPicture alone = drawn_view::rasterise(engine, {cubes[i]});
    long whole = 0, shown = 0;
    for (size_t k = 0; k < pic.id.size(); ++k)
      if (alone.id[k] == 0) {
        ++whole;
        shown += pic.id[k] == static_cast<int>(i);
      }
    const double hidden = 1.0 - static_cast<double>(shown) / static_cast<double>(whole);
    if (hidden >= 0.3 && hidden <= 0.8 && shown > bestShown) {
      best = static_cast<int>(i);
      bestShown = shown;
      bestHidden = hidden;
    }
  }
  ASSERT_GE(best, 0) << "no cube of level 1 is partly hidden";
  // Peel the shown part one pixel ring at a time; the last pixel left is its middle.
  std::vector<char> in(pic.id.size());
  for (size_t k = 0; k < pic.id.size(); ++k) in[k] = pic.id[k] == best;
  int mx = -1, my = -1;
  for (bool any = true; any;) {
    any = false;
    std::vector<char> next(in.size(), 0);
    for (int y = 1; y + 1 < pic.height; ++y)
      for (int x = 1; x + 1 < pic.width; ++x) {
        const size_t k = static_cast<size_t>(y) * pic.width + x;
        if (!in[k]) continue;
        mx = x, my = y;
        next[k] = in[k - 1] && in[k + 1] && in[k - pic.width] && in[k + pic.width];
        any = any || next[k];
      }
    in.swap(next);
  }
  eng::SceneObject* target = cubes[static_cast<size_t>(best)].object;
  SCOPED_TRACE(drawn_view::describe(target) + ", " + std::to_string(static_cast<int>(bestHidden * 100)) +
               "% hidden, tapped at (" + std::to_string(mx) + ", " + std::to_string(my) + ")");
  tapAt({mx + 0.5f, my + 0.5f});
  EXPECT_EQ(GameLoop::nextSelectedTile, 1);
  EXPECT_EQ(GameLoop::selectedTile1.get(), target)
      << "selected " << drawn_view::describe(GameLoop::selectedTile1.get());
}

// The figures of every level for the record (not part of the test run: it reads 45 x 12 views at
// full size). Run with --gtest_also_run_disabled_tests --gtest_filter='*TapFigures*'.
TEST_F(TapAccuracy, DISABLED_TapFiguresOfEveryLevel) {
  std::printf("level  start:wrong%%  unpickable/visible  all12:worst%%  worstInside  unpickable\n");
  for (int level = 0; level <= 44; ++level) {
    setUpView(level, 1280, 720, 3, 0);
    const TapFigures start = measure(viewName(level, 3, 0, 1280, 720, -13));
    double worst = 0;
    long inside = 0;
    int unpickable = 0;
    for (int hor = 0; hor < 4; ++hor)
      for (int vert = 0; vert < 3; ++vert) {
        turn(hor, vert);
        const TapFigures f = measure(viewName(level, hor, vert, 1280, 720, -13));
        worst = std::max(worst, f.share());
        inside = std::max(inside, f.wrongInside);
        unpickable += f.unpickable;
      }
    std::printf("%5d  %11.2f  %8d/%-9d  %12.2f  %11ld  %10d\n", level, start.share(), start.unpickable,
                start.visible, worst, inside, unpickable);
    std::fflush(stdout);
  }
}

}  // namespace
}  // namespace gameplay_test
