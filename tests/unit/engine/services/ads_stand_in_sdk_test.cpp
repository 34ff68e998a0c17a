// Tests of the offline advertising SDK: start-up, loading, showing, banners, release and failures.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/services/ads/stand_in_ad_sdk.h"

namespace eng {
namespace {

// Exactly 48 characters, so that dropping the first or adding one more gives the nearest wrong
// lengths, 47 and 49.
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";
// A frame length that floating point holds exactly, so frame times land on the deadlines below.
constexpr double kFrame = 1.0 / 64;
// A callback is heard at the first pump at or after its event.
constexpr double kTol = 1.5 * kFrame;

// Table rows print as their names.
template <class T>
requires requires(const T& t) {
  t.name;
}
// GoogleTest finds this by argument-dependent lookup, because the row types live in the same
// namespace. The constraint keeps it to types with a name member, so PrecacheCase, which has none,
// falls back to the library's own printing.
void PrintTo(const T& row, std::ostream* os) {
  *os << row.name;
}

struct Heard {
  std::string what;
  double at;
};

// Writes down every callback with the pump time at which it arrived.
class Recorder final : public AdListener {
 public:
  // Keeps a reference to the caller's clock, not its value, so each callback is stamped with the
  // time of the pump in progress. The clock must outlive the recorder.
  explicit Recorder(const double& clock) : clock_(clock) {}

  std::vector<Heard> heard;
  std::vector<std::string> lastErrors;
  // Tells a null error list from an empty one, since lastErrors is empty in both cases.
  bool lastErrorsWasNull = false;
  // Optional hook run inside the callback, with which a test calls back into the SDK while it is
  // still pumping.
  std::function<void(const std::string&)> onHeard;

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Heard& h : heard) out.push_back(h.what);
    return out;
  }
  // Gives the first arrival, or -1 if the callback was never heard, a value no pump time matches,
  // so a comparison with an expected time fails.
  double timeOf(const std::string& what) const {
    for (const Heard& h : heard) {
      if (h.what == what) return h.at;
    }
    return -1;
  }

  void OnInitializationFinished(const std::vector<std::string>* errors) override {
    lastErrorsWasNull = errors == nullptr;
    lastErrors = errors ? *errors : std::vector<std::string>{};
    add("Init");
  }
  void OnBannerLoaded(int height, bool isPrecache) override {
    // The text carries the arguments, so comparing names also checks them: a 50 high banner that
    // is no precache ad reads BannerLoaded(50,0).
    add("BannerLoaded(" + std::to_string(height) + "," + (isPrecache ? "1" : "0") + ")");
  }
  void OnBannerFailedToLoad() override { add("BannerFailedToLoad"); }
  void OnBannerShown() override { add("BannerShown"); }
  void OnBannerShowFailed() override { add("BannerShowFailed"); }
  void OnBannerClicked() override { add("BannerClicked"); }
  void OnBannerExpired() override { add("BannerExpired"); }
  void OnInterstitialLoaded(bool isPrecache) override {
    add(std::string("InterstitialLoaded(") + (isPrecache ? "1" : "0") + ")");
  }
  void OnInterstitialFailedToLoad() override { add("InterstitialFailedToLoad"); }
  void OnInterstitialShowFailed() override { add("InterstitialShowFailed"); }
  void OnInterstitialShown() override { add("InterstitialShown"); }
  void OnInterstitialClosed() override { add("InterstitialClosed"); }
  void OnInterstitialClicked() override { add("InterstitialClicked"); }
  void OnInterstitialExpired() override { add("InterstitialExpired"); }
  void OnRewardedVideoLoaded(bool isPrecache) override {
    add(std::string("RewardedLoaded(") + (isPrecache ? "1" : "0") + ")");
  }
  void OnRewardedVideoFailedToLoad() override { add("RewardedFailedToLoad"); }
  void OnRewardedVideoShowFailed() override { add("RewardedShowFailed"); }
  void OnRewardedVideoShown() override { add("RewardedShown"); }
  void OnRewardedVideoFinished(double amount, std::string_view currency) override {
    // The amount is cut to a whole number to keep the text short: a reward of 1.0 coins reads
    // RewardedFinished(1,coins).
    add("RewardedFinished(" + std::to_string(static_cast<int>(amount)) + "," + std::string(currency) + ")");
  }
  void OnRewardedVideoClosed(bool finished) override {
    add(std::string("RewardedClosed(") + (finished ? "1" : "0") + ")");
  }
  void OnRewardedVideoExpired() override { add("RewardedExpired"); }
  void OnRewardedVideoClicked() override { add("RewardedClicked"); }

 private:
  void add(const std::string& what) {
    // Recorded before the hook runs, so that if the hook calls into the SDK, this event is already
    // in its place in the list.
    heard.push_back({what, clock_});
    if (onHeard) onHeard(what);
  }
  const double& clock_;
};

// Fixed delays (start-up 0.5 s, loads 1 s, no precache) so every time below is exact.
StandInAdConfig exactConfig() {
  StandInAdConfig c;
  // Equal bounds leave the random draw a single possible result, so the seed has no influence on
  // the times.
  c.initSecondsMin = c.initSecondsMax = 0.5;
  c.loadSecondsMin = c.loadSecondsMax = 1.0;
  c.precacheChance = 0.0;
  c.retrySeconds = 5.0;
  c.interstitialSeconds = 5.0;
  c.rewardedVideoSeconds = 15.0;
  return c;
}

class AdsTest : public ::testing::Test {
 protected:
  // Replaces the SDK and registers the recorder again, as a new instance knows no listeners. The
  // clock and the recorded callbacks are left alone, so a test that has already run must reset
  // them itself.
  void make(StandInAdConfig c = exactConfig()) {
    sdk = std::make_unique<StandInAdSdk>(c);
    sdk->setBannerListener(&rec);
    sdk->setInterstitialListener(&rec);
    sdk->setRewardedVideoListener(&rec);
  }
  void SetUp() override { make(); }

