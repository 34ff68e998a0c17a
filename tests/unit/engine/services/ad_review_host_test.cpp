// Tests of the ad and review host's input gate: cards and the banner take their presses whole.
#include "engine/services/ad_review_host.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using eng::Input;
using eng::Key;
using eng::TouchPhase;
using eng::Vec2;

// Forty-eight lowercase hexadecimal digits, the form start-up accepts. A malformed key would fail
// the start-up, and no ad in these tests would ever load.
constexpr std::string_view kKey = "00112233445566778899aabbccddeeff0011223344556677";
constexpr int kWidth = 1000, kHeight = 500;
constexpr double kFrame = 1.0 / 64;

// Counts banner clicks, the only thing the banner's tap reports.
class BannerClicks final : public eng::BannerAdListener {
 public:
  int clicks = 0;
  void OnBannerLoaded(int, bool) override {}
  void OnBannerFailedToLoad() override {}
  void OnBannerShown() override {}
  void OnBannerShowFailed() override {}
  void OnBannerClicked() override { ++clicks; }
  void OnBannerExpired() override {}
};

class AdReviewHostTest : public ::testing::Test {
 protected:
  AdReviewHostTest() : host(adConfig(), reviewConfig()) {
    ads().initialize(kKey, eng::AdType::All, nullptr);
    // With automatic loading off, an interstitial loads when a test asks for it, so the moment a
    // card can come up is the test's choice. Banners keep loading by themselves.
    ads().setAutoLoad(eng::AdType::Interstitial, false);
    ads().setBannerListener(&banner);
  }
  static eng::StandInAdConfig adConfig() {
    eng::StandInAdConfig c;
    // No precache ad and no slide: a load gives one ordinary ad, and the banner's rectangle is at
    // its resting place as soon as it is shown.
    c.precacheChance = 0;
    c.bannerSlideSeconds = 0;
    return c;
  }
  static eng::StandInReviewConfig reviewConfig() {
    eng::StandInReviewConfig c;
    c.cardSeconds = 0;  // the card waits for a tap
    return c;
  }
  eng::StandInAdSdk& ads() { return *host.standInAds(); }

  void pumpFor(double seconds) {
    // The first pump is at the current time and the last one a frame before the end, so
    // pumpFor(kFrame) pumps exactly once and pumpFor(1) 64 times. Sums of 1/64 are exact, so no
    // frame is gained or lost to rounding.
    for (double end = now + seconds; now < end; now += kFrame) host.pump(now, kWidth, kHeight);
  }
  void showInterstitial() {
    ads().load(eng::AdType::Interstitial);
    // Start-up and load delays are drawn at random, so this polls frame by frame. The cap of 400
    // frames, 6.25 s, turns an ad that never loads into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 400 && !ads().isLoaded(eng::AdType::Interstitial); ++i) pumpFor(kFrame);
    ASSERT_TRUE(ads().show(eng::ShowStyle::Interstitial));
    ASSERT_TRUE(host.cardUp());
  }
  void showReviewCard() {
    client = host.review().createClient();
    auto info = client->requestReviewInfo();
    pumpFor(1);
    ASSERT_EQ(info->errorCode(), eng::ReviewErrorCode::NoError);
    // Kept in the fixture so that a test can ask after the tap whether the launch has ended.
    launch = client->launchReviewFlow(info->reviewInfo());
    pumpFor(1);
    ASSERT_TRUE(host.cardUp());
  }
  // The touches the game sees once the queued events become a frame.
  int touchesSeen() {
    // Each call starts a new frame and uses up the events queued so far, so a test that calls it
    // once at the end checks the whole sequence before it.
    input.beginFrame();
    return input.touchCount();
  }

  // Declared before the host and so destroyed after it, because the host's ad SDK is given a
  // pointer to this listener.
  BannerClicks banner;
  eng::AdReviewHost host;
  Input input;
  double now = 0;
  std::unique_ptr<eng::ReviewClient> client;
  std::shared_ptr<eng::ReviewRequest> launch;
};

