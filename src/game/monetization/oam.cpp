// The advertising manager: SDK set-up in a fixed order, the show and load requests, and its log lines.
#include "game/monetization/oam.h"

#include <cstdio>
#include <optional>

#ifndef CUBETRIO_AD_APP_KEY
#define CUBETRIO_AD_APP_KEY ""
#endif

using eng::AdType;
using eng::ShowStyle;

// Read afresh at each use: AdsInit() hands the SDK the value it has at that moment, and write()
// masks the value it has when a line is logged.
std::string OAM::appKey = CUBETRIO_AD_APP_KEY;

namespace {

// Not owned. It stands outside the class because the static requests must work without a manager
// object; each call through it comes after a null test.
eng::AdSdk* gSdk = nullptr;

const char* yesNo(bool b) {
  return b ? "true" : "false";
}

// A null list gives the same empty text as an empty one. The separator goes in front of every
// element but the first, so {"a", "b"} becomes "a, b".
std::string joined(const std::vector<std::string>* list) {
  std::string out;
  if (!list) return out;
  for (size_t i = 0; i < list->size(); ++i) {
    if (i) out += ", ";
    out += (*list)[i];
  }
  return out;
}

std::string joined(const std::optional<std::vector<std::string>>& list) {
  return list ? joined(&*list) : std::string();
}

// %g keeps six significant digits and drops trailing zeros: 2.50 is written as 2.5, 1234567 as
// 1.23457e+06.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Asks the SDK while the load callback runs; if it has been disconnected by then, the line is
// still written and ends in "unknown".
std::string revenue(AdType type) {
  return ", predicted revenue per mille " + (gSdk ? number(gSdk->predictedRevenuePerMille(type)) : "unknown");
}

}  // namespace

// Only swaps the pointer: the SDK set before is not released here, and the new one is not
// initialized until AdsInit() runs.
void OAM::useSdk(eng::AdSdk* sdk) {
  gSdk = sdk;
}

eng::AdSdk* OAM::sdk() {
  return gSdk;
}

// Without this the manager would go with its first scene, and onDestroy() would release the
// banner.
void OAM::onCreate() {
  object().keepOnSceneLoad();
}

void OAM::onSceneStart() {
  AdsInit();
}

void OAM::onDestroy() {
  if (!gSdk) return;
  gSdk->release(AdType::Banner);
  gSdk->removeListeners();
}

// Every setting is made before initialize(), so the SDK starts with them in place.
void OAM::AdsInit() {
  if (!gSdk) return;
  gSdk->setLogLevel(eng::AdLogLevel::None);
  gSdk->setTestMode(false);
  gSdk->setKeepInSafeArea(true);
  gSdk->setSmartBanners(true);
  gSdk->setTabletBanners(false);
  gSdk->setBannerAnimation(true);
  gSdk->setMuteVideosWhenCallsMuted(true);
  gSdk->setChildDirected(false);
  gSdk->setReportPrecache(AdType::Interstitial, true);
  // With automatic loading off, an interstitial has to be asked for with RequestInterstitial()
  // before ViewInterstitial() can find one.
  gSdk->setAutoLoad(AdType::Interstitial, false);
  gSdk->setAutoLoad(AdType::RewardedVideo, false);
  // The registration of this manager made here is what removeListeners() in onDestroy() undoes.
  gSdk->initialize(appKey, AdType::All, this);
}

void OAM::ViewInterstitial() {
  if (gSdk && gSdk->isLoaded(AdType::Interstitial)) gSdk->show(ShowStyle::Interstitial);
}

void OAM::RequestInterstitial() {
  if (gSdk) gSdk->load(AdType::Interstitial);
}

void OAM::ViewBanner() {
  if (gSdk) gSdk->show(ShowStyle::BannerTop);
}

void OAM::HideBanner() {
  if (gSdk) gSdk->hide(AdType::Banner);
}

void OAM::ViewRewardedVideo() {
  if (gSdk && gSdk->isLoaded(AdType::RewardedVideo)) gSdk->show(ShowStyle::RewardedVideo);
}