  // Pumps frame by frame, the last pump exactly at `t`.
  void runTo(double t, double dt = kFrame) {
    // Stops before passing t, and the block below adds the odd last step. From 1.0, runTo(1.99)
    // pumps in frames up to 1.984375 and then at 1.99, and a following runTo(2.0) pumps once, at
    // 2.0. A t that is not ahead of the clock pumps nothing.
    for (double next = clock + dt; next <= t; next = clock + dt) {
      clock = next;
      sdk->pump(clock);
    }
    if (clock < t) {
      clock = t;
      sdk->pump(clock);
    }
  }
  // Initializes with every switch as given and runs past the start-up.
  void startAll(AdType autoLoad = AdType::None) {
    // Everything is switched off first and then the wanted types on, so the defaults play no part.
    // With None, no type loads by itself.
    sdk->setAutoLoad(AdType::All, false);
    sdk->setAutoLoad(autoLoad, true);
    sdk->initialize(kKey, AdType::All, &rec);
    // Start-up takes exactly 0.5 s from a clock at 0, so automatic loads begin at 0.5 and are
    // ready at 1.5. Many times in the tests below count from here.
    runTo(0.5);
    ASSERT_TRUE(sdk->isInitialized(AdType::All));
    // Drops the start-up report, so that tests compare just the callbacks they cause.
    rec.heard.clear();
  }

  // The order of these three matters: the recorder refers to the clock, and the SDK, declared
  // last, is destroyed first and so never outlives the listener it points to.
  double clock = 0;
  Recorder rec{clock};
  std::unique_ptr<StandInAdSdk> sdk;
};

// --- start-up ----------------------------------------------------------------

struct InitCase {
  const char* name;
  std::string key;
  // Separate from the list, because injecting an empty list is a case of its own: start-up
  // succeeds, but the listener gets an empty list instead of null.
  bool inject;
  std::vector<std::string> injected;
  bool succeeds;
  bool listIsNull;
  std::vector<std::string> errors;
};

class AdsInitTest : public AdsTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(AdsInitTest, CompletesThroughThePumpOnceWithTheRightReport) {
  const InitCase& c = GetParam();
  sdk->setAutoLoad(AdType::All, false);
  if (c.inject) sdk->injectInitErrors(c.injected);
  sdk->initialize(c.key, AdType::All, &rec);
  EXPECT_TRUE(rec.heard.empty()) << "initialize() must not call back at once";
  // One step short of the 0.5 s start-up, to catch a report that comes early.
  runTo(0.49);
  EXPECT_TRUE(rec.heard.empty());
  EXPECT_FALSE(sdk->isInitialized(AdType::Banner));
  // Runs far beyond the start-up so that a second report would show up in the list.
  runTo(3.0);
  ASSERT_EQ(rec.names(), std::vector<std::string>{"Init"});
  // The clock stands at 0.49 after the earlier run, so the next frame is at 0.505625. The report
  // is heard there, 0.005625 late and within the tolerance.
  EXPECT_NEAR(rec.heard[0].at, 0.5, kTol);
  EXPECT_EQ(rec.lastErrorsWasNull, c.listIsNull);
  EXPECT_EQ(rec.lastErrors, c.errors);
  EXPECT_EQ(sdk->isInitialized(AdType::Banner), c.succeeds);
  EXPECT_EQ(sdk->availableNetworks(AdType::Banner).has_value(), c.succeeds);
  // A failed start-up serves nothing afterwards.
  sdk->load(AdType::Interstitial);
  // Long enough for a load of 1 s, so an ad missing after a failed start-up is refused, not late.
  runTo(10.0);
  EXPECT_EQ(sdk->isLoaded(AdType::Interstitial), c.succeeds);
}

const std::string kRejected = "application key rejected: expected 48 lowercase hexadecimal characters";

// The malformed keys each break one rule: letter case, a length of 47 or 49, or a g among the
// digits. In the last row both faults are reported, the key's first and then the network's. The
// row names become test names, so they are plain letters.
INSTANTIATE_TEST_SUITE_P(
    Keys, AdsInitTest,
    ::testing::Values(
        InitCase{"ValidKey", std::string(kKey), false, {}, true, true, {}},
        InitCase{"EmptyListReported", std::string(kKey), true, {}, true, false, {}},
        InitCase{"NetworkErrors",
                 std::string(kKey),
                 true,
                 {"no network", "timeout"},
                 false,
                 false,
                 {"no network", "timeout"}},
        InitCase{"EmptyKey", "", false, {}, false, false, {"application key missing"}},
        InitCase{"UpperCaseKey",
                 "0123456789ABCDEF0123456789abcdef0123456789abcdef",
                 false,
                 {},
                 false,
                 false,
                 {kRejected}},
        InitCase{"ShortKey", std::string(kKey.substr(1)), false, {}, false, false, {kRejected}},
        InitCase{"LongKey", std::string(kKey) + "0", false, {}, false, false, {kRejected}},
        InitCase{"NotHex",
                 "0123456789abcdeg0123456789abcdef0123456789abcdef",
                 false,
                 {},
                 false,
                 false,
                 {kRejected}},
        InitCase{"BadKeyAndNetwork", "xyz", true, {"no network"}, false, false, {kRejected, "no network"}}),
    [](const ::testing::TestParamInfo<InitCase>& i) { return std::string(i.param.name); });

TEST_F(AdsTest, SecondInitializeIsIgnored) {
  sdk->setAutoLoad(AdType::All, false);
  sdk->initialize(kKey, AdType::All, &rec);
  sdk->initialize(kKey, AdType::All, &rec);
  runTo(2.0);
  // Two start-ups would have reported twice by 2.0, as each takes 0.5 s.
  EXPECT_EQ(rec.names(), std::vector<std::string>{"Init"});
}

