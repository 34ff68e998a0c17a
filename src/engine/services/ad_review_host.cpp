// The ad and review services of the app, their per-frame pump and the input gate in front of the game.
#include "engine/services/ad_review_host.h"

#include <utility>

namespace eng {

AdReviewHost::AdReviewHost(StandInAdConfig ads, StandInReviewConfig review) {
  auto a = std::make_unique<StandInAdSdk>(std::move(ads));
  auto r = std::make_unique<StandInReviewService>(review);
  // The raw pointers are taken before the moves below; they stay valid because ads_ and review_
  // then own the same objects.
  standInAds_ = a.get();
  standInReview_ = r.get();
  ads_ = std::move(a);
  review_ = std::move(r);
}

AdReviewHost::AdReviewHost(std::unique_ptr<AdSdk> ads, std::unique_ptr<ReviewService> review)
    : ads_(std::move(ads)), review_(std::move(review)) {}

bool AdReviewHost::pump(double now, int screenWidth, int screenHeight) {
  // Kept for overBanner, which turns touch pixels into fractions of the screen.
  screenWidth_ = screenWidth;
  screenHeight_ = screenHeight;
  // The stand-ins' parts only: the notices' texts are not copied each frame.
  struct Cards {
    InterstitialCard ad;
    bool bannerVisible = false;
    NormRect banner;
    ReviewCard review;
  };
  const auto cards = [this] {
    Cards c;
    if (standInAds_) {
      c.ad = standInAds_->interstitialCard();
      c.bannerVisible = standInAds_->bannerVisible();
      c.banner = standInAds_->bannerRect();
    }
    if (standInReview_) c.review = standInReview_->card();
    return c;
  };
  const Cards before = cards();
  ads_->pump(now);
  review_->pump(now);
  const Cards after = cards();
  // Read after both pumps, so a notice queued while they run is reported by this call; clearing it
  // reports each change once.
  const bool notices = noticesChanged_;
  noticesChanged_ = false;
  // A card's countdown counts as a change, so a renderer that skips still frames keeps it current.
  return notices || before.ad.visible != after.ad.visible || before.ad.secondsLeft != after.ad.secondsLeft ||
         before.bannerVisible != after.bannerVisible || before.banner.x != after.banner.x ||
         before.banner.y != after.banner.y || before.banner.w != after.banner.w ||
         before.banner.h != after.banner.h || before.review.visible != after.review.visible ||
         before.review.secondsLeft != after.review.secondsLeft;
}

void AdReviewHost::queueNotice(std::string text, std::string hint, int font) {
  ScreenNotice n;
  n.visible = true;
  n.text = std::move(text);
  n.hint = std::move(hint);
  n.font = font;
  notices_.push_back(std::move(n));
  noticesChanged_ = true;
}

void AdReviewHost::setBadge(std::string_view text, int font) {
  // Setting the same badge again costs no redraw, so callers may repeat it freely.
  if (badge_.text == text && badge_.font == font) return;
  badge_.text.assign(text.data(), text.size());
  badge_.font = font;
  noticesChanged_ = true;
}

bool AdReviewHost::cardUp() const {
  return noticeUp() || (standInAds_ && standInAds_->interstitialCard().visible) ||
         (standInReview_ && standInReview_->card().visible);
}

void AdReviewHost::keepPromptsAway() {
  if (standInAds_) standInAds_->setNoFill(AdType::Interstitial, true);
  if (standInReview_) standInReview_->setCardShown(false);
}

InputGate::Showing AdReviewHost::showing() const {
  Showing s;
  // Same priority as tapCard, so the card named here is the one a tap would reach.
  if (!notices_.empty())
    s.card = "notice";
  else if (standInAds_ && standInAds_->interstitialCard().visible)
    s.card = standInAds_->interstitialCard().type == AdType::RewardedVideo ? "rewardedVideo" : "interstitial";
  else if (standInReview_ && standInReview_->card().visible)
    s.card = "review";
  s.banner = standInAds_ && standInAds_->bannerVisible();
  return s;
}

AdReviewOverlay AdReviewHost::overlay() const {
  AdReviewOverlay o;
  overlayInto(o);
  return o;
}

void AdReviewHost::overlayInto(AdReviewOverlay& o) const {
  if (standInAds_) {
    o.ad = standInAds_->interstitialCard();
    o.bannerVisible = standInAds_->bannerVisible();
    o.banner = standInAds_->bannerRect();
  } else {
    // The caller may reuse its overlay, so old values are cleared; for the banner and the notice
    // the visible flag alone is enough.
    o.ad = InterstitialCard{};
    o.bannerVisible = false;
  }
  o.review = standInReview_ ? standInReview_->card() : ReviewCard{};
  if (!notices_.empty()) {
    o.notice = notices_.front();
  } else {
    o.notice.visible = false;
  }
  o.badge = badge_;
}

bool AdReviewHost::overBanner(Vec2 p) const {
  // A size of zero or less counts as no hit, which also keeps the divisions below valid.
  if (!standInAds_ || !standInAds_->bannerVisible() || screenWidth_ <= 0 || screenHeight_ <= 0) return false;
  const NormRect r = standInAds_->bannerRect();
  // Pixel 640 on a 1280 wide screen becomes 0.5; the banner's edges count as inside.
  const float x = p.x / static_cast<float>(screenWidth_);
  const float y = p.y / static_cast<float>(screenHeight_);
  return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

// A notice is drawn above everything, the ad above the rating card: the top one takes the tap.
void AdReviewHost::tapCard() {
  if (!notices_.empty()) {
    notices_.pop_front();
    noticesChanged_ = true;
    return;
  }
  if (standInAds_ && standInAds_->onTap()) return;
  if (standInReview_) standInReview_->onTap();
}

AdReviewHost::Held* AdReviewHost::held(int id) {
  // Freed entries keep their old id, so the owner must be checked as well.
  for (Held& h : held_)
    if (h.owner != Owner::None && h.id == id) return &h;
  return nullptr;
}

bool AdReviewHost::takeTouch(int id, TouchPhase phase, Vec2 position) {
  if (Held* h = held(id)) {
    if (phase == TouchPhase::Began) {
      // Falls through to the code below, which judges the press afresh.
      h->owner = Owner::None;  // a new press under an id we never saw end: the old one is void
    } else {
      // The tap acts on release, wherever the finger ends up, and on whatever card is then on top;
      // a cancelled touch frees its entry without acting.
      if (phase == TouchPhase::Ended) {
        if (h->owner == Owner::Card)
          tapCard();
        else if (standInAds_)
          standInAds_->onBannerTap();
      }
      if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) h->owner = Owner::None;
      return true;
    }
  }
  // A finger that went down in the game stays the game's, even if a card comes up before it lifts.
  if (phase != TouchPhase::Began) return false;
  // While a card is up it claims the whole screen, so the banner gets presses only when there is
  // none.
  Owner owner = cardUp() ? Owner::Card : overBanner(position) ? Owner::Banner : Owner::None;
  if (owner == Owner::None) return false;
  for (Held& h : held_)
    if (h.owner == Owner::None) {
      h = {id, owner};
      return true;
    }
  // More fingers than a screen reports: still keep them from the game.
  return true;
}

bool AdReviewHost::takeKey(Key key, bool down) {
  const auto k = static_cast<size_t>(key);
  if (k >= heldKeys_.size()) return false;
  if (!down) {
    // The release goes to whichever side got the press, even if cards came or went in between.
    const bool ours = heldKeys_[k];
    heldKeys_[k] = false;
    if (!ours) gameKeys_[k] = false;
    return ours;
  }
  if (heldKeys_[k]) return true;
  // A key the game already holds down stays the game's until its release (repeats included).
  if (gameKeys_[k] || !cardUp()) {
    gameKeys_[k] = true;
    return false;
  }
  heldKeys_[k] = true;
  // Repeats return earlier through heldKeys_, so holding Escape taps one card, not the whole
  // queue.
  if (key == Key::Escape) tapCard();
  return true;
}

void AdReviewHost::touchEvent(Input& input, int id, TouchPhase phase, Vec2 position) {
  if (!takeTouch(id, phase, position)) input.touchEvent(id, phase, position);
}

void AdReviewHost::keyEvent(Input& input, Key key, bool down) {
  // Game keys must pass through takeKey too, as it records which ones the game holds.
  if (!takeKey(key, down)) input.keyEvent(key, down);
}

}  // namespace eng
