// The game's one contact with the advertising SDK; until an SDK is attached every request is a no-op.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

class OAM : public eng::BehaviourOf<OAM> {
 public:
  static constexpr std::string_view kName = "OAM";

  enum class Request { ViewInterstitial, RequestInterstitial, ViewBanner };

  // Where an SDK (or a test's recorder) plugs in: when set, every request below is handed to it
  // in the order the game makes them; when null, the requests do nothing.
  using Hook = void (*)(Request);
  static inline Hook hook = nullptr;

  // Shows an interstitial if one is loaded; otherwise nothing.
  static void ViewInterstitial();
  // Asks for the next interstitial to be loaded.
  static void RequestInterstitial();
  // Shows the banner at the top of the screen.
  static void ViewBanner();
};