TEST_F(AdsTest, StartUpSequenceOfTheManagerLeavesTheSwitchesAndQueriesAsAsked) {
  sdk->setLogLevel(AdLogLevel::None);
  sdk->setTestMode(false);
  sdk->setKeepInSafeArea(true);
  sdk->setSmartBanners(true);
  sdk->setTabletBanners(false);
  sdk->setBannerAnimation(true);
  sdk->setMuteVideosWhenCallsMuted(true);
  sdk->setChildDirected(false);
  sdk->setReportPrecache(AdType::Interstitial, true);
  // Automatic loading is turned off for two types and never touched for banners, so the checks
  // below also pin down that it is on by default.
  sdk->setAutoLoad(AdType::Interstitial, false);
  sdk->setAutoLoad(AdType::RewardedVideo, false);
  // The user id and the network list have no value until start-up is done. The id is checked again
  // afterwards, when it must not be empty.
  EXPECT_EQ(sdk->userId(), "");
  EXPECT_FALSE(sdk->availableNetworks(AdType::RewardedVideo).has_value());
  sdk->initialize(kKey, AdType::All, &rec);
  runTo(3.0);

  const AdSettings& s = sdk->settings();
  EXPECT_EQ(s.logLevel, AdLogLevel::None);
  EXPECT_TRUE(s.keepInSafeArea && s.smartBanners && s.bannerAnimation && s.muteVideosWhenCallsMuted);
  EXPECT_FALSE(s.testMode || s.tabletBanners || s.childDirected);
  EXPECT_EQ(s.reportPrecache, AdType::Interstitial);
  EXPECT_TRUE(sdk->isAutoLoadEnabled(AdType::Banner));
  EXPECT_FALSE(sdk->isAutoLoadEnabled(AdType::Interstitial));
  // A query for several types is true when it holds for all of them: banners load by themselves
  // but interstitials do not, so the pair gives false.
  EXPECT_FALSE(sdk->isAutoLoadEnabled(AdType::Banner | AdType::Interstitial));
  EXPECT_TRUE(sdk->isInitialized(AdType::Banner));
  EXPECT_TRUE(sdk->smartBannersEnabled());
  EXPECT_NE(sdk->userId(), "");
  EXPECT_EQ(sdk->segmentId(), 0);
  EXPECT_EQ(sdk->nativeSdkVersion(), std::string(StandInAdSdk::kVersion));
  EXPECT_EQ(sdk->availableNetworks(AdType::Interstitial), std::vector<std::string>{"house"});
  EXPECT_EQ(sdk->predictedRevenuePerMille(AdType::Banner), 0.0);
  // Banners load by themselves, interstitials and videos only when asked.
  EXPECT_TRUE(sdk->isLoaded(AdType::Banner));
  EXPECT_FALSE(sdk->isLoaded(AdType::Interstitial | AdType::RewardedVideo));
}

// --- loading -----------------------------------------------------------------

TEST_F(AdsTest, LoadsCompleteInOrderWhateverTheFrameRate) {
  // The 100 s frame is the hard case. After the pumps at 1.0 and 1.25 the next one is at 101.25,
  // when all three loads are overdue at once. They must still be reported by due time, 1.5, 2.0
  // and 2.25, as with short frames.
  for (double dt : {kFrame, 0.25, 100.0}) {
    SCOPED_TRACE(dt);
    // Each round needs an SDK that has not started yet, since a second initialize is ignored, and
    // a clock back at 0.
    make();
    clock = 0;
    rec.heard.clear();
    sdk->setAutoLoad(AdType::All, false);
    sdk->initialize(kKey, AdType::All, &rec);
    sdk->load(AdType::Banner);  // asked before the start-up ended: from 0.5 to 1.5
    runTo(1.0, dt);
    sdk->load(AdType::RewardedVideo);  // 1.0 to 2.0
    runTo(1.25, dt);
    sdk->load(AdType::Interstitial);  // 1.25 to 2.25
    sdk->load(AdType::Interstitial);  // a second request for the same type changes nothing
    runTo(300.0, dt);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"Init", "BannerLoaded(50,0)", "RewardedLoaded(0)",
                                                     "InterstitialLoaded(0)"}));
    // Coarse frames hear an event later than it is due, so exact times are compared at the finest
    // rate, where 1.5, 2.0 and 2.25 all fall on a frame.
    if (dt == kFrame) {
      EXPECT_NEAR(rec.timeOf("BannerLoaded(50,0)"), 1.5, 1e-9);
      EXPECT_NEAR(rec.timeOf("RewardedLoaded(0)"), 2.0, 1e-9);
      EXPECT_NEAR(rec.timeOf("InterstitialLoaded(0)"), 2.25, 1e-9);
    }
    EXPECT_TRUE(sdk->isLoaded(AdType::Interstitial));
    EXPECT_TRUE(sdk->isLoaded(AdType::RewardedVideo));
  }
}

TEST_F(AdsTest, LoadTakesItsDelayFromTheLastPump) {
  startAll();
  runTo(1.0);
  // The SDK learns the time from pump alone, so the load counts from 1.0, the last pump, and is
  // due at 2.0.
  sdk->load(AdType::Interstitial);
  runTo(1.99);
  EXPECT_FALSE(sdk->isLoaded(AdType::Interstitial));
  EXPECT_TRUE(rec.heard.empty());
  runTo(2.0);
  EXPECT_TRUE(sdk->isLoaded(AdType::Interstitial));
  EXPECT_EQ(rec.names(), std::vector<std::string>{"InterstitialLoaded(0)"});
}

