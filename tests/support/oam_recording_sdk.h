// A fake advertising SDK that writes down every call in order, for the advertising manager's tests.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/ads/ad_sdk.h"

namespace oamtest {

inline std::string flags(eng::AdType t) {
  return std::to_string(static_cast<std::uint32_t>(t));
}
inline std::string onOff(bool b) {
  return b ? "on" : "off";
}

class RecordingAdSdk final : public eng::AdSdk {
 public:
  mutable std::vector<std::string> calls;
  // Sees every call as it is recorded, for tests that check the game's state at that moment.
  std::function<void(const std::string&)> onCall;
  void record(std::string c) const {
    calls.push_back(std::move(c));
    if (onCall) onCall(calls.back());
  }
  // What the queries answer.
  eng::AdType loaded = eng::AdType::None;
  std::string user = "user-7";
  std::int64_t segment = 3;
  std::string version = "9.1";
  std::optional<std::vector<std::string>> networks = std::vector<std::string>{"house", "mesh"};
  // The listener handed to initialize(), until removeListeners().
  eng::AdInitListener* initListener = nullptr;
  std::string lastKey;

  // Clears the call list so a test sees only what follows.
  void forget() { calls.clear(); }

  void setLogLevel(eng::AdLogLevel l) override {
    record(std::string("setLogLevel(") + (l == eng::AdLogLevel::None ? "none" : "some") + ")");
  }
  void setTestMode(bool on) override { record("setTestMode(" + onOff(on) + ")"); }
  void setKeepInSafeArea(bool on) override { record("setKeepInSafeArea(" + onOff(on) + ")"); }
  void setSmartBanners(bool on) override { record("setSmartBanners(" + onOff(on) + ")"); }
  void setTabletBanners(bool on) override { record("setTabletBanners(" + onOff(on) + ")"); }
  void setBannerAnimation(bool on) override { record("setBannerAnimation(" + onOff(on) + ")"); }
  void setMuteVideosWhenCallsMuted(bool on) override {
    record("setMuteVideosWhenCallsMuted(" + onOff(on) + ")");
  }
  void setChildDirected(bool on) override { record("setChildDirected(" + onOff(on) + ")"); }
  void setReportPrecache(eng::AdType t, bool on) override {
    record("setReportPrecache(" + flags(t) + "," + onOff(on) + ")");
  }
  void setAutoLoad(eng::AdType t, bool on) override {
    record("setAutoLoad(" + flags(t) + "," + onOff(on) + ")");
  }
  void initialize(std::string_view key, eng::AdType t, eng::AdInitListener* l) override {
    lastKey = std::string(key);
    initListener = l;
    record("initialize(" + flags(t) + ")");
  }
  void setBannerListener(eng::BannerAdListener*) override { record("setBannerListener"); }
  void setInterstitialListener(eng::InterstitialAdListener*) override { record("setInterstitialListener"); }
  void setRewardedVideoListener(eng::RewardedVideoAdListener*) override {
    record("setRewardedVideoListener");
  }
  void removeListeners() override {
    initListener = nullptr;
    record("removeListeners");
  }
  bool isLoaded(eng::AdType t) const override {
    record("isLoaded(" + flags(t) + ")");
    return eng::hasAny(loaded, t);
  }
  bool show(eng::ShowStyle s) override {
    record("show(" + std::to_string(static_cast<std::uint32_t>(s)) + ")");
    return true;
  }
  void load(eng::AdType t) override { record("load(" + flags(t) + ")"); }
  void hide(eng::AdType t) override { record("hide(" + flags(t) + ")"); }
  void release(eng::AdType t) override { record("release(" + flags(t) + ")"); }
  bool isAutoLoadEnabled(eng::AdType t) const override { return t == eng::AdType::Banner; }
  bool isInitialized(eng::AdType) const override { return true; }
  bool smartBannersEnabled() const override { return true; }
  std::string userId() const override { return user; }
  std::int64_t segmentId() const override { return segment; }
  std::string nativeSdkVersion() const override { return version; }
  std::optional<std::vector<std::string>> availableNetworks(eng::AdType) const override { return networks; }
  double predictedRevenuePerMille(eng::AdType t) const override { return 0.25 * static_cast<double>(t); }
  void pump(double) override {}

  // The calls that ask for an ad to appear, load or go away (not the queries).
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind("show(", 0) == 0 || c.rfind("load(", 0) == 0 || c.rfind("hide(", 0) == 0 ||
          c.rfind("release(", 0) == 0)
        out.push_back(c);
    return out;
  }
};

}  // namespace oamtest
