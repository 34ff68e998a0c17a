// The store links of the main menu: the pulsing more-games button and the cross-promotion panel.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/monetization/cross_promo.h"
#include "game/monetization/pulse_more_games.h"
#include "game/monetization/store_links.h"
#include "tests/support/monetization_fixture.h"

namespace {

using Links = std::vector<std::string>;
// A power of two, so 1/64 is exact in binary and steps such as 0.5 * kDt add no rounding of their
// own.
constexpr float kDt = 1.0f / 64;

// googletest finds this by argument-dependent lookup and prints a row's name in failures instead
// of its raw bytes. The constraint keeps it to types that have a `name`.
template <class T>
requires requires(const T& t) {
  t.name;
}
void PrintTo(const T& row, std::ostream* os) {
  *os << row.name;
}

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.start();
    // A fatal failure here makes googletest skip the test body, so no test runs on a scene other
    // than the main menu.
    ASSERT_TRUE(run.handOver("MainMenu"));
  }
  montest::Run run;
};

struct PulseRow {
  const char* name;
  float startX;
  // Signed rate in scale units per second: -1 shrinks x by 1/64 in a frame of kDt.
  float firstPulse;  // after the first frame
  // Number of the last frame, counted from 1, that still moves at firstPulse. With 4, frame 5 is
  // the first at half a unit; with 0, every frame of the loop is held to half a unit.
  int framesAtFirstRate;
};

class PulseTest : public MainMenuTest, public ::testing::WithParamInterface<PulseRow> {};

TEST_P(PulseTest, SwingsBetweenTheBandsAtHalfAUnitPerSecond) {
  const PulseRow& row = GetParam();
  eng::SceneObject* button = run.find("MoreGamesButton");
  ASSERT_NE(button, nullptr);
  // For a start of 1.95 the gap is -0.95, and y - x must stay there on every frame.
  const float gap = 1.0f - row.startX;  // y starts elsewhere and must move by the same amounts
  button->setLocalScale({row.startX, 1.0f, 1.0f});
  run.frames(1, kDt);
  const PulseMoreGames& pulse = *button->get<PulseMoreGames>();
  EXPECT_EQ(pulse.pulse, row.firstPulse);
  EXPECT_FLOAT_EQ(button->localScale().x, row.startX + kDt * row.firstPulse);
  // z was set to 1 above, so the pulse itself must have written the zero.
  EXPECT_EQ(button->localScale().z, 0.0f);

  float lo = 10, hi = 0;
  // 400 frames are 6.25 s. One crossing of the 0.1 wide band takes 0.2 s, about 13 frames, so both
  // ends are reached many times.
  for (int f = 2; f <= 400; ++f) {
    const eng::Vec3 before = button->localScale();
    run.frames(1, kDt);
    const eng::Vec3 after = button->localScale();
    // The division magnifies float rounding 64 times, hence the 1e-3 tolerance on the rate below.
    const float rate = (after.x - before.x) / kDt;
    EXPECT_FLOAT_EQ(after.y - after.x, gap) << "frame " << f;
    EXPECT_EQ(after.z, 0.0f);
    if (f <= row.framesAtFirstRate) {
      EXPECT_NEAR(rate, row.firstPulse, 1e-3) << "frame " << f;
    } else {
      EXPECT_NEAR(std::abs(rate), 0.5f, 1e-3) << "frame " << f;
      // Frames at the first rate are left out: from 1.95 the fourth ends at 1.8875, further below
      // 1.9 than the half-rate step allowed for below.
      lo = std::min(lo, after.x);
      hi = std::max(hi, after.x);
    }
  }
  // The direction turns only once a bound is reached or passed, so the overshoot may be up to one
  // step, 0.5/64 or about 0.008.
  EXPECT_NEAR(lo, 1.9f, 0.5f * kDt + 1e-4);
  EXPECT_NEAR(hi, 2.0f, 0.5f * kDt + 1e-4);
}