TEST(AdsRandomTest, SameSeedSameDelaysAndDelaysStayInRange) {
  // Loads, shows and closes interstitials back to back and measures each load.
  auto session = [](std::uint64_t seed) {
    StandInAdConfig c;
    c.seed = seed;
    c.precacheChance = 0.0;
    StandInAdSdk sdk(c);
    sdk.setAutoLoad(AdType::All, false);
    // No listener is passed; the session watches isLoaded instead.
    sdk.initialize(kKey, AdType::All, nullptr);
    std::vector<double> delays;
    // Negative means no load is under way.
    double requestedAt = -1;
    // 4000 frames make 62.5 s, which at about 2 s for the slowest load leaves room for far more
    // than the ten samples asked for below.
    for (int i = 1; i <= 4000; ++i) {
      const double clock = i * kFrame;
      sdk.pump(clock);
      // Without this the first request would be made before start-up ended, and its measured delay
      // would include the rest of the start-up.
      if (!sdk.isInitialized(AdType::Interstitial)) continue;
      if (sdk.isLoaded(AdType::Interstitial)) {
        delays.push_back(clock - requestedAt);
        // EXPECT is needed here because a failed ASSERT returns without a value, which does not
        // compile in a lambda that returns a vector.
        EXPECT_TRUE(sdk.show(ShowStyle::Interstitial));
        EXPECT_TRUE(sdk.onTap());
        // Showing and closing the ad in the same frame uses it up, so the next frame can ask for a
        // new one.
        requestedAt = -1;
      } else if (requestedAt < 0) {
        requestedAt = clock;
        sdk.load(AdType::Interstitial);
      }
    }
    return delays;
  };
  const std::vector<double> a = session(7), b = session(7), c = session(8);
  ASSERT_GE(a.size(), 10u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (double d : a) {
    EXPECT_GE(d, 0.5 - 1e-9);
    // A load is noticed at the first pump after it is due, so the measured delay can exceed the 2
    // s limit by up to one frame.
    EXPECT_LE(d, 2.0 + kFrame + 1e-9);
  }
}

struct PrecacheCase {
  // Whether precache ads are reported. If so, the precache ad at 1.5 is the one heard; if not, the
  // ad counts as loaded when the full one arrives another second later, at 2.5.
  bool report;
  const char* heard;
  double loadedAt;
};

class AdsPrecacheTest : public AdsTest, public ::testing::WithParamInterface<PrecacheCase> {};

TEST_P(AdsPrecacheTest, PrecacheAdCountsOnlyWhenReported) {
  StandInAdConfig c = exactConfig();
  c.precacheChance = 1.0;
  // Has to come before the switch is set, because it replaces the SDK and its settings.
  make(c);
  sdk->setReportPrecache(AdType::Interstitial, GetParam().report);
  startAll();
  sdk->load(AdType::Interstitial);
  // The last frame before the precache ad is due; neither row may be loaded yet.
  runTo(1.5 - kFrame);
  EXPECT_FALSE(sdk->isLoaded(AdType::Interstitial));
  runTo(5.0);
  ASSERT_EQ(rec.names(), std::vector<std::string>{GetParam().heard});
  EXPECT_NEAR(rec.heard[0].at, GetParam().loadedAt, 1e-9);
  EXPECT_TRUE(sdk->isLoaded(AdType::Interstitial));
}

INSTANTIATE_TEST_SUITE_P(Report, AdsPrecacheTest,
                         ::testing::Values(PrecacheCase{true, "InterstitialLoaded(1)", 1.5},
                                           PrecacheCase{false, "InterstitialLoaded(0)", 2.5}));

// --- automatic loading -------------------------------------------------------

struct AutoLoadCase {
  const char* name;
  bool autoLoad;
  bool closeByTap;
  std::vector<std::string> heard;
};

class AdsAutoLoadTest : public AdsTest, public ::testing::WithParamInterface<AutoLoadCase> {};

TEST_P(AdsAutoLoadTest, ReArmsAfterAShowOnlyWhenConfigured) {
  const AutoLoadCase& c = GetParam();
  startAll(c.autoLoad ? AdType::Interstitial : AdType::None);
  // Asked at 0.5, the moment an automatic load would begin, so the ad is ready at 1.5 in every
  // row.
  if (!c.autoLoad) sdk->load(AdType::Interstitial);
  runTo(1.5);
  ASSERT_TRUE(sdk->isLoaded(AdType::Interstitial));
  ASSERT_TRUE(sdk->show(ShowStyle::Interstitial));
  EXPECT_FALSE(sdk->isLoaded(AdType::Interstitial)) << "a shown ad is used up";
  runTo(1.75);
  sdk->setAutoLoad(AdType::Interstitial, c.autoLoad);  // setting it again must not load under the card
  if (c.closeByTap) {
    runTo(2.0);
    EXPECT_TRUE(sdk->onTap());
  }
  runTo(30.0);
  EXPECT_EQ(rec.names(), c.heard);
  EXPECT_EQ(sdk->isLoaded(AdType::Interstitial), c.autoLoad);
  if (c.autoLoad) {
    // A tap closes the card at 2.0, the timeout at 1.5 + 5 = 6.5. The new load starts at the close
    // and takes 1 s, so it is heard at about 3.0 or 7.5.
    const double closedAt = c.closeByTap ? 2.0 : 6.5;
    EXPECT_NEAR(rec.heard.back().at, closedAt + 1.0, kTol);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Switch, AdsAutoLoadTest,
    ::testing::Values(
        AutoLoadCase{
            "OnTap",
            true,
            true,
            {"InterstitialLoaded(0)", "InterstitialShown", "InterstitialClosed", "InterstitialLoaded(0)"}},
        AutoLoadCase{
            "OnTimeout",
            true,
            false,
            {"InterstitialLoaded(0)", "InterstitialShown", "InterstitialClosed", "InterstitialLoaded(0)"}},
        AutoLoadCase{
            "Off", false, false, {"InterstitialLoaded(0)", "InterstitialShown", "InterstitialClosed"}}),
    [](const ::testing::TestParamInfo<AutoLoadCase>& i) { return std::string(i.param.name); });

// --- showing -----------------------------------------------------------------

struct NothingLoadedCase {
  const char* name;
  ShowStyle style;
  // True asks for the show before initialize is called, false after start-up has finished.
  bool beforeInit;
};

class AdsNothingLoadedTest : public AdsTest, public ::testing::WithParamInterface<NothingLoadedCase> {};

TEST_P(AdsNothingLoadedTest, ShowDoesNothing) {
  const NothingLoadedCase& c = GetParam();
  sdk->setAutoLoad(AdType::All, false);
  if (c.beforeInit) {
    EXPECT_FALSE(sdk->show(c.style));
    sdk->initialize(kKey, AdType::All, &rec);
  } else {
    sdk->initialize(kKey, AdType::All, &rec);
    runTo(1.0);
    EXPECT_FALSE(sdk->show(c.style));
  }
  // A minute is ample for a load of 1 s, so a show that had quietly started one would be found out
  // here.
  runTo(60.0);
  EXPECT_EQ(rec.names(), std::vector<std::string>{"Init"}) << "no load, no show, no failure report";
  EXPECT_FALSE(sdk->interstitialCard().visible);
  EXPECT_FALSE(sdk->bannerVisible());
  EXPECT_FALSE(sdk->isLoaded(AdType::All));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, AdsNothingLoadedTest,
    ::testing::Values(NothingLoadedCase{"Interstitial", ShowStyle::Interstitial, false},
                      NothingLoadedCase{"RewardedVideo", ShowStyle::RewardedVideo, false},
                      NothingLoadedCase{"BannerWithoutAutoLoad", ShowStyle::BannerTop, false},
                      NothingLoadedCase{"InterstitialBeforeInit", ShowStyle::Interstitial, true},
                      NothingLoadedCase{"BannerBeforeInit", ShowStyle::BannerTop, true}),
    [](const ::testing::TestParamInfo<NothingLoadedCase>& i) { return std::string(i.param.name); });

struct CardCase {
  const char* name;
  ShowStyle style;
  double tapAt;  // < 0: no tap
  double closedAt;
  std::vector<std::string> heard;
};

class AdsCardTest : public AdsTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(AdsCardTest, ClosesOnTapOrByTimeoutWithCallbacksInOrder) {
  const CardCase& c = GetParam();
  startAll();
  // Both types are loaded in every row, so the card's type shows that the style picked the right
  // ad.
  sdk->load(AdType::Interstitial | AdType::RewardedVideo);
  runTo(2.0);
  rec.heard.clear();
  ASSERT_TRUE(sdk->show(c.style));
  EXPECT_TRUE(rec.heard.empty()) << "callbacks wait for the pump";
  // A reference into the SDK, not a copy, so the later checks on it see each change without asking
  // again.
  const InterstitialCard& card = sdk->interstitialCard();
  EXPECT_TRUE(card.visible);
  EXPECT_EQ(card.title, "Advertisement");
  EXPECT_FALSE(card.body.empty());
  const bool rewarded = c.style == ShowStyle::RewardedVideo;
  EXPECT_EQ(card.type, rewarded ? AdType::RewardedVideo : AdType::Interstitial);
  runTo(3.0);
  // Shown at 2.0 and read at 3.0, the countdown has lost one second: 4 left for the interstitial,
  // 14 for the video.
  EXPECT_NEAR(card.secondsLeft, (rewarded ? 15.0 : 5.0) - 1.0, 1e-9);
  if (c.tapAt >= 0) {
    runTo(c.tapAt);
    EXPECT_TRUE(sdk->onTap());
    EXPECT_FALSE(card.visible) << "a tap takes the card away at once";
    EXPECT_FALSE(sdk->onTap()) << "a second tap hits nothing";
  }
  // For a tapped card this time is already past and nothing is pumped. For the others it is the
  // last frame before the timeout at 2 + 5 = 7 or 2 + 15 = 17, and the card must still be up.
  runTo(c.closedAt - kFrame);
  if (c.tapAt < 0) {
    EXPECT_TRUE(card.visible);
  }
  runTo(40.0);
  EXPECT_FALSE(card.visible);
  // A video watched to the end reports the reward before the close, and the close carries 1. One
  // tapped away early gives no reward and closes with 0.
  EXPECT_EQ(rec.names(), c.heard);
  EXPECT_NEAR(rec.heard.back().at, c.closedAt, kTol);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, AdsCardTest,
    ::testing::Values(
        CardCase{"InterstitialTap",
                 ShowStyle::Interstitial,
                 4.0,
                 4.0,
                 {"InterstitialShown", "InterstitialClosed"}},
        CardCase{"InterstitialTimeout",
                 ShowStyle::Interstitial,
                 -1,
                 7.0,
                 {"InterstitialShown", "InterstitialClosed"}},
        CardCase{
            "RewardedTapEarly", ShowStyle::RewardedVideo, 4.0, 4.0, {"RewardedShown", "RewardedClosed(0)"}},
        CardCase{"RewardedWatched",
                 ShowStyle::RewardedVideo,
                 -1,
                 17.0,
                 {"RewardedShown", "RewardedFinished(1,coins)", "RewardedClosed(1)"}}),
    [](const ::testing::TestParamInfo<CardCase>& i) { return std::string(i.param.name); });

TEST_F(AdsTest, OnlyOneFullScreenAdAtATime) {
  startAll();
  sdk->load(AdType::Interstitial | AdType::RewardedVideo);
  runTo(2.0);
  rec.heard.clear();
  ASSERT_TRUE(sdk->show(ShowStyle::Interstitial));
  // The refusal is reported at the next pump as a failed show.
  EXPECT_FALSE(sdk->show(ShowStyle::RewardedVideo));
  runTo(2.1);
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"InterstitialShown", "RewardedShowFailed"}));
  EXPECT_TRUE(sdk->isLoaded(AdType::RewardedVideo)) << "the refused video is still ready";
  EXPECT_EQ(sdk->interstitialCard().type, AdType::Interstitial);
}

