// An offline advertising SDK that serves our own house ads, for builds without a real ad network.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/ads/ad_sdk.h"

namespace eng {

// Timing and look of the stand-in. All times are seconds of the clock given to pump().
struct StandInAdConfig {
  std::uint64_t seed = 1;
  double initSecondsMin = 0.2, initSecondsMax = 0.6;
  double loadSecondsMin = 0.5, loadSecondsMax = 2.0;
  // Chance that a load first yields a precache ad (0..1).
  double precacheChance = 0.25;
  // Automatic loading waits this long after a failed load before it tries again.
  double retrySeconds = 5.0;
  // A loaded ad that was not shown expires after this long; <= 0 means never.
  double adLifetimeSeconds = 1800.0;
  double interstitialSeconds = 5.0;
  double rewardedVideoSeconds = 15.0;
  double rewardAmount = 1.0;
  std::string rewardCurrency = "coins";
  std::string cardBody = "More puzzles from the makers of cubetrio";
  // Banner strip size in normalised screen units; tablet banners are taller.
  float bannerHeight = 0.08f, tabletBannerHeight = 0.13f;
  // Width when smart banners are off (smart banners span the whole width).
  float narrowBannerWidth = 0.9f;
  // Unsafe margins at the top and bottom of the screen (notch, gesture bar), normalised.
  float safeAreaTop = 0.0f, safeAreaBottom = 0.0f;
  double bannerSlideSeconds = 0.25;
};

// A rectangle in normalised screen coordinates: origin at the bottom-left, y up, 0..1.
struct NormRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// What the renderer draws for a full-screen ad (interstitial or rewarded video) while it shows.
struct InterstitialCard {
  bool visible = false;
  AdType type = AdType::None;  // Interstitial or RewardedVideo while visible
  double secondsLeft = 0;      // until it closes by itself (the end of the video)
  std::string_view title;      // "Advertisement"
  std::string_view body;
};

// The switches as last set, for the renderer and for tests.
struct AdSettings {
  AdLogLevel logLevel = AdLogLevel::Info;
  bool testMode = false;
  bool keepInSafeArea = false;
  bool smartBanners = false;
  bool tabletBanners = false;
  bool bannerAnimation = false;
  bool muteVideosWhenCallsMuted = false;
  bool childDirected = false;
  AdType reportPrecache = AdType::None;
  AdType autoLoad = AdType::All;
};

// Single-threaded and deterministic: its "background" work is a schedule on the pump clock, driven
// by a seeded generator, so the same seed and the same calls at the same times give the same events.
// Work due at a time is done at that time even when the pump comes later, so outcomes do not depend
// on the frame rate. It makes no network connection. Requests made between pumps count from the
// time of the last pump (0 before the first). One pump handles at most a bounded number of events;
// the rest wait for the next pump.
class StandInAdSdk final : public AdSdk {
 public:
  static constexpr std::string_view kCardTitle = "Advertisement";
  static constexpr std::string_view kVersion = "house-ads 1.0";
  static constexpr int kBannerHeightDp = 50;
  static constexpr int kTabletBannerHeightDp = 90;

  explicit StandInAdSdk(StandInAdConfig config = {});
  StandInAdSdk(const StandInAdSdk&) = delete;
  StandInAdSdk& operator=(const StandInAdSdk&) = delete;

  // AdSdk
  void setLogLevel(AdLogLevel level) override;
  void setTestMode(bool on) override;
  void setKeepInSafeArea(bool on) override;
  void setSmartBanners(bool on) override;
  void setTabletBanners(bool on) override;
  void setBannerAnimation(bool on) override;
  void setMuteVideosWhenCallsMuted(bool on) override;
  void setChildDirected(bool on) override;
  void setReportPrecache(AdType types, bool on) override;
  void setAutoLoad(AdType types, bool on) override;
  void initialize(std::string_view appKey, AdType types, AdInitListener* listener) override;
  void setBannerListener(BannerAdListener* listener) override;
  void setInterstitialListener(InterstitialAdListener* listener) override;
  void setRewardedVideoListener(RewardedVideoAdListener* listener) override;
  void removeListeners() override;
  bool isLoaded(AdType types) const override;
  bool show(ShowStyle style) override;
  void load(AdType types) override;
  void hide(AdType types) override;
  void release(AdType types) override;
  bool isAutoLoadEnabled(AdType types) const override;
  bool isInitialized(AdType types) const override;
  bool smartBannersEnabled() const override;
  std::string userId() const override;
  std::int64_t segmentId() const override;
  std::string nativeSdkVersion() const override;
  std::optional<std::vector<std::string>> availableNetworks(AdType types) const override;
  double predictedRevenuePerMille(AdType types) const override;
  void pump(double now) override;

