// A fake advertising SDK that writes down every call in order, for the advertising manager's tests.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/ads/ad_sdk.h"

namespace oamtest {

// Replaces the SDK with one that turns commands into text such as "load(4)" and appends them to a
// single list, so tests can compare order and arguments as plain strings. Ad types are written as
// the decimal value of their flags. Queries answer from public fields a test may change
// beforehand, or with fixed values, and of these only the loaded check is recorded. No listener is
// ever called from here; a test that needs a callback makes it through the stored init listener.
inline std::string flags(eng::AdType t) { return std::to_string(static_cast<std::uint32_t>(t)); }
inline std::string onOff(bool b) { return b ? "on" : "off"; }

class RecordingAdSdk final : public eng::AdSdk {
 public:
  // Mutable because isLoaded() is const yet must add to the list.
  mutable std::vector<std::string> calls;
  // What the queries answer.
  eng::AdType loaded = eng::AdType::None;
  std::string user = "user-7";
  std::int64_t segment = 3;
  std::string version = "9.1";
  // Optional, so a test can set "no answer" (nullopt) apart from an empty list.
  std::optional<std::vector<std::string>> networks = std::vector<std::string>{"house", "mesh"};
  // The listener handed to initialize(), until removeListeners().
  eng::AdInitListener* initListener = nullptr;
  // Kept apart from the call text, which shows only the ad types of initialize(). forget() leaves
  // it and the init listener alone.
  std::string lastKey;

  // Clears the call list so a test sees only what follows.
  void forget() { calls.clear(); }

  // Every level other than None is logged as "some", so tests cannot tell those levels apart.
  void setLogLevel(eng::AdLogLevel l) override {
    calls.push_back(std::string("setLogLevel(") + (l == eng::AdLogLevel::None ? "none" : "some") + ")");
  }
  void setTestMode(bool on) override { calls.push_back("setTestMode(" + onOff(on) + ")"); }
  void setKeepInSafeArea(bool on) override { calls.push_back("setKeepInSafeArea(" + onOff(on) + ")"); }
  void setSmartBanners(bool on) override { calls.push_back("setSmartBanners(" + onOff(on) + ")"); }
  void setTabletBanners(bool on) override { calls.push_back("setTabletBanners(" + onOff(on) + ")"); }
  void setBannerAnimation(bool on) override { calls.push_back("setBannerAnimation(" + onOff(on) + ")"); }
  void setMuteVideosWhenCallsMuted(bool on) override {
    calls.push_back("setMuteVideosWhenCallsMuted(" + onOff(on) + ")");
  }
  void setChildDirected(bool on) override { calls.push_back("setChildDirected(" + onOff(on) + ")"); }
  void setReportPrecache(eng::AdType t, bool on) override {
    calls.push_back("setReportPrecache(" + flags(t) + "," + onOff(on) + ")");
  }
  void setAutoLoad(eng::AdType t, bool on) override {
    calls.push_back("setAutoLoad(" + flags(t) + "," + onOff(on) + ")");
  }
  // The key is copied, since a string_view may outlive its text. The listener is a borrowed
  // pointer that must stay alive while a test uses it.
  void initialize(std::string_view key, eng::AdType t, eng::AdInitListener* l) override {
    lastKey = std::string(key);
    initListener = l;
    calls.push_back("initialize(" + flags(t) + ")");
  }
  void setBannerListener(eng::BannerAdListener*) override { calls.push_back("setBannerListener"); }
  void setInterstitialListener(eng::InterstitialAdListener*) override {
    calls.push_back("setInterstitialListener");
  }
  void setRewardedVideoListener(eng::RewardedVideoAdListener*) override {
    calls.push_back("setRewardedVideoListener");
  }
  // Only the init listener is reset, as the other three setters log their call without keeping the
  // pointer.
  void removeListeners() override {
    initListener = nullptr;
    calls.push_back("removeListeners");
  }
  bool isLoaded(eng::AdType t) const override {
    calls.push_back("isLoaded(" + flags(t) + ")");
    return eng::hasAny(loaded, t);
  }
  // Succeeds whatever the loaded field holds, so a refused show cannot be played out with this
  // class.
  bool show(eng::ShowStyle s) override {
    calls.push_back("show(" + std::to_string(static_cast<std::uint32_t>(s)) + ")");
    return true;
  }
  void load(eng::AdType t) override { calls.push_back("load(" + flags(t) + ")"); }
  void hide(eng::AdType t) override { calls.push_back("hide(" + flags(t) + ")"); }
  void release(eng::AdType t) override { calls.push_back("release(" + flags(t) + ")"); }
  // Compares the whole value, so Banner combined with another type answers false.
  bool isAutoLoadEnabled(eng::AdType t) const override { return t == eng::AdType::Banner; }
  bool isInitialized(eng::AdType) const override { return true; }
  bool smartBannersEnabled() const override { return true; }
  std::string userId() const override { return user; }
  std::int64_t segmentId() const override { return segment; }
  std::string nativeSdkVersion() const override { return version; }
  std::optional<std::vector<std::string>> availableNetworks(eng::AdType) const override { return networks; }
  // Grows with the flag value, giving different types different revenues: value 4 yields 1.0.
  double predictedRevenuePerMille(eng::AdType t) const override { return 0.25 * static_cast<double>(t); }
  void pump(double) override {}

  // The calls that ask for an ad to appear, load or go away (not the queries).
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start, which makes it a prefix test: "load(4)"
    // is kept and "isLoaded(4)" is dropped. The kept calls stay in their original order.
    for (const std::string& c : calls)
      if (c.rfind("show(", 0) == 0 || c.rfind("load(", 0) == 0 || c.rfind("hide(", 0) == 0 ||
          c.rfind("release(", 0) == 0)
        out.push_back(c);
    return out;
  }
};

}  // namespace oamtest