// --- banner ------------------------------------------------------------------

TEST_F(AdsTest, BannerVisibleAfterShowHiddenAfterHide) {
  startAll();
  sdk->load(AdType::Banner);
  runTo(2.0);
  EXPECT_FALSE(sdk->bannerVisible()) << "loaded is not shown";
  ASSERT_TRUE(sdk->show(ShowStyle::BannerTop));
  EXPECT_TRUE(sdk->bannerVisible());
  sdk->hide(AdType::Interstitial);
  EXPECT_TRUE(sdk->bannerVisible()) << "hide of another type leaves the banner";
  // Nearly 100 s pass, and no load or expiry may turn up in the list compared below.
  runTo(100.0);
  EXPECT_TRUE(sdk->bannerVisible()) << "a shown banner stays until hidden and does not expire";
  sdk->hide(AdType::Banner);
  EXPECT_FALSE(sdk->bannerVisible());
  const NormRect r = sdk->bannerRect();
  EXPECT_EQ(r.w, 0.0f);
  EXPECT_TRUE(sdk->isLoaded(AdType::Banner)) << "hidden, not freed";
  EXPECT_TRUE(sdk->show(ShowStyle::BannerTop)) << "a hidden banner comes back at once";
  // The repeated show is reported again, which gives the second BannerShown without a second load.
  runTo(101.0);
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"BannerLoaded(50,0)", "BannerShown", "BannerShown"}));
  EXPECT_TRUE(sdk->onBannerTap());
  runTo(102.0);
  EXPECT_EQ(rec.names().back(), "BannerClicked");
}