TEST_F(AdReviewHostTest, WithNoCardEveryTouchReachesTheGame) {
  EXPECT_FALSE(host.cardUp());
  host.touchEvent(input, 0, TouchPhase::Began, {500, 250});
  EXPECT_EQ(touchesSeen(), 1);
  host.touchEvent(input, 0, TouchPhase::Ended, {500, 250});
  EXPECT_EQ(touchesSeen(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
}

TEST_F(AdReviewHostTest, ATapOnTheInterstitialClosesItAndNeverReachesTheGame) {
  showInterstitial();
  host.touchEvent(input, 0, TouchPhase::Began, {500, 250});
  EXPECT_TRUE(host.cardUp()) << "the card closes on the release";
  host.touchEvent(input, 0, TouchPhase::Moved, {520, 250});
  // The finger has moved 20 pixels since its press, and the release still counts as a tap.
  host.touchEvent(input, 0, TouchPhase::Ended, {520, 250});
  EXPECT_FALSE(host.cardUp());
  EXPECT_EQ(touchesSeen(), 0);
  host.touchEvent(input, 0, TouchPhase::Began, {500, 250});
  EXPECT_EQ(touchesSeen(), 1) << "the next press is the game's again";
}

TEST_F(AdReviewHostTest, ATapOnTheReviewCardClosesItAndEndsTheLaunch) {
  showReviewCard();
  host.touchEvent(input, 3, TouchPhase::Began, {100, 100});
  host.touchEvent(input, 3, TouchPhase::Ended, {100, 100});
  EXPECT_FALSE(host.cardUp());
  EXPECT_EQ(touchesSeen(), 0);
  // The launch is checked after one more pump, since the review service reports its results
  // through the pump.
  pumpFor(kFrame);
  EXPECT_TRUE(launch->isDone());
}

TEST_F(AdReviewHostTest, ACanceledPressOnACardIsNoTap) {
  showInterstitial();
  host.touchEvent(input, 0, TouchPhase::Began, {500, 250});
  // Cancel ends the press without a tap, so the card stays up, and the game hears of neither
  // event.
  host.touchEvent(input, 0, TouchPhase::Canceled, {500, 250});
  EXPECT_TRUE(host.cardUp());
  EXPECT_EQ(touchesSeen(), 0);
}

TEST_F(AdReviewHostTest, APressThatBeganBeforeTheCardEndsInTheGame) {
  host.touchEvent(input, 0, TouchPhase::Began, {500, 250});
  EXPECT_EQ(touchesSeen(), 1);
  showInterstitial();
  host.touchEvent(input, 1, TouchPhase::Began, {300, 250});  // a second finger, on the card
  // Ownership goes by finger, decided at the press: finger 0 pressed before the card and its
  // release goes to the game, while finger 1 is held back. The game therefore sees one touch, with
  // id 0.
  host.touchEvent(input, 0, TouchPhase::Ended, {500, 250});
  EXPECT_EQ(touchesSeen(), 1);
  EXPECT_EQ(input.touch(0).id, 0);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(host.cardUp());
}

TEST_F(AdReviewHostTest, ThePressOnACardStaysTheCardsAfterItClosesByItself) {
  showInterstitial();
  host.touchEvent(input, 0, TouchPhase::Began, {500, 250});
  pumpFor(6);  // the interstitial closes after 5 s
  EXPECT_FALSE(host.cardUp());
  // The card is gone, but its press was never shown to the game, so a release passed on now would
  // end a touch the game never saw begin.
  host.touchEvent(input, 0, TouchPhase::Ended, {500, 250});
  EXPECT_EQ(touchesSeen(), 0);
}

TEST_F(AdReviewHostTest, TheBannerTakesPressesInsideItsStripOnly) {
  // Nothing is loaded yet, so this request waits in the SDK. The 3 s of pumping cover the start-up
  // and the banner's automatic load.
  ads().show(eng::ShowStyle::BannerTop);
  pumpFor(3);
  ASSERT_TRUE(ads().bannerVisible());
  const eng::NormRect r = ads().bannerRect();
  // The rectangle is in fractions of the screen with y growing upward from the bottom edge. A
  // strip at y 0.92 with height 0.08 puts inside at 480 pixels and below at 435.
  const Vec2 inside{(r.x + r.w / 2) * kWidth, (r.y + r.h / 2) * kHeight};
  const Vec2 below{inside.x, (r.y - 0.05f) * kHeight};
  host.touchEvent(input, 0, TouchPhase::Began, inside);
  host.touchEvent(input, 0, TouchPhase::Ended, inside);
  EXPECT_EQ(touchesSeen(), 0);
  // The click is queued at the tap and reaches the listener at the next pump.
  pumpFor(kFrame);
  EXPECT_EQ(banner.clicks, 1);
  host.touchEvent(input, 1, TouchPhase::Began, below);
  EXPECT_EQ(touchesSeen(), 1);
}

TEST_F(AdReviewHostTest, EscapeClosesTheCardAndKeysHeldBeforeItStayTheGames) {
  host.keyEvent(input, Key::Left, true);
  showInterstitial();
  // Escape closes the card on its press, unlike a touch, which closes it on the release.
  host.keyEvent(input, Key::Escape, true);
  EXPECT_FALSE(host.cardUp());
  input.beginFrame();
  EXPECT_FALSE(input.keyDown(Key::Escape));
  EXPECT_TRUE(input.keyDown(Key::Left));
  showInterstitial();
  host.keyEvent(input, Key::Escape, false);  // the release of the Escape the card took
  host.keyEvent(input, Key::Left, true);     // a repeat of a key the game holds
  host.keyEvent(input, Key::Left, false);
  input.beginFrame();
  EXPECT_FALSE(input.keyDown(Key::Left)) << "the game saw the release of its key";
  // None of the three key events counted as a new Escape press, so the second card is still up.
  EXPECT_TRUE(host.cardUp());
}

TEST_F(AdReviewHostTest, PumpReportsWhatTheOverlayShows) {
  EXPECT_FALSE(host.pump(now, kWidth, kHeight));
  showInterstitial();
  EXPECT_TRUE(host.overlay().ad.visible);
  EXPECT_EQ(host.overlay().ad.title, eng::StandInAdSdk::kCardTitle);
  now += kFrame;
  EXPECT_TRUE(host.pump(now, kWidth, kHeight)) << "the countdown moved";
  // The tap goes straight to the SDK, past the gate, and the overlay must follow without another
  // pump.
  ASSERT_TRUE(ads().onTap());
  EXPECT_FALSE(host.overlay().ad.visible);
}

// A notice about the save is drawn over everything: it takes the tap before an ad under it, each
// tap closes one notice and brings up the next, and none of those presses reaches the game.
TEST_F(AdReviewHostTest, NoticesComeUpOneAtATimeAboveTheAdAndCloseOnATap) {
  showInterstitial();
  // The last argument is the font, read back as 1 for the second notice below.
  host.queueNotice("first", "tap", 0);
  host.queueNotice("second", "tap", 1);
  EXPECT_TRUE(host.pump(now, kWidth, kHeight)) << "a new notice is a change to draw";
  eng::AdReviewOverlay o;
  host.overlayInto(o);
  EXPECT_TRUE(o.notice.visible);
  EXPECT_EQ(o.notice.text, "first");
  // A notice outranks the interstitial that is still up beneath it.
  EXPECT_EQ(host.showing().card, "notice");
  host.touchEvent(input, 0, TouchPhase::Began, {500, 250});
  host.touchEvent(input, 0, TouchPhase::Ended, {500, 250});
  host.overlayInto(o);
  EXPECT_EQ(o.notice.text, "second");
  EXPECT_EQ(o.notice.font, 1);
  EXPECT_TRUE(ads().interstitialCard().visible) << "the ad under the notice did not take the tap";
  host.keyEvent(input, Key::Escape, true);
  host.keyEvent(input, Key::Escape, false);
  host.overlayInto(o);
  EXPECT_FALSE(o.notice.visible);
  EXPECT_FALSE(host.noticeUp());
  // One check covers the earlier tap too, since no frame was begun since the test started.
  EXPECT_EQ(touchesSeen(), 0);
  // The badge stays through taps and never takes one.
  host.setBadge("Not saving", 0);
  host.overlayInto(o);
  EXPECT_EQ(o.badge.text, "Not saving");
}

// The state dump names what is up over the scene through the gate.
TEST_F(AdReviewHostTest, ShowingNamesTheCardUpAndTheBanner) {
  EXPECT_TRUE(host.showing().card.empty());
  EXPECT_FALSE(host.showing().banner);
  showReviewCard();
  EXPECT_EQ(host.showing().card, "review");
  host.touchEvent(input, 0, TouchPhase::Began, {100, 100});
  host.touchEvent(input, 0, TouchPhase::Ended, {100, 100});
  EXPECT_TRUE(host.showing().card.empty());
  showInterstitial();
  EXPECT_EQ(host.showing().card, "interstitial");
  // The interstitial has to go first, or its name would still fill the card field checked at the
  // end.
  ASSERT_TRUE(ads().onTap());
  ads().show(eng::ShowStyle::BannerTop);
  for (int i = 0; i < 400 && !ads().bannerVisible(); ++i) pumpFor(kFrame);
  EXPECT_TRUE(host.showing().banner);
  EXPECT_TRUE(host.showing().card.empty());
}

// A scripted run that does not test them keeps the cards away: the launch still completes, no
// interstitial loads, so the first tap of the next script reaches the game.
TEST_F(AdReviewHostTest, KeepingPromptsAwayLeavesEveryTapToTheGame) {
  host.keepPromptsAway();
  client = host.review().createClient();
  auto info = client->requestReviewInfo();
  pumpFor(1);
  ASSERT_EQ(info->errorCode(), eng::ReviewErrorCode::NoError);
  launch = client->launchReviewFlow(info->reviewInfo());
  pumpFor(1);
  EXPECT_FALSE(host.cardUp());
  // Cards here have no timeout, so a launch that had put one up would still be waiting for a tap.
  EXPECT_TRUE(launch->isDone());
  EXPECT_EQ(launch->errorCode(), eng::ReviewErrorCode::NoError);
  ads().load(eng::AdType::Interstitial);
  pumpFor(5);
  EXPECT_FALSE(ads().isLoaded(eng::AdType::Interstitial));
  EXPECT_FALSE(ads().show(eng::ShowStyle::Interstitial));
  EXPECT_FALSE(host.cardUp());
  host.touchEvent(input, 0, TouchPhase::Began, {500, 250});
  EXPECT_EQ(touchesSeen(), 1);
}

}  // namespace
