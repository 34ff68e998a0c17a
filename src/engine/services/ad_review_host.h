// Owns the app's advertising SDK and review service: pumps them each frame and gives their cards the taps.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/input/input.h"
#include "engine/math/vec.h"
#include "engine/services/ads/stand_in_ad_sdk.h"
#include "engine/services/review/stand_in_review_service.h"

namespace eng {

// What a renderer draws over the scene, read after pump(). Everything is empty or invisible for
// services that draw their own screens (a platform's real SDK).
// A message of the app's own over the current scene (news about the save), up until tapped.
struct ScreenNotice {
  bool visible = false;
  std::string text;  // lines split at '\n'
  std::string hint;  // the line that says how to close it
  int font = 0;      // the font that holds its characters
};

// A standing mark in a corner of the screen (this game is not being saved); never takes taps.
struct ScreenBadge {
  std::string text;  // "" when there is none
  int font = 0;
};

struct AdReviewOverlay {
  InterstitialCard ad;  // full-screen interstitial or rewarded video
  bool bannerVisible = false;
  NormRect banner;      // normalised screen units, origin bottom-left
  ReviewCard review;    // the rating card
  ScreenNotice notice;  // above everything else
  ScreenBadge badge;
};

// Main thread only. A press that begins while a card is up belongs to the card: none of its events
// reaches the game, and its release is the tap that goes to the card's onTap(). A press that begins
// on the visible banner is the banner's (its release is a banner click). Presses that began before a
// card came up stay the game's to the end, so the game never loses the release of a press it saw.
// While a card is up key presses are the card's too, and Escape (the back key) closes it.
// A notice counts as a card, drawn and tapped above all others: a tap (or Escape) closes it and
// brings up the next one queued.
class AdReviewHost : public InputGate {
 public:
  // The offline stand-ins; their cards are drawn by our renderer and tapped through this host.
  explicit AdReviewHost(StandInAdConfig ads = {}, StandInReviewConfig review = {});
  // A platform's own services, which draw and take their own taps; neither may be null.
  AdReviewHost(std::unique_ptr<AdSdk> ads, std::unique_ptr<ReviewService> review);
  AdReviewHost(const AdReviewHost&) = delete;
  AdReviewHost& operator=(const AdReviewHost&) = delete;

  AdSdk& ads() { return *ads_; }
  ReviewService& review() { return *review_; }
  // The stand-ins, or null when a platform's services are in use.
  StandInAdSdk* standInAds() { return standInAds_; }
  StandInReviewService* standInReview() { return standInReview_; }

  // Once per frame, after the engine's update and before drawing, with the engine clock and the
  // current screen size in pixels. Returns true when what the overlay shows changed.
  bool pump(double now, int screenWidth, int screenHeight);

  // True while a full-screen ad, the review card or a notice is up.
  bool cardUp() const;

  // Queues a notice; it comes up when those before it are closed.
  void queueNotice(std::string text, std::string hint, int font);
  bool noticeUp() const { return !notices_.empty(); }
  // Sets (or with "" clears) the standing badge.
  void setBadge(std::string_view text, int font);
  // For scripted runs that do not test them: no interstitial ever loads and the review flow
  // completes without its card, as when the network has no ad and the store decides not to ask.
  // Banners and rewarded videos stay as they are. Only the stand-ins can be told so.
  void keepPromptsAway();
  AdReviewOverlay overlay() const;
  // The same into `out`, reusing its strings' memory: what a frame loop calls.
  void overlayInto(AdReviewOverlay& out) const;

  // The input gate: called with every touch or key event before it reaches the engine's input.
  // Returns true when the event is taken (the engine must then not see it).
  bool takeTouch(int id, TouchPhase phase, Vec2 position) override;
  bool takeKey(Key key, bool down) override;
  // The card up ("notice", "interstitial", "rewardedVideo" or "review", the top one) and the
  // banner, for the state dump.
  Showing showing() const override;
  // Passes the event on to `input` unless the gate takes it.
  // For an input without this host as its gate: passes the event on unless taken. An input that
  // has the host as its gate (Input::setGate) needs neither.
  void touchEvent(Input& input, int id, TouchPhase phase, Vec2 position);
  void keyEvent(Input& input, Key key, bool down);

 private:
  enum class Owner : unsigned char { None, Card, Banner };
  struct Held {
    int id = 0;
    Owner owner = Owner::None;
  };

  bool overBanner(Vec2 position) const;
  void tapCard();
  Held* held(int id);

  std::deque<ScreenNotice> notices_;
  ScreenBadge badge_;
  bool noticesChanged_ = false;
  std::unique_ptr<AdSdk> ads_;
  std::unique_ptr<ReviewService> review_;
  StandInAdSdk* standInAds_ = nullptr;
  StandInReviewService* standInReview_ = nullptr;
  int screenWidth_ = 0, screenHeight_ = 0;
  std::array<Held, Input::kMaxTouches> held_{};
  std::array<bool, static_cast<size_t>(Key::Count)> heldKeys_{}, gameKeys_{};
};

}  // namespace eng
