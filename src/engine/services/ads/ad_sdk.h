// The advertising service as the game sees it: ad types, show styles, listeners and the SDK seam.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Ad types as a bit set; the numeric values are part of the contract (1, 2, 4, all = 7).
enum class AdType : std::uint32_t {
  None = 0,
  Interstitial = 1,
  Banner = 2,
  RewardedVideo = 4,
  All = 7,
};

constexpr AdType operator|(AdType a, AdType b) {
  return static_cast<AdType>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr AdType operator&(AdType a, AdType b) {
  return static_cast<AdType>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
// True when `mask` contains at least one of the types in `types`.
constexpr bool hasAny(AdType mask, AdType types) {
  return (mask & types) != AdType::None;
}

// How show() presents an ad; the numeric values are part of the contract (1, 4, 8, 32).
enum class ShowStyle : std::uint32_t {
  Interstitial = 1,
  BannerTop = 4,
  BannerBottom = 8,
  RewardedVideo = 32,
};

// How much the SDK itself writes to the platform's log.
enum class AdLogLevel { None, Info, Verbose };

// A well-formed application key is exactly 48 lowercase hexadecimal characters.
constexpr bool isWellFormedAdAppKey(std::string_view key) {
  if (key.size() != 48) return false;
  for (char c : key) {
    const bool digit = c >= '0' && c <= '9';
    const bool lowerHex = c >= 'a' && c <= 'f';
    if (!digit && !lowerHex) return false;
  }
  return true;
}

// Listeners. The SDK calls them only from AdSdk::pump(), on the main thread. A listener must stay
// alive until it is unregistered (set to nullptr, or AdSdk::removeListeners()); the SDK never owns it.
// Listeners may call back into the SDK from inside a callback.

class AdInitListener {
 public:
  virtual ~AdInitListener() = default;
  // Called once per initialize(). `errors` is null when the SDK gives no list; otherwise the
  // list (possibly empty). A non-empty list means initialization failed and nothing will load.
  virtual void OnInitializationFinished(const std::vector<std::string>* errors) = 0;
};

class BannerAdListener {
 public:
  virtual ~BannerAdListener() = default;
  // `height` is the banner's height in density-independent pixels.
  virtual void OnBannerLoaded(int height, bool isPrecache) = 0;
  virtual void OnBannerFailedToLoad() = 0;
  virtual void OnBannerShown() = 0;
  virtual void OnBannerShowFailed() = 0;
  virtual void OnBannerClicked() = 0;
  virtual void OnBannerExpired() = 0;
};

class InterstitialAdListener {
 public:
  virtual ~InterstitialAdListener() = default;
  virtual void OnInterstitialLoaded(bool isPrecache) = 0;
  virtual void OnInterstitialFailedToLoad() = 0;
  virtual void OnInterstitialShowFailed() = 0;
  virtual void OnInterstitialShown() = 0;
  virtual void OnInterstitialClosed() = 0;
  virtual void OnInterstitialClicked() = 0;
  virtual void OnInterstitialExpired() = 0;
};

class RewardedVideoAdListener {
 public:
  virtual ~RewardedVideoAdListener() = default;
  virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
  virtual void OnRewardedVideoFailedToLoad() = 0;
  virtual void OnRewardedVideoShowFailed() = 0;
  virtual void OnRewardedVideoShown() = 0;
  // Comes before OnRewardedVideoClosed(true) when the video was watched to the end.
  // `currency` is only valid during the call.
  virtual void OnRewardedVideoFinished(double amount, std::string_view currency) = 0;
  // `finished` tells whether the video was watched to the end.
  virtual void OnRewardedVideoClosed(bool finished) = 0;
  virtual void OnRewardedVideoExpired() = 0;
  virtual void OnRewardedVideoClicked() = 0;
};

// Every listener in one, for a class that answers all ad events (it may still register only some).
class AdListener : public AdInitListener,
                   public BannerAdListener,
                   public InterstitialAdListener,
                   public RewardedVideoAdListener {};

// The advertising SDK. All calls come from the main thread. Loading and initialization run in the
// background; their results, and every other listener call, are delivered from pump(). Calls made
// before initialization has finished are accepted: settings apply, load requests wait for it.
// Where a call takes a mask, each type in it is handled.
class AdSdk {
 public:
  virtual ~AdSdk() = default;

  // Configuration switches; each may be called before or after initialize().
  virtual void setLogLevel(AdLogLevel level) = 0;
  virtual void setTestMode(bool on) = 0;
  virtual void setKeepInSafeArea(bool on) = 0;
  virtual void setSmartBanners(bool on) = 0;
  virtual void setTabletBanners(bool on) = 0;
  virtual void setBannerAnimation(bool on) = 0;
  virtual void setMuteVideosWhenCallsMuted(bool on) = 0;
  virtual void setChildDirected(bool on) = 0;
  // Whether a precache ad of these types counts as loaded (is-loaded and the loaded callback).
  virtual void setReportPrecache(AdType types, bool on) = 0;
  // Whether the SDK loads ads of these types by itself, again after each show, failure or expiry.
  virtual void setAutoLoad(AdType types, bool on) = 0;

  // Starts the SDK for `types`. `listener` (may be null) hears OnInitializationFinished once.
  // The key is checked and then forgotten: it never appears in a log line or an error text.
  // A second call is ignored.
  virtual void initialize(std::string_view appKey, AdType types, AdInitListener* listener) = 0;

  // Listeners for ad events; null unregisters.
  virtual void setBannerListener(BannerAdListener* listener) = 0;
  virtual void setInterstitialListener(InterstitialAdListener* listener) = 0;
  virtual void setRewardedVideoListener(RewardedVideoAdListener* listener) = 0;
  // Forgets every listener handed over, the initialization listener included: no callback
  // reaches any of them afterwards. Call it before a listener is destroyed.
  virtual void removeListeners() = 0;

  // True when an ad of one of these types can be shown at once.
  virtual bool isLoaded(AdType types) const = 0;
  // Shows a ready ad in the given style; returns whether it went on screen. A show with nothing
  // ready does nothing for full-screen ads; for a banner the request is kept and the banner appears
  // once one has loaded (only automatic loading or load() brings one).
  virtual bool show(ShowStyle style) = 0;
  // Starts loading in the background; nothing happens for a type already loaded or loading.
  virtual void load(AdType types) = 0;
  // Takes the banner off the screen; it stays loaded. Other types are ignored.
  virtual void hide(AdType types) = 0;
  // Frees the ads of these types: a shown one goes away, pending loads and their callbacks are
  // dropped, automatic loading of them pauses until the next load() or show().
  virtual void release(AdType types) = 0;

  // Queries (for diagnostics). Masks with several types answer for all of them.
  virtual bool isAutoLoadEnabled(AdType types) const = 0;
  virtual bool isInitialized(AdType types) const = 0;
  virtual bool smartBannersEnabled() const = 0;
  virtual std::string userId() const = 0;
  virtual std::int64_t segmentId() const = 0;
  virtual std::string nativeSdkVersion() const = 0;
  // Ad networks that can serve these types; no list (nullopt) before initialization.
  virtual std::optional<std::vector<std::string>> availableNetworks(AdType types) const = 0;
  virtual double predictedRevenuePerMille(AdType types) const = 0;

  // The engine calls this once per frame on the main thread with its clock (seconds, not
  // decreasing). Every listener call happens inside it.
  virtual void pump(double now) = 0;
};

}  // namespace eng