TEST_F(AdsTest, BannerAskedForBeforeStartUpAppearsOnceAutoLoaded) {
  // Leaves banners as the one type that loads by itself, so the list holds nothing else.
  sdk->setAutoLoad(AdType::Interstitial | AdType::RewardedVideo, false);
  // False because nothing is loaded, but the wish is remembered: the banner comes up with its
  // load, at 0.5 + 1 = 1.5.
  EXPECT_FALSE(sdk->show(ShowStyle::BannerTop));
  sdk->initialize(kKey, AdType::All, &rec);
  runTo(1.49);
  EXPECT_FALSE(sdk->bannerVisible());
  runTo(1.5);
  EXPECT_TRUE(sdk->bannerVisible());
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"Init", "BannerLoaded(50,0)", "BannerShown"}));
}

struct BannerRectCase {
  const char* name;
  ShowStyle style;
  bool smart, tablet, safeArea;
  // Fractions of the screen, with y measured from the bottom to the strip's lower edge. A top
  // strip 0.08 high sits at 0.92, and a safe area of 0.05 moves it down to 0.87. The tablet strip
  // also sits at 0.87, because it is 0.13 high. Without smart banners the width is 0.9, centered
  // by a margin of 0.05.
  NormRect rect;
};

class AdsBannerRectTest : public AdsTest, public ::testing::WithParamInterface<BannerRectCase> {};

