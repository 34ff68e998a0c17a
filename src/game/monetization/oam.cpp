// Advertising requests, forwarded to whatever is attached at the hook.
#include "game/monetization/oam.h"

void OAM::ViewInterstitial() {
  if (hook) hook(Request::ViewInterstitial);
}

void OAM::RequestInterstitial() {
  if (hook) hook(Request::RequestInterstitial);
}

void OAM::ViewBanner() {
  if (hook) hook(Request::ViewBanner);
}