// From 1.95 the first rate lasts while the scale stays above 1.9: 1.95 - 3/64 > 1.9 >= 1.95 - 4/64.
INSTANTIATE_TEST_SUITE_P(Starts, PulseTest,
                         ::testing::Values(PulseRow{"From1_95ShrinksAtOneUnit", 1.95f, -1.0f, 4},
                                           PulseRow{"Exactly1_9Grows", 1.9f, 0.5f, 0},
                                           PulseRow{"Exactly2_0Shrinks", 2.0f, -0.5f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, MoreGamesOpensTheDevelopersStorePage) {
  EXPECT_TRUE(run.inView("MoreGamesButton"));
  EXPECT_FALSE(run.inView("InstallButton")) << "the cross-promotion panel starts out of view";
  run.tap("MoreGamesButton");
  EXPECT_EQ(run.engine.services().openedLinks(), Links{developerPageLink()});
  run.frames(5);
  EXPECT_EQ(run.engine.sceneName(), "MainMenu");
}

// Writes down what the store holds at the moment a link goes to the system.
class LinkHooks final : public eng::PlatformHooks {
 public:
  explicit LinkHooks(eng::Engine& e) : engine_(e) {}
  // One entry per opened link, true if the installed flag was already stored by then. Reading the
  // store after the tap could not show that order.
  std::vector<bool> installedWhenOpened;
  void openLink(const std::string&) override {
    installedWhenOpened.push_back(engine_.store().getInt(CrossPromo::kInstalledKey) == 1);
  }

 private:
  eng::Engine& engine_;
};

struct PromoRow {
  const char* name;
  const char* tapped;
  // Whether the tap opens the product link and stores the installed flag.
  bool install;
  // Whether the tap reloads the main menu through the Loading scene; MaybeLater does so without
  // installing.
  bool leaves;
};

class CrossPromoTest : public MainMenuTest, public ::testing::WithParamInterface<PromoRow> {};

TEST_P(CrossPromoTest, ButtonsByName) {
  const PromoRow& row = GetParam();
  LinkHooks hooks(run.engine);
  run.engine.services().setHooks(&hooks);
  // Both objects are marked to outlive a load and differ in name, so losing only Keeper later
  // shows a deliberate clearing that spares Soundtrack.
  run.engine.create("Soundtrack").keepOnSceneLoad();
  run.engine.create("Keeper").keepOnSceneLoad();  // survives a load, not the scene-clearing
  eng::SceneObject* panel = run.find("CrossPromoBackground");
  // Carries the same component as the real buttons under a name it does not act on. The clone
  // below tests the near miss: a name that merely begins with InstallButton must do nothing
  // either.
  auto& other = run.engine.create("SponsorButton", panel).at(0, 0.1f, 0.05f).box({0.6f, 0.3f, 0.05f});
  other.add<CrossPromo>();
  run.engine.clone(*run.find("InstallButton"), {0, -1.2f, 0.25f}, eng::Quat{});
  run.frames(1);

  run.tap("CrossPromoButton");
  ASSERT_TRUE(run.inView(row.tapped));
  // A marker value: leaving overwrites it with the scene to load next, while an ignored tap keeps
  // it.
  run.store().setString("Scene", "Untouched");
  run.tap(row.tapped);

  EXPECT_EQ(run.engine.services().openedLinks(), row.install ? Links{promotedProductLink()} : Links{});
  EXPECT_EQ(hooks.installedWhenOpened, row.install ? std::vector<bool>{true} : std::vector<bool>{});
  EXPECT_EQ(run.store().has(CrossPromo::kInstalledKey), row.install);
  if (row.leaves) {
    EXPECT_EQ(run.engine.sceneName(), "Loading");
    EXPECT_EQ(run.store().getString("Scene"), "MainMenu");
    ASSERT_TRUE(run.runUntilScene("MainMenu"));
    EXPECT_EQ(run.find("Keeper"), nullptr);
    EXPECT_NE(run.find("Soundtrack"), nullptr);
    EXPECT_NE(run.find("AdsManager"), nullptr);
    EXPECT_FALSE(run.inView("InstallButton")) << "a fresh main menu";
  } else {
    // Gives a delayed scene change time to show before checking that nothing happened.
    run.frames(10);
    EXPECT_EQ(run.engine.sceneName(), "MainMenu");
    EXPECT_EQ(run.store().getString("Scene"), "Untouched");
    EXPECT_NE(run.find("Keeper"), nullptr) << "nothing was cleared";
    EXPECT_TRUE(run.inView("InstallButton")) << "the panel stays";
  }
  // The hooks object ends with this body while the engine lives on in the fixture, so its pointer
  // is taken back first.
  run.engine.services().setHooks(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Buttons, CrossPromoTest,
                         ::testing::Values(PromoRow{"Install", "InstallButton", true, true},
                                           PromoRow{"MaybeLater", "MaybeLaterButton", false, true},
                                           PromoRow{"AnotherName", "SponsorButton", false, false},
                                           PromoRow{"ACloneOfInstall", "InstallButton-clone-", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
