// What other parts of the game call to place the monetization objects and to connect the services.
#pragma once

namespace eng {
class AdReviewHost;
class Engine;
}  // namespace eng

// Points the advertising manager and the review prompt at the host's services; null disconnects
// them. The host must outlive the engine, or be disconnected before it goes.
void useAdReviewHost(eng::AdReviewHost* host);

// Language scene set-up: the object "AdsManager" with OAM, unless one exists already (it survives
// scene loads, and the scene may be set up again in a run).
void placeAdsManager(eng::Engine& engine);

// Main-menu scene set-up, for a camera at (0, 0, 3) looking along -z: the pulsing "MoreGamesButton"
// at the bottom-right and the "CrossPromoButton" at the bottom-left (both at depth -7), the panel
// "CrossPromoBackground" with "InstallButton" and "MaybeLaterButton" (out of view at depth 30, in
// view at 0.2), and the object "ReviewHandler" that counts the scene's starts.
void placeMainMenuPromotions(eng::Engine& engine);
