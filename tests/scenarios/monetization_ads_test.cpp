// Advertising through a run: one manager, the banner at every main-menu start, cards that take taps.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/monetization/review_handler.h"
#include "tests/support/monetization_fixture.h"
#include "tests/support/oam_recording_sdk.h"

namespace {

using Lines = std::vector<std::string>;

// GoogleTest finds this overload by argument-dependent lookup when it prints a test parameter, so
// a failing row shows its name instead of raw bytes. The requires clause limits it to types with a
// name member.
template <class T>
requires requires(const T& t) {
  t.name;
}
void PrintTo(const T& row, std::ostream* os) {
  *os << row.name;
}

TEST(MonetizationAds, BannerAtEveryMainMenuStartAndNeverHidden) {
  // Declared before the run so that it is destroyed after it: the recorder outlives the engine
  // that calls it.
  oamtest::RecordingAdSdk sdk;
  montest::Run run;
  OAM::useSdk(&sdk);
  run.start();
  const uint32_t manager = run.find("AdsManager")->id();
  ASSERT_TRUE(run.handOver("MainMenu"));
  ASSERT_TRUE(run.handOver("Game"));
  run.tap("QuitButton");  // clears the scene, AdsManager spared
  ASSERT_TRUE(run.runUntilScene("MainMenu"));
  run.tap("CrossPromoButton");
  run.tap("MaybeLaterButton");
  ASSERT_TRUE(run.runUntilScene("MainMenu"));

  // One banner request per main-menu start: the first hand-over, the return after QuitButton and
  // the return after MaybeLaterButton. Comparing the whole list also fails the test if a hide or
  // other request slips in between.
  EXPECT_EQ(sdk.requests(), (Lines{"show(4)", "show(4)", "show(4)"}));
  int initializations = 0;
  // rfind with position 0 can match only at the start of the string, so this adds one for a call
  // that begins with the prefix.
  for (const std::string& c : sdk.calls) initializations += c.rfind("initialize(", 0) == 0;
  EXPECT_EQ(initializations, 1);
  ASSERT_NE(run.find("AdsManager"), nullptr);
  // An equal id shows that the same object survived the scene changes, where a name lookup alone
  // would accept a replacement.
  EXPECT_EQ(run.find("AdsManager")->id(), manager);
  OAM::useSdk(nullptr);
}

TEST(MonetizationAds, ALevelResultWithNothingReadyGoesStraightOn) {
  montest::Run run;
  run.start();
  ASSERT_TRUE(run.handOver("MainMenu"));
  run.frames(200);  // initialized; automatic loading is off for interstitials
  OAM::ViewInterstitial();
  EXPECT_FALSE(run.host.cardUp());
  // The tap doubles as proof that no invisible card swallows input: the menu button reacts at
  // once.
  run.tap("CrossPromoButton");
  EXPECT_TRUE(run.inView("InstallButton"));
}

struct CardRow {
  const char* name;
  void (*bringUp)(montest::Run&);
};

void interstitial(montest::Run& run) {
  OAM::RequestInterstitial();
  // Loading takes some frames, so this waits for it, at most 300. If the ad is still not loaded,
  // no card comes up and the cardUp() assertion in the test reports it.
  for (int i = 0; i < 300 && !run.host.ads().isLoaded(eng::AdType::Interstitial); ++i) run.frames(1);
  OAM::ViewInterstitial();
}

// The second start of the main menu asks for a review; the stand-in puts its card up.
void reviewCard(montest::Run& run) {
  // With 1 stored, the next start counts as the second, whatever the earlier hand-over in the test
  // left behind.
  run.store().setInt("REVIEW", 1);
  ASSERT_TRUE(run.handOver("MainMenu"));
  for (int i = 0; i < 120 && !run.host.cardUp(); ++i) run.frames(1);
}

class MonetizationCardTest : public ::testing::TestWithParam<CardRow> {};

TEST_P(MonetizationCardTest, ATapClosesTheCardAndNeverReachesTheMenu) {
  eng::StandInReviewConfig review = montest::quickReview();
  review.cardSeconds = 0;  // up until tapped
  montest::Run run(montest::quickAds(), review);
  run.start();
  ASSERT_TRUE(run.handOver("MainMenu"));
  run.frames(60);
  GetParam().bringUp(run);
  ASSERT_TRUE(run.host.cardUp());

  // The same button is tapped twice. The first tap closes the card and must leave the panel at z
  // 30; the second, with the card gone, brings the panel to 0.2, which also proves that the button
  // was reachable at that spot.
  run.tap("CrossPromoButton");
  EXPECT_FALSE(run.host.cardUp());
  EXPECT_FALSE(run.inView("InstallButton")) << "the button under the card got the tap";
  EXPECT_EQ(run.find("CrossPromoBackground")->localPosition().z, 30);

  run.tap("CrossPromoButton");
  EXPECT_TRUE(run.inView("InstallButton"));
  EXPECT_FLOAT_EQ(run.find("CrossPromoBackground")->localPosition().z, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Cards, MonetizationCardTest,
                         ::testing::Values(CardRow{"Interstitial", interstitial},
                                           CardRow{"ReviewCard", reviewCard}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
