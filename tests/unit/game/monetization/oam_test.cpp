// Tests of the advertising manager: SDK set-up order, the requests, release, and its log lines.
#include "game/monetization/oam.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/services/ads/stand_in_ad_sdk.h"
#include "game/monetization/monetization.h"
#include "tests/support/oam_recording_sdk.h"

namespace {

using oamtest::RecordingAdSdk;
using Lines = std::vector<std::string>;

constexpr const char* kKey = "00112233445566778899aabbccddeeff0011223344556677";

template <class T>
requires requires(const T& t) {
  t.name;
}
void PrintTo(const T& row, std::ostream* os) {
  *os << row.name;
}

// A language scene holding the manager, and a second scene to move on to.
class OamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedKey_ = OAM::appKey;
    OAM::useSdk(&sdk);
    engine.addScene("Language", [](eng::Engine& e) { placeAdsManager(e); });
    engine.addScene("Other", [](eng::Engine& e) { e.create("Thing"); });
  }
  void TearDown() override {
    OAM::useSdk(nullptr);
    OAM::appKey = savedKey_;
  }
  void open(const std::string& scene) {
    engine.openScene(scene);
    engine.applyPendingSceneLoad();
    engine.frame(1.0f / 60);
  }
  OAM& manager() {
    eng::SceneObject* o = engine.find("AdsManager");
    EXPECT_NE(o, nullptr);
    return *o->get<OAM>();
  }

  RecordingAdSdk sdk;  // outlives the engine, as the app's SDK does
  eng::Engine engine;

 private:
  std::string savedKey_;
};

TEST_F(OamTest, AdsInitMakesTheTwelveCallsInOrderOncePerRun) {
  OAM::appKey = kKey;
  open("Language");
  const Lines expected = {
      "setLogLevel(none)",
      "setTestMode(off)",
      "setKeepInSafeArea(on)",
      "setSmartBanners(on)",
      "setTabletBanners(off)",
      "setBannerAnimation(on)",
      "setMuteVideosWhenCallsMuted(on)",
      "setChildDirected(off)",
      "setReportPrecache(1,on)",
      "setAutoLoad(1,off)",
      "setAutoLoad(4,off)",
      "initialize(7)",
  };
  EXPECT_EQ(sdk.calls, expected);
  EXPECT_EQ(sdk.lastKey, kKey);
  EXPECT_EQ(sdk.initListener, static_cast<eng::AdInitListener*>(&manager()));

  // The manager survives scene loads and is not set up again, even when its scene is.
  sdk.forget();
  open("Other");
  open("Language");
  open("Other");
  EXPECT_TRUE(sdk.calls.empty());
  int managers = 0;
  engine.forEachObject([&](eng::SceneObject& o) { managers += o.name() == "AdsManager"; });
  EXPECT_EQ(managers, 1);
}

struct RequestRow {
  const char* name;
  eng::AdType loaded;
  void (*request)();
  Lines calls;
};

class OamRequestTest : public OamTest, public ::testing::WithParamInterface<RequestRow> {};