TEST_P(AdsBannerRectTest, StripSitsWhereTheSwitchesSay) {
  const BannerRectCase& c = GetParam();
  StandInAdConfig cfg = exactConfig();
  // Set in every row, so the rows with the switch off show that the margins are then ignored.
  cfg.safeAreaTop = 0.05f;
  cfg.safeAreaBottom = 0.02f;
  make(cfg);
  sdk->setSmartBanners(c.smart);
  sdk->setTabletBanners(c.tablet);
  sdk->setKeepInSafeArea(c.safeArea);
  startAll(AdType::Banner);
  runTo(1.5);
  ASSERT_TRUE(sdk->show(c.style));
  // Read straight after the show with no pump between, which works because the slide animation is
  // not turned on here.
  const NormRect r = sdk->bannerRect();
  EXPECT_NEAR(r.x, c.rect.x, 1e-6);
  EXPECT_NEAR(r.y, c.rect.y, 1e-6);
  EXPECT_NEAR(r.w, c.rect.w, 1e-6);
  EXPECT_NEAR(r.h, c.rect.h, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AdsBannerRectTest,
    ::testing::Values(
        BannerRectCase{"SmartTop", ShowStyle::BannerTop, true, false, false, {0, 0.92f, 1, 0.08f}},
        BannerRectCase{"SmartTopSafe", ShowStyle::BannerTop, true, false, true, {0, 0.87f, 1, 0.08f}},
        BannerRectCase{"NarrowTop", ShowStyle::BannerTop, false, false, false, {0.05f, 0.92f, 0.9f, 0.08f}},
        BannerRectCase{"TabletTop", ShowStyle::BannerTop, true, true, false, {0, 0.87f, 1, 0.13f}},
        BannerRectCase{"BottomSafe", ShowStyle::BannerBottom, true, false, true, {0, 0.02f, 1, 0.08f}}),
    [](const ::testing::TestParamInfo<BannerRectCase>& i) { return std::string(i.param.name); });

TEST_F(AdsTest, AnimatedBannerSlidesInFromTheTopEdge) {
  sdk->setSmartBanners(true);
  sdk->setBannerAnimation(true);
  startAll(AdType::Banner);
  runTo(1.5);
  ASSERT_TRUE(sdk->show(ShowStyle::BannerTop));
  EXPECT_NEAR(sdk->bannerRect().y, 1.0f, 1e-6) << "starts just above the screen";
  runTo(1.5 + 0.125);
  // After 0.125 s the strip has covered half of its way from 1.0 down to 0.92.
  EXPECT_NEAR(sdk->bannerRect().y, 0.96f, 1e-5);
  runTo(2.0);
  EXPECT_NEAR(sdk->bannerRect().y, 0.92f, 1e-6);
}

// --- release and listeners ---------------------------------------------------

TEST_F(AdsTest, ReleaseStopsAllCallbacks) {
  startAll(AdType::All);
  EXPECT_FALSE(sdk->show(ShowStyle::BannerTop));  // nothing loaded yet, request kept
  runTo(0.9);                                     // loads under way
  // The loads began at 0.5 and would finish at 1.5, so at 0.9 there is both unfinished work and a
  // kept banner request to drop.
  sdk->release(AdType::All);
  runTo(100.0);
  EXPECT_TRUE(rec.heard.empty());
  EXPECT_FALSE(sdk->isLoaded(AdType::All));
  EXPECT_FALSE(sdk->bannerVisible());
  // A new request brings the type back, automatic loading included.
  sdk->load(AdType::Interstitial);
  // The load counts from the last pump at 100, so it is due exactly here.
  runTo(101.0);
  EXPECT_EQ(rec.names(), std::vector<std::string>{"InterstitialLoaded(0)"});
}

TEST_F(AdsTest, ReleaseWhileShownRemovesTheAdSilently) {
  startAll();
  sdk->load(AdType::Interstitial | AdType::Banner);
  runTo(2.0);
  ASSERT_TRUE(sdk->show(ShowStyle::Interstitial));
  ASSERT_TRUE(sdk->show(ShowStyle::BannerTop));
  sdk->release(AdType::Interstitial | AdType::Banner);  // before the pump that would report the shows
  EXPECT_FALSE(sdk->interstitialCard().visible);
  EXPECT_FALSE(sdk->bannerVisible());
  // Removes the reports of the two loads, which arrived properly before the release.
  rec.heard.clear();
  runTo(30.0);
  EXPECT_TRUE(rec.heard.empty());
}

TEST_F(AdsTest, ReleaseFromInsideACallbackDropsWhatWasQueued) {
  startAll(AdType::Banner);
  // The kept request makes the SDK show the banner as soon as it loads, so BannerShown would
  // follow BannerLoaded in the same pump.
  ASSERT_FALSE(sdk->show(ShowStyle::BannerTop));
  rec.onHeard = [&](const std::string& what) {
    // True when the text starts with BannerLoaded, whatever its arguments. The release here must
    // take back the show report that would come next.
    if (what.rfind("BannerLoaded", 0) == 0) sdk->release(AdType::Banner);
  };
  runTo(10.0);
  EXPECT_EQ(rec.names(), std::vector<std::string>{"BannerLoaded(50,0)"});
  EXPECT_FALSE(sdk->bannerVisible());
}

TEST_F(AdsTest, RemovedListenersHearNothingMore) {
  sdk->initialize(kKey, AdType::All, &rec);
  sdk->load(AdType::Interstitial);
  // Removal comes before the first pump, so even the start-up report is not delivered.
  sdk->removeListeners();
  runTo(10.0);
  EXPECT_TRUE(rec.heard.empty());
  EXPECT_TRUE(sdk->isLoaded(AdType::Interstitial)) << "the SDK itself goes on";
}

TEST_F(AdsTest, CallbackMayCallBackInAndTimesFollowTheEvent) {
  startAll();
  // Ask for the next ad when one closes, as a game would: it loads from the close, not the pump.
  rec.onHeard = [&](const std::string& what) {
    if (what == "InterstitialClosed") sdk->load(AdType::Interstitial);
  };
  sdk->load(AdType::Interstitial);
  runTo(1.5);
  ASSERT_TRUE(sdk->show(ShowStyle::Interstitial));
  // The clock goes from 1.5 to 50 in a single pump. The load asked for in the close callback
  // counts from 6.5 and so is ready at 7.5, within that same pump; counted from 50 it would not be
  // ready until 51.
  runTo(50.0, 50.0);  // one coarse frame spanning the close (6.5) and the reload (7.5)
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"InterstitialLoaded(0)", "InterstitialShown",
                                                   "InterstitialClosed", "InterstitialLoaded(0)"}));
  EXPECT_TRUE(sdk->isLoaded(AdType::Interstitial));
}

// --- failures ----------------------------------------------------------------

TEST_F(AdsTest, InjectedLoadFailureIsReportedAndTheNextLoadWorks) {
  startAll();
  // The count is kept for each type. The interstitial uses up its failure at the first load, while
  // the video's waits for the load at 20, where the two types then have opposite results.
  sdk->injectLoadFailures(AdType::Interstitial | AdType::RewardedVideo, 1);
  sdk->load(AdType::Interstitial);
  runTo(2.0);
  EXPECT_EQ(rec.names(), std::vector<std::string>{"InterstitialFailedToLoad"});
  EXPECT_FALSE(sdk->isLoaded(AdType::Interstitial));
  runTo(20.0);
  EXPECT_EQ(rec.heard.size(), 1u) << "no retry without automatic loading";
  sdk->load(AdType::Interstitial | AdType::RewardedVideo);
  runTo(22.0);
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"InterstitialFailedToLoad", "InterstitialLoaded(0)",
                                                   "RewardedFailedToLoad"}));
}

TEST_F(AdsTest, NoFillWithAutoLoadRetriesUntilAdsCome) {
  startAll();
  sdk->setNoFill(AdType::Banner, true);
  sdk->setAutoLoad(AdType::Banner, true);  // loads from 0.5: fails 1.5, retries 6.5, fails 7.5
  runTo(8.0);
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"BannerFailedToLoad", "BannerFailedToLoad"}));
  EXPECT_NEAR(rec.heard[1].at, 7.5, kTol);
  // The retry already planned is not brought forward: 7.5 plus the 5 s pause gives 12.5, and the
  // load of 1 s ends at 13.5.
  sdk->setNoFill(AdType::Banner, false);  // next try starts 12.5
  runTo(14.0);
  EXPECT_EQ(rec.names().back(), "BannerLoaded(50,0)");
  EXPECT_NEAR(rec.heard.back().at, 13.5, kTol);
}

struct ShowFailCase {
  const char* name;
  AdType type;
  ShowStyle style;
  const char* heard;
};

class AdsShowFailTest : public AdsTest, public ::testing::WithParamInterface<ShowFailCase> {};