// Whatever an SDK puts into its texts, the key does not reach the log.
void OAM::write(std::string line) {
  // An empty key would be found at every position and the loop would never end, hence this test.
  // Each pass replaces one occurrence, so a key that appears twice in a line is masked twice.
  if (!appKey.empty())
    for (size_t at = line.find(appKey); at != std::string::npos; at = line.find(appKey, at))
      line.replace(at, appKey.size(), "<app key>");
  engine().log().write(line);
}

// The errors are written before the null test, so they reach the log even when the SDK has been
// disconnected; the state lines after it need the SDK.
void OAM::OnInitializationFinished(const std::vector<std::string>* errors) {
  write("OnInitializationFinished: " + joined(errors));
  if (!gSdk) return;
  write(std::string("banner automatic loading: ") + yesNo(gSdk->isAutoLoadEnabled(AdType::Banner)));
  write(std::string("banner initialized: ") + yesNo(gSdk->isInitialized(AdType::Banner)));
  write(std::string("smart banners: ") + yesNo(gSdk->smartBannersEnabled()));
  write("user id: " + gSdk->userId());
  write("segment id: " + std::to_string(gSdk->segmentId()));
  write("native SDK version: " + gSdk->nativeSdkVersion());
  write("rewarded video networks: " + joined(gSdk->availableNetworks(AdType::RewardedVideo)));
  write("interstitial networks: " + joined(gSdk->availableNetworks(AdType::Interstitial)));
  write("banner networks: " + joined(gSdk->availableNetworks(AdType::Banner)));
}

void OAM::OnBannerLoaded(int height, bool isPrecache) {
  write("OnBannerLoaded: height " + std::to_string(height) + ", precache " + yesNo(isPrecache) +
        revenue(AdType::Banner));
}
void OAM::OnBannerFailedToLoad() {
  write("OnBannerFailedToLoad");
}
void OAM::OnBannerShown() {
  write("OnBannerShown");
}
void OAM::OnBannerShowFailed() {
  write("OnBannerShowFailed");
}
void OAM::OnBannerClicked() {
  write("OnBannerClicked");
}
void OAM::OnBannerExpired() {
  write("OnBannerExpired");
}

void OAM::OnInterstitialLoaded(bool isPrecache) {
  write(std::string("OnInterstitialLoaded: precache ") + yesNo(isPrecache) + revenue(AdType::Interstitial));
}
void OAM::OnInterstitialFailedToLoad() {
  write("OnInterstitialFailedToLoad");
}
void OAM::OnInterstitialShowFailed() {
  write("OnInterstitialShowFailed");
}
void OAM::OnInterstitialShown() {
  write("OnInterstitialShown");
}
void OAM::OnInterstitialClosed() {
  write("OnInterstitialClosed");
}
void OAM::OnInterstitialClicked() {
  write("OnInterstitialClicked");
}
void OAM::OnInterstitialExpired() {
  write("OnInterstitialExpired");
}

void OAM::OnRewardedVideoLoaded(bool isPrecache) {
  write(std::string("OnRewardedVideoLoaded: precache ") + yesNo(isPrecache) + revenue(AdType::RewardedVideo));
}
void OAM::OnRewardedVideoFailedToLoad() {
  write("OnRewardedVideoFailedToLoad");
}
void OAM::OnRewardedVideoShowFailed() {
  write("OnRewardedVideoShowFailed");
}
void OAM::OnRewardedVideoShown() {
  write("OnRewardedVideoShown");
}
// An amount of 10 in "coins" gives "amount 10, currency coins".
void OAM::OnRewardedVideoFinished(double amount, std::string_view currency) {
  write("OnRewardedVideoFinished: amount " + number(amount) + ", currency " + std::string(currency));
}
void OAM::OnRewardedVideoClosed(bool finished) {
  write(std::string("OnRewardedVideoClosed: finished ") + yesNo(finished));
}
void OAM::OnRewardedVideoExpired() {
  write("OnRewardedVideoExpired");
}
void OAM::OnRewardedVideoClicked() {
  write("OnRewardedVideoClicked");
}