TEST_P(OamRequestTest, AsksTheSdkExactlyThis) {
  const RequestRow& row = GetParam();
  sdk.loaded = row.loaded;
  row.request();
  EXPECT_EQ(sdk.calls, row.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, OamRequestTest,
    ::testing::Values(
        RequestRow{
            "InterstitialNotReadyDoesNothing", eng::AdType::None, OAM::ViewInterstitial, {"isLoaded(1)"}},
        RequestRow{
            "OnlyABannerReadyIsNoInterstitial", eng::AdType::Banner, OAM::ViewInterstitial, {"isLoaded(1)"}},
        RequestRow{"ReadyInterstitialIsShown",
                   eng::AdType::Interstitial,
                   OAM::ViewInterstitial,
                   {"isLoaded(1)", "show(1)"}},
        RequestRow{"RequestLoads", eng::AdType::None, OAM::RequestInterstitial, {"load(1)"}},
        RequestRow{
            "RequestLoadsAlsoWhenLoaded", eng::AdType::Interstitial, OAM::RequestInterstitial, {"load(1)"}},
        RequestRow{"BannerAtTheTop", eng::AdType::None, OAM::ViewBanner, {"show(4)"}},
        RequestRow{"HideBanner", eng::AdType::Banner, OAM::HideBanner, {"hide(2)"}},
        RequestRow{"RewardedNotReadyDoesNothing",
                   eng::AdType::Interstitial,
                   OAM::ViewRewardedVideo,
                   {"isLoaded(4)"}},
        RequestRow{"ReadyRewardedIsShown",
                   eng::AdType::RewardedVideo,
                   OAM::ViewRewardedVideo,
                   {"isLoaded(4)", "show(32)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OamTest, EveryRequestAsksForALoadAgain) {
  sdk.loaded = eng::AdType::Interstitial;
  for (int i = 0; i < 3; ++i) OAM::RequestInterstitial();
  EXPECT_EQ(sdk.requests(), (Lines{"load(1)", "load(1)", "load(1)"}));
}

TEST_F(OamTest, WithoutAnSdkEveryRequestIsANoOp) {
  OAM::useSdk(nullptr);
  OAM::ViewInterstitial();
  OAM::RequestInterstitial();
  OAM::ViewBanner();
  OAM::HideBanner();
  OAM::ViewRewardedVideo();
  open("Language");
  engine.destroy(*engine.find("AdsManager"));
  engine.frame(1.0f / 60);
  EXPECT_TRUE(sdk.calls.empty());
}

TEST_F(OamTest, DestroyReleasesTheBannerThenForgetsTheManager) {
  open("Language");
  sdk.forget();
  engine.destroy(*engine.find("AdsManager"));
  EXPECT_TRUE(sdk.calls.empty()) << "nothing before the end of the frame";
  engine.frame(1.0f / 60);
  EXPECT_EQ(sdk.calls, (Lines{"release(2)", "removeListeners"}));
  EXPECT_EQ(sdk.initListener, nullptr);
}

TEST_F(OamTest, TheStandInSdkNeverCallsADestroyedManager) {
  eng::StandInAdSdk standIn;
  OAM::useSdk(&standIn);
  OAM::appKey = kKey;
  open("Language");
  engine.destroy(*engine.find("AdsManager"));
  engine.frame(1.0f / 60);
  engine.log().clear();
  for (double t = 0; t < 2.0; t += 1.0 / 64) standIn.pump(t);  // initialization completes here
  EXPECT_TRUE(engine.log().lines().empty());
  OAM::useSdk(nullptr);
}

struct ErrorsRow {
  const char* name;
  bool hasList;
  Lines errors;
  std::string firstLine;
};

class OamInitLogTest : public OamTest, public ::testing::WithParamInterface<ErrorsRow> {};

TEST_P(OamInitLogTest, LogsTheErrorsJoinedThenTheSdkState) {
  const ErrorsRow& row = GetParam();
  open("Language");
  engine.log().clear();
  sdk.initListener->OnInitializationFinished(row.hasList ? &row.errors : nullptr);
  const Lines expected = {
      row.firstLine,
      "banner automatic loading: true",
      "banner initialized: true",
      "smart banners: true",
      "user id: user-7",
      "segment id: 3",
      "native SDK version: 9.1",
      "rewarded video networks: house, mesh",
      "interstitial networks: house, mesh",
      "banner networks: house, mesh",
  };
  EXPECT_EQ(engine.log().lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, OamInitLogTest,
    ::testing::Values(ErrorsRow{"NoList", false, {}, "OnInitializationFinished: "},
                      ErrorsRow{"EmptyList", true, {}, "OnInitializationFinished: "},
                      ErrorsRow{"OneError", true, {"no network"}, "OnInitializationFinished: no network"},
                      ErrorsRow{"TwoErrors",
                                true,
                                {"no network", "bad key"},
                                "OnInitializationFinished: no network, bad key"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OamTest, MissingNetworkListsLogAsEmptyTexts) {
  sdk.networks.reset();
  open("Language");
  engine.log().clear();
  sdk.initListener->OnInitializationFinished(nullptr);
  const Lines& lines = engine.log().lines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[7], "rewarded video networks: ");
  EXPECT_EQ(lines[8], "interstitial networks: ");
  EXPECT_EQ(lines[9], "banner networks: ");
}

struct ListenerRow {
  const char* name;
  void (*call)(OAM&);
  std::string line;
};

class OamListenerLogTest : public OamTest, public ::testing::WithParamInterface<ListenerRow> {};

TEST_P(OamListenerLogTest, WritesOneLine) {
  open("Language");
  engine.log().clear();
  GetParam().call(manager());
  EXPECT_EQ(engine.log().lines(), Lines{GetParam().line});
}

// The fake predicts 0.25 per mille per flag value: 0.5 for banners, 0.25 interstitials, 1 rewarded.
INSTANTIATE_TEST_SUITE_P(
    Listeners, OamListenerLogTest,
    ::testing::Values(
        ListenerRow{"BannerLoaded", [](OAM& m) { m.OnBannerLoaded(50, true); },
                    "OnBannerLoaded: height 50, precache true, predicted revenue per mille 0.5"},
        ListenerRow{"InterstitialLoaded", [](OAM& m) { m.OnInterstitialLoaded(false); },
                    "OnInterstitialLoaded: precache false, predicted revenue per mille 0.25"},
        ListenerRow{"RewardedLoaded", [](OAM& m) { m.OnRewardedVideoLoaded(true); },
                    "OnRewardedVideoLoaded: precache true, predicted revenue per mille 1"},
        ListenerRow{"RewardedClosed", [](OAM& m) { m.OnRewardedVideoClosed(true); },
                    "OnRewardedVideoClosed: finished true"},
        ListenerRow{"RewardedFinished", [](OAM& m) { m.OnRewardedVideoFinished(2.5, "gems"); },
                    "OnRewardedVideoFinished: amount 2.5, currency gems"},
        ListenerRow{"BannerFailedToLoad", [](OAM& m) { m.OnBannerFailedToLoad(); }, "OnBannerFailedToLoad"},
        ListenerRow{"BannerShown", [](OAM& m) { m.OnBannerShown(); }, "OnBannerShown"},
        ListenerRow{"BannerShowFailed", [](OAM& m) { m.OnBannerShowFailed(); }, "OnBannerShowFailed"},
        ListenerRow{"BannerClicked", [](OAM& m) { m.OnBannerClicked(); }, "OnBannerClicked"},
        ListenerRow{"BannerExpired", [](OAM& m) { m.OnBannerExpired(); }, "OnBannerExpired"},
        ListenerRow{"InterstitialFailedToLoad", [](OAM& m) { m.OnInterstitialFailedToLoad(); },
                    "OnInterstitialFailedToLoad"},
        ListenerRow{"InterstitialShowFailed", [](OAM& m) { m.OnInterstitialShowFailed(); },
                    "OnInterstitialShowFailed"},
        ListenerRow{"InterstitialShown", [](OAM& m) { m.OnInterstitialShown(); }, "OnInterstitialShown"},
        ListenerRow{"InterstitialClosed", [](OAM& m) { m.OnInterstitialClosed(); }, "OnInterstitialClosed"},
        ListenerRow{"InterstitialClicked", [](OAM& m) { m.OnInterstitialClicked(); },
                    "OnInterstitialClicked"},
        ListenerRow{"InterstitialExpired", [](OAM& m) { m.OnInterstitialExpired(); },
                    "OnInterstitialExpired"},
        ListenerRow{"RewardedFailedToLoad", [](OAM& m) { m.OnRewardedVideoFailedToLoad(); },
                    "OnRewardedVideoFailedToLoad"},
        ListenerRow{"RewardedShowFailed", [](OAM& m) { m.OnRewardedVideoShowFailed(); },
                    "OnRewardedVideoShowFailed"},
        ListenerRow{"RewardedShown", [](OAM& m) { m.OnRewardedVideoShown(); }, "OnRewardedVideoShown"},
        ListenerRow{"RewardedExpired", [](OAM& m) { m.OnRewardedVideoExpired(); }, "OnRewardedVideoExpired"},
        ListenerRow{"RewardedClicked", [](OAM& m) { m.OnRewardedVideoClicked(); }, "OnRewardedVideoClicked"}),
    [](const auto& info) { return std::string(info.param.name); });

bool anyLineHas(const eng::DebugLog& log, const std::string& text) {
  for (const std::string& l : log.lines())
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(OamTest, NoLogLineContainsTheKeyEvenWhenTheSdkEchoesIt) {
  OAM::appKey = kKey;
  sdk.user = kKey;
  sdk.version = std::string("v-") + kKey + "-" + kKey;
  sdk.networks = Lines{kKey};
  open("Language");
  const Lines errors = {std::string("key ") + kKey + " rejected"};
  sdk.initListener->OnInitializationFinished(&errors);
  manager().OnRewardedVideoFinished(1, kKey);
  ASSERT_FALSE(engine.log().lines().empty());
  EXPECT_FALSE(anyLineHas(engine.log(), kKey));
  EXPECT_TRUE(anyLineHas(engine.log(), "OnInitializationFinished: key <app key> rejected"));
}

TEST_F(OamTest, NoLogLineContainsTheKeyThroughARealInitialization) {
  eng::StandInAdSdk standIn;
  OAM::useSdk(&standIn);
  OAM::appKey = kKey;
  open("Language");
  for (int f = 0; f < 120; ++f) {
    engine.frame(1.0f / 60);
    standIn.pump(engine.time().totalTime);
  }
  EXPECT_TRUE(standIn.isInitialized(eng::AdType::All)) << "the stand-in took the key";
  EXPECT_TRUE(anyLineHas(engine.log(), "OnInitializationFinished: "));
  EXPECT_EQ(engine.log().lines().front(), "OnInitializationFinished: ") << "a good key gives no error";
  EXPECT_FALSE(anyLineHas(engine.log(), kKey));
  engine.destroy(*engine.find("AdsManager"));
  engine.frame(1.0f / 60);
  OAM::useSdk(nullptr);
}

}  // namespace