  // Where the SDK's own log lines go (by default nowhere); filtered by setLogLevel().
  void setLogSink(std::function<void(std::string_view)> sink);

  // Failure injection. Counts add up; a count applies to each type in the mask.
  void injectLoadFailures(AdType types, int count);
  // While on, every load of these types finds no ad to serve and fails.
  void setNoFill(AdType types, bool on);
  // The next `count` shows of a ready ad fail: the ad is used up and the show-failed callback fires.
  void injectShowFailures(AdType types, int count);
  // The next initialize() reports exactly this list; a non-empty list makes it fail.
  void injectInitErrors(std::vector<std::string> errors);

  // The player's taps, routed here by the engine while an ad is on screen. onTap() closes the
  // card (a rewarded video closed early earns nothing); onBannerTap() reports a click. Each
  // returns whether it hit something.
  bool onTap();
  bool onBannerTap();

  const InterstitialCard& interstitialCard() const { return card_; }
  bool bannerVisible() const { return bannerVisible_; }
  // The banner's strip on screen; all zero while it is not visible. Slides in when animated.
  NormRect bannerRect() const;
  const AdSettings& settings() const { return settings_; }

 private:
  enum class LoadState { Idle, Loading, Loaded };
  enum class Note : std::uint8_t {
    InitFinished,
    Loaded,
    FailedToLoad,
    Shown,
    ShowFailed,
    Closed,
    Clicked,
    Expired,
    Finished
  };
  struct Pending {
    Note note;
    int slot;   // -1 for InitFinished
    bool flag;  // isPrecache for Loaded, finished for Closed
    bool live;  // false once release() has dropped it
  };
  struct Slot {
    LoadState state = LoadState::Idle;
    double doneAt = 0;  // when the current load ends
    bool precachePhase = false;
    bool loadedPrecache = false;
    double expiresAt = 0;  // of a loaded ad; <= now when it does not expire
    bool expires = false;
    double retryAt = 0;  // automatic loading waits until then
    bool retryPending = false;
    bool waitingForInit = false;
    bool released = false;
    bool noFill = false;
    int failLoads = 0;
    int failShows = 0;
  };
  enum class InitState { NotStarted, Pending, Succeeded, Failed };

  static constexpr int kSlots = 3;
  static constexpr int kMaxEventsPerPump = 256;

  static int slotOf(AdType single);
  static AdType typeOf(int slot);
  double nextUniform();
  double draw(double lo, double hi);
  bool logs(AdLogLevel level) const;
  // Joins the parts into one line, only when that line would be written.
  template <class... Parts>
  void log(AdLogLevel level, const Parts&... parts) {
    if (!logs(level)) return;
    std::string line;
    (line.append(std::string_view(parts)), ...);
    logSink_(line);
  }
  void post(Note note, int slot, bool flag = false);
  void startLoad(int slot);
  void rearm();
  bool autoLoadArmed(int slot) const;
  bool bannerLoadedOrShown();
  bool isReady(int slot) const;
  void closeCard(bool finished);
  bool nextDeadline(double limit, double& at, int& what) const;
  void runDeadline(int what);
  void completeInit();
  void completeLoad(int slot);
  void deliver();
  void deliverOne(const Pending& p);
  void refreshCard();

  StandInAdConfig config_;
  AdSettings settings_;
  std::uint64_t rng_;
  double now_ = 0;
  bool pumping_ = false;

  InitState init_ = InitState::NotStarted;
  AdType initTypes_ = AdType::None;
  double initDoneAt_ = 0;
  bool keyProblem_ = false;
  bool keyMissing_ = false;
  bool initErrorsInjected_ = false;
  std::vector<std::string> injectedInitErrors_;
  std::vector<std::string> initErrors_;
  bool initReportHasList_ = false;
  std::string userId_;

  AdInitListener* initListener_ = nullptr;
  BannerAdListener* bannerListener_ = nullptr;
  InterstitialAdListener* interstitialListener_ = nullptr;
  RewardedVideoAdListener* rewardedListener_ = nullptr;

  std::array<Slot, kSlots> slots_{};
  std::vector<Pending> outbox_;
  std::vector<Pending> delivering_;

  InterstitialCard card_;
  int cardSlot_ = -1;
  double cardClosesAt_ = 0;

  bool bannerWanted_ = false;
  bool bannerVisible_ = false;
  ShowStyle bannerStyle_ = ShowStyle::BannerTop;
  double bannerSince_ = 0;

  std::function<void(std::string_view)> logSink_;
};

}  // namespace eng