TEST_P(AdsShowFailTest, InjectedShowFailureUsesTheAdUp) {
  const ShowFailCase& c = GetParam();
  startAll();
  sdk->injectShowFailures(c.type, 1);
  sdk->load(c.type);
  runTo(2.0);
  // Drops the load report, leaving just the outcome of the show.
  rec.heard.clear();
  EXPECT_FALSE(sdk->show(c.style));
  runTo(3.0);
  EXPECT_EQ(rec.names(), std::vector<std::string>{c.heard});
  // The failed show has used up the ad, unlike a video refused because another card is up, which
  // stays ready.
  EXPECT_FALSE(sdk->isLoaded(c.type));
  EXPECT_FALSE(sdk->interstitialCard().visible);
  EXPECT_FALSE(sdk->bannerVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Types, AdsShowFailTest,
    ::testing::Values(
        ShowFailCase{"Interstitial", AdType::Interstitial, ShowStyle::Interstitial, "InterstitialShowFailed"},
        ShowFailCase{"Rewarded", AdType::RewardedVideo, ShowStyle::RewardedVideo, "RewardedShowFailed"},
        ShowFailCase{"Banner", AdType::Banner, ShowStyle::BannerTop, "BannerShowFailed"}),
    [](const ::testing::TestParamInfo<ShowFailCase>& i) { return std::string(i.param.name); });

TEST_F(AdsTest, UnshownAdsExpireAndAutoLoadReplacesThem) {
  StandInAdConfig c = exactConfig();
  c.adLifetimeSeconds = 10.0;
  // The short lifetime takes effect through a new SDK, as the one from SetUp was built with the
  // default lifetime.
  make(c);
  startAll(AdType::Interstitial);  // loaded 1.5, expires 11.5, reloaded 12.5
  runTo(13.0);
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"InterstitialLoaded(0)", "InterstitialExpired",
                                                   "InterstitialLoaded(0)"}));
  EXPECT_NEAR(rec.timeOf("InterstitialExpired"), 11.5, kTol);
  EXPECT_TRUE(sdk->isLoaded(AdType::Interstitial));
}

// --- the key stays secret ----------------------------------------------------

TEST(AdsKeyTest, NoLogLineOrErrorTextEverContainsTheKey) {
  const std::string upper = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
  // Well-formed and malformed keys take different paths: one goes on to load and show ads, the
  // others end in a rejection whose text must not quote the key.
  const std::vector<std::string> keys = {std::string(kKey), upper, std::string(kKey.substr(0, 40)),
                                         std::string(kKey) + "ff", "secret-key-with-dashes"};
  for (const std::string& key : keys) {
    SCOPED_TRACE(key.size());
    StandInAdConfig c = exactConfig();
    StandInAdSdk sdk(c);
    std::vector<std::string> texts;
    // Log lines, error texts and the answers to the queries all go into one list, searched at the
    // end.
    sdk.setLogSink([&](std::string_view line) { texts.emplace_back(line); });
    sdk.setLogLevel(AdLogLevel::Verbose);
    double clock = 0;
    Recorder rec(clock);
    sdk.setBannerListener(&rec);
    sdk.setInterstitialListener(&rec);
    sdk.setRewardedVideoListener(&rec);
    // This failure, the second initialize and the shows below are there to bring out as many
    // different log lines as one session can give.
    sdk.injectLoadFailures(AdType::RewardedVideo, 1);
    sdk.initialize(key, AdType::All, &rec);
    sdk.initialize(key, AdType::All, &rec);
    sdk.load(AdType::All);
    sdk.show(ShowStyle::BannerTop);
    // 300 pumps of 0.05 s make 15 s, enough for start-up, loads, and interstitials that open and
    // time out.
    for (int i = 1; i <= 300; ++i) {
      clock = i * 0.05;
      sdk.pump(clock);
      if (sdk.isLoaded(AdType::Interstitial)) sdk.show(ShowStyle::Interstitial);
    }
    for (const std::string& e : rec.lastErrors) texts.push_back(e);
    texts.push_back(sdk.userId());
    texts.push_back(sdk.nativeSdkVersion());
    if (auto n = sdk.availableNetworks(AdType::All)) texts.insert(texts.end(), n->begin(), n->end());
    // Guards against a check that passes because nothing was collected; the user id and the
    // version account for just two entries.
    ASSERT_GT(texts.size(), 4u);
    for (const std::string& t : texts) {
      EXPECT_EQ(t.find(key), std::string::npos) << t;
      // The first 12 characters are searched for as well, so a shortened key would also be caught.
      EXPECT_EQ(t.find(key.substr(0, 12)), std::string::npos) << t;
    }
  }
}

TEST(AdsLogTest, LogLevelNoneSilencesTheSdk) {
  StandInAdSdk sdk(exactConfig());
  int lines = 0;
  sdk.setLogSink([&](std::string_view) { ++lines; });
  sdk.setLogLevel(AdLogLevel::None);
  // The empty key makes start-up fail, so silence is tested on a run that has an error to tell.
  sdk.initialize("", AdType::All, nullptr);
  sdk.pump(5.0);
  EXPECT_EQ(lines, 0);
  EXPECT_FALSE(sdk.isInitialized(AdType::Banner));
}

TEST(AdsKeyFormatTest, WellFormedKeyIsFortyEightLowerHexCharacters) {
  // Checked while compiling, which also requires the function to stay constexpr.
  static_assert(isWellFormedAdAppKey(kKey));
  static_assert(!isWellFormedAdAppKey(""));
  // The one wrong character is the last, so the check has to read all 48.
  EXPECT_FALSE(isWellFormedAdAppKey("0123456789abcdef0123456789abcdef0123456789abcdeF"));
  // The right length with the first letter past f, and below it f itself, the highest digit
  // allowed.
  EXPECT_FALSE(isWellFormedAdAppKey(std::string(48, 'g')));
  EXPECT_TRUE(isWellFormedAdAppKey(std::string(48, 'f')));
}

}  // namespace
}  // namespace eng
