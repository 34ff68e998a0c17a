// The advertising manager: the game's single point of contact with the advertising SDK.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/services/ads/ad_sdk.h"

// Lives on the object "AdsManager", which survives scene loads, so the SDK is configured and
// initialized once per run. The static requests go to the process-wide SDK set with useSdk(); with
// none set every request does nothing. Only this class writes game lines to the debug log, and no
// line it writes ever contains appKey.
class OAM : public eng::BehaviourOf<OAM>, public eng::AdListener {
 public:
  static constexpr std::string_view kName = "OAM";

  // The advertising network's key for this app (48 lowercase hex characters), a build setting.
  static std::string appKey;

  // The SDK every request goes to; null switches advertising off. It must outlive the engine (the
  // manager releases the banner when it is destroyed), or be reset to null before it goes.
  static void useSdk(eng::AdSdk* sdk);
  static eng::AdSdk* sdk();

  // Configures the SDK and initializes it with appKey for every ad type, this manager listening.
  void AdsInit();

  // Shows an interstitial if one is loaded at this moment; otherwise nothing.
  static void ViewInterstitial();
  // Asks for an interstitial to be loaded, also when one is loaded already.
  static void RequestInterstitial();
  // Shows the banner at the top of the screen (kept by the SDK until one has loaded).
  static void ViewBanner();
  static void HideBanner();
  // Shows a rewarded video if one is loaded; otherwise nothing.
  static void ViewRewardedVideo();

  void onCreate() override;
  void onSceneStart() override;
  // Releases the banner, then makes the SDK forget this manager so no callback reaches it later.
  void onDestroy() override;

  // AdInitListener: writes the SDK's state to the debug log, one line per item.
  void OnInitializationFinished(const std::vector<std::string>* errors) override;

  // The other listeners: the manager is never registered for them; each writes one log line.
  void OnBannerLoaded(int height, bool isPrecache) override;
  void OnBannerFailedToLoad() override;
  void OnBannerShown() override;
  void OnBannerShowFailed() override;
  void OnBannerClicked() override;
  void OnBannerExpired() override;
  void OnInterstitialLoaded(bool isPrecache) override;
  void OnInterstitialFailedToLoad() override;
  void OnInterstitialShowFailed() override;
  void OnInterstitialShown() override;
  void OnInterstitialClosed() override;
  void OnInterstitialClicked() override;
  void OnInterstitialExpired() override;
  void OnRewardedVideoLoaded(bool isPrecache) override;
  void OnRewardedVideoFailedToLoad() override;
  void OnRewardedVideoShowFailed() override;
  void OnRewardedVideoShown() override;
  void OnRewardedVideoFinished(double amount, std::string_view currency) override;
  void OnRewardedVideoClosed(bool finished) override;
  void OnRewardedVideoExpired() override;
  void OnRewardedVideoClicked() override;

 private:
  void write(std::string line);
};
