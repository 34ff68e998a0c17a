// The offline advertising SDK: a deterministic schedule of loads, shows and expiries on the pump clock.
#include "engine/services/ads/stand_in_ad_sdk.h"

#include <algorithm>
#include <utility>

namespace eng {

namespace {

// Zero-length waits would let one pump chase its own tail; every wait is at least this long.
constexpr double kMinWait = 0.01;

// Indexed by slot number, so the order here must match slotOf() and typeOf(): 0 interstitial, 1
// banner, 2 rewarded video.
constexpr std::string_view kTypeNames[] = {"interstitial", "banner", "rewarded video"};

// Steps `state` on and returns a mixed copy of it, so the same starting state yields the same
// sequence of numbers. That makes a run repeatable from its seed.
std::uint64_t splitmix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// The low end is raised first, because the high end is then measured against it. A range of (0, 0)
// becomes (0.01, 0.01), and a reversed (5, 2) becomes (5, 5).
void orderedRange(double& lo, double& hi) {
  lo = std::max(lo, kMinWait);
  hi = std::max(hi, lo);
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) {
    if (!out.empty()) out += ", ";
    out += t;
  }
  return out;
}

}  // namespace

// The generator is seeded from config_ rather than from the parameter, which has been moved from
// by then. This relies on config_ being declared before rng_ in the class.
StandInAdSdk::StandInAdSdk(StandInAdConfig config) : config_(std::move(config)), rng_(config_.seed) {
  orderedRange(config_.initSecondsMin, config_.initSecondsMax);
  orderedRange(config_.loadSecondsMin, config_.loadSecondsMax);
  // nextUniform() is at least 0 and below 1, so after clamping a chance of 0 never gives a
  // precache ad and a chance of 1 always does.
  config_.precacheChance = std::clamp(config_.precacheChance, 0.0, 1.0);
  config_.retrySeconds = std::max(config_.retrySeconds, kMinWait);
  config_.interstitialSeconds = std::max(config_.interstitialSeconds, kMinWait);
  config_.rewardedVideoSeconds = std::max(config_.rewardedVideoSeconds, kMinWait);
  card_.title = kCardTitle;
  card_.body = config_.cardBody;
  // deliver() swaps these two lists, so both get the same room and an ordinary frame need not
  // allocate.
  outbox_.reserve(32);
  delivering_.reserve(32);

  // The user id comes from the seed alone, so it can never carry anything of the key.
  std::uint64_t idState = config_.seed ^ 0x5f3759df5f3759dfull;
  // Draws from a separate state, so making the id does not advance rng_ or change the schedule
  // that follows from the seed.
  const std::uint64_t id = splitmix(idState);
  static constexpr char kHex[] = "0123456789abcdef";
  userId_ = "house-";
  // Sixteen steps of four bits, highest first, so the id is always "house-" plus 16 hexadecimal
  // digits, leading zeros included.
  for (int shift = 60; shift >= 0; shift -= 4) userId_ += kHex[(id >> shift) & 0xf];
}

// Takes exactly one type. None or a mask of several gives -1, which must not be used as an index.
int StandInAdSdk::slotOf(AdType single) {
  switch (single) {
    case AdType::Interstitial:
      return 0;
    case AdType::Banner:
      return 1;
    case AdType::RewardedVideo:
      return 2;
    default:
      return -1;
  }
}

// The inverse of slotOf(). The slot is not checked, so -1 (no card, or the start-up note) must be
// ruled out before calling.
AdType StandInAdSdk::typeOf(int slot) {
  static constexpr AdType kTypes[] = {AdType::Interstitial, AdType::Banner, AdType::RewardedVideo};
  return kTypes[slot];
}

double StandInAdSdk::nextUniform() {
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the power 53.
  // The result can be 0 but never reaches 1.
  return static_cast<double>(splitmix(rng_) >> 11) * (1.0 / 9007199254740992.0);
}

// Uses up one number of the sequence even when both ends are equal, so adding, dropping or
// reordering draws shifts every later wait.
double StandInAdSdk::draw(double lo, double hi) {
  return lo + (hi - lo) * nextUniform();
}

// A message passes when its level is at or below the chosen one: Verbose lets Info and Verbose
// through, Info only Info. Without a sink nothing is logged.
bool StandInAdSdk::logs(AdLogLevel level) const {
  if (!logSink_ || level == AdLogLevel::None || settings_.logLevel == AdLogLevel::None) return false;
  return static_cast<int>(level) <= static_cast<int>(settings_.logLevel);
}

// Only queues the note; the listener hears it from deliver() inside a pump. Notes start out live,
// and release() can still cancel them until their turn comes.
void StandInAdSdk::post(Note note, int slot, bool flag) {
  outbox_.push_back({note, slot, flag, true});
}

// --- switches ----------------------------------------------------------------

void StandInAdSdk::setLogLevel(AdLogLevel level) {
  settings_.logLevel = level;
}
void StandInAdSdk::setTestMode(bool on) {
  settings_.testMode = on;
}
void StandInAdSdk::setKeepInSafeArea(bool on) {
  settings_.keepInSafeArea = on;
}
void StandInAdSdk::setSmartBanners(bool on) {
  settings_.smartBanners = on;
}
void StandInAdSdk::setTabletBanners(bool on) {
  settings_.tabletBanners = on;
}
// bannerRect() reads this switch on each call, so turning it off in mid-slide puts the banner at
// its final place at once.
void StandInAdSdk::setBannerAnimation(bool on) {
  settings_.bannerAnimation = on;
}
void StandInAdSdk::setMuteVideosWhenCallsMuted(bool on) {
  settings_.muteVideosWhenCallsMuted = on;
}
void StandInAdSdk::setChildDirected(bool on) {
  settings_.childDirected = on;
}

void StandInAdSdk::setReportPrecache(AdType types, bool on) {
  // Drops bits outside the known types. Switching off then clears only the named ones: a setting
  // of 7 with Banner (2) switched off leaves 5.
  types = types & AdType::All;
  settings_.reportPrecache = on ? (settings_.reportPrecache | types)
                                : static_cast<AdType>(static_cast<std::uint32_t>(settings_.reportPrecache) &
                                                      ~static_cast<std::uint32_t>(types));
}

void StandInAdSdk::setAutoLoad(AdType types, bool on) {
  types = types & AdType::All;
  settings_.autoLoad = on ? (settings_.autoLoad | types)
                          : static_cast<AdType>(static_cast<std::uint32_t>(settings_.autoLoad) &
                                                ~static_cast<std::uint32_t>(types));
  // A type just switched on starts loading now if nothing holds it back. Switching a type off does
  // not stop a load already running.
  rearm();
}

// --- start-up ----------------------------------------------------------------

void StandInAdSdk::initialize(std::string_view appKey, AdType types, AdInitListener* listener) {
  // Any state but NotStarted counts as a second call, so a failed start-up cannot be tried again
  // and the new listener is not kept.
  if (init_ != InitState::NotStarted) {
    log(AdLogLevel::Info, "initialize called again; ignored");
    return;
  }
  initListener_ = listener;
  initTypes_ = types & AdType::All;
  // Only the verdict on the key is kept, never the key itself.
  keyMissing_ = appKey.empty();
  // A missing key is not also reported as malformed, so a bad key adds exactly one error to the
  // list.
  keyProblem_ = !keyMissing_ && !isWellFormedAdAppKey(appKey);
  init_ = InitState::Pending;
  // Counts from the time the last pump reached. The result comes only when a later pump passes
  // this moment, never from inside initialize().
  initDoneAt_ = now_ + draw(config_.initSecondsMin, config_.initSecondsMax);
  log(AdLogLevel::Verbose, "initializing");
}

// Settles the start-up in a fixed order: collect the errors, decide the state, queue the report,
// then start the loads that were waiting. startLoad() may run only after success, so the state
// must be set before the loop.
void StandInAdSdk::completeInit() {
  initErrors_.clear();
  if (keyMissing_) initErrors_.emplace_back("application key missing");
  if (keyProblem_)
    initErrors_.emplace_back("application key rejected: expected 48 lowercase hexadecimal characters");
  if (initErrorsInjected_) {
    for (std::string& e : injectedInitErrors_) initErrors_.push_back(std::move(e));
    injectedInitErrors_.clear();
  }
  // Separates "no list" from "empty list". With a good key and nothing injected the listener gets
  // null; with an injected empty list it gets a list of size 0, and the start-up still succeeds.
  initReportHasList_ = initErrorsInjected_ || !initErrors_.empty();
  initErrorsInjected_ = false;
  init_ = initErrors_.empty() ? InitState::Succeeded : InitState::Failed;

  if (init_ == InitState::Succeeded) {
    log(AdLogLevel::Info, "initialization finished");
  } else {
    log(AdLogLevel::Info, "initialization failed: ", joined(initErrors_));
  }
  // Slot -1 belongs to no ad type, so release() never cancels this note.
  post(Note::InitFinished, -1);

  // Serves the load() calls made before the start-up ended. The waiting mark is cleared even when
  // the load cannot start, so after a failure, or for a type not initialized, the request is
  // dropped.
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = slots_[i];
    const bool wanted = s.waitingForInit;
    s.waitingForInit = false;
    if (wanted && init_ == InitState::Succeeded && hasAny(initTypes_, typeOf(i)) &&
        s.state == LoadState::Idle) {
      startLoad(i);
    }
  }
  // A banner asked for before the start-up ended is not kept when the SDK cannot serve one.
  if (init_ == InitState::Failed) bannerWanted_ = false;
}

// --- listeners ---------------------------------------------------------------

void StandInAdSdk::setBannerListener(BannerAdListener* listener) {
  bannerListener_ = listener;
}
void StandInAdSdk::setInterstitialListener(InterstitialAdListener* listener) {
  interstitialListener_ = listener;
}
void StandInAdSdk::setRewardedVideoListener(RewardedVideoAdListener* listener) {
  rewardedListener_ = listener;
}

void StandInAdSdk::removeListeners() {
  // Notes already queued stay in the list, but deliverOne() looks the listener up for each note
  // and skips it when null. Calling this from inside a callback therefore silences the rest of the
  // batch too.
  initListener_ = nullptr;
  bannerListener_ = nullptr;
  interstitialListener_ = nullptr;
  rewardedListener_ = nullptr;
}

// --- loading -----------------------------------------------------------------

bool StandInAdSdk::isReady(int slot) const {
  const Slot& s = slots_[slot];
  if (s.state != LoadState::Loaded) return false;
  // A precache ad counts only while its type is reported. The switch is read on each call, so it
  // also applies to an ad that has already loaded.
  return !s.loadedPrecache || hasAny(settings_.reportPrecache, typeOf(slot));
}

bool StandInAdSdk::isLoaded(AdType types) const {
  for (int i = 0; i < kSlots; ++i) {
    if (hasAny(types, typeOf(i)) && isReady(i)) return true;
  }
  return false;
}

// The caller must have checked that the SDK is initialized for this type and that the slot is
// idle. Takes two draws, first the precache chance and then the duration; swapping them would
// change the schedule a seed gives.
void StandInAdSdk::startLoad(int slot) {
  Slot& s = slots_[slot];
  s.state = LoadState::Loading;
  // Cancels a waiting retry, since load() may start a load before the retry is due. Its old
  // deadline would otherwise still come up.
  s.retryPending = false;
  s.precachePhase = nextUniform() < config_.precacheChance;
  s.doneAt = now_ + draw(config_.loadSecondsMin, config_.loadSecondsMax);
  log(AdLogLevel::Verbose, "loading ", kTypeNames[slot]);
}

void StandInAdSdk::load(AdType types) {
  for (int i = 0; i < kSlots; ++i) {
    if (!hasAny(types, typeOf(i))) continue;
    Slot& s = slots_[i];
    // Cleared before the start-up check, so a load() made early also lets automatic loading resume
    // once the SDK is ready.
    s.released = false;
    if (init_ == InitState::NotStarted || init_ == InitState::Pending) {
      s.waitingForInit = true;
      continue;
    }
    if (init_ == InitState::Failed || !hasAny(initTypes_, typeOf(i))) {
      log(AdLogLevel::Verbose, "load of ", kTypeNames[i], " ignored: not initialized");
      continue;
    }
    // Only an idle slot starts, so a loaded ad is not thrown away and a running load keeps its end
    // time.
    if (s.state == LoadState::Idle) startLoad(i);
  }
  rearm();
}

// True when the SDK should start a load by itself. A slot goes idle as soon as its ad is shown, so
// the test against cardSlot_ is what holds the next automatic load back until the card has closed.
bool StandInAdSdk::autoLoadArmed(int slot) const {
  const Slot& s = slots_[slot];
  const AdType t = typeOf(slot);
  return init_ == InitState::Succeeded && hasAny(initTypes_, t) && hasAny(settings_.autoLoad, t) &&
         !s.released && s.state == LoadState::Idle && !(s.retryPending && now_ < s.retryAt) &&
         cardSlot_ != slot;
}

// Can be called after any change of state: a started slot is no longer idle, so a second call does
// nothing more.
void StandInAdSdk::rearm() {
  for (int i = 0; i < kSlots; ++i) {
    if (autoLoadArmed(i)) startLoad(i);
  }
}

void StandInAdSdk::completeLoad(int slot) {
  Slot& s = slots_[slot];
  const AdType t = typeOf(slot);
  const bool fail = s.noFill || s.failLoads > 0;
  if (fail) {
    // No-fill does not use up injected failures. With two of them set, both are still there when
    // no-fill is switched off.
    if (!s.noFill) --s.failLoads;
    s.state = LoadState::Idle;
    post(Note::FailedToLoad, slot);
    log(AdLogLevel::Info, kTypeNames[slot], s.noFill ? " failed to load: no fill" : " failed to load");
    // The wait keeps the rearm() that follows in pump() from loading again at once. Without
    // automatic loading the slot stays idle until load() is called.
    if (hasAny(settings_.autoLoad, t)) {
      s.retryPending = true;
      s.retryAt = now_ + config_.retrySeconds;
    }
    return;
  }
  if (s.precachePhase && !hasAny(settings_.reportPrecache, t)) {
    // The cheap precache ad is not reported, so keep going for a full one.
    s.precachePhase = false;
    // The slot stays in Loading with a second wait, and the listener hears nothing yet. With draws
    // of 2 and 3 seconds the full ad arrives 5 seconds after the start. Injected failures are
    // tested again at that point.
    s.doneAt = now_ + draw(config_.loadSecondsMin, config_.loadSecondsMax);
    log(AdLogLevel::Verbose, kTypeNames[slot], ": precache ad held back");
    return;
  }
  s.state = LoadState::Loaded;
  s.loadedPrecache = s.precachePhase;
  // A lifetime of zero or less means the ad never expires.
  s.expires = config_.adLifetimeSeconds > 0;
  s.expiresAt = now_ + config_.adLifetimeSeconds;
  post(Note::Loaded, slot, s.loadedPrecache);
  log(AdLogLevel::Verbose, kTypeNames[slot], " loaded");
  // Runs after the Loaded note is queued, so for a banner asked for earlier the listener hears
  // loaded before shown.
  if (slot == slotOf(AdType::Banner)) bannerLoadedOrShown();
}

// --- showing -----------------------------------------------------------------

bool StandInAdSdk::bannerLoadedOrShown() {
  const int b = slotOf(AdType::Banner);
  Slot& s = slots_[b];
  // Returns whether the banner is on screen. One already visible gives true without a second Shown
  // note; one not ready yet gives false and keeps the request.
  if (!bannerWanted_ || bannerVisible_ || !isReady(b)) return bannerVisible_;
  if (s.failShows > 0) {
    --s.failShows;
    // A failed show costs both the ad and the request, so the banner does not come up with the
    // next load; show() must be called again.
    s.state = LoadState::Idle;
    bannerWanted_ = false;
    post(Note::ShowFailed, b);
    log(AdLogLevel::Info, "banner failed to show");
    return false;
  }
  bannerVisible_ = true;
  bannerSince_ = now_;
  // The lifetime stops while the banner is visible; hide() starts a fresh one.
  s.expires = false;
  post(Note::Shown, b);
  log(AdLogLevel::Verbose, "banner shown");
  return true;
}

bool StandInAdSdk::show(ShowStyle style) {
  if (style == ShowStyle::BannerTop || style == ShowStyle::BannerBottom) {
    if (init_ == InitState::Failed) return false;
    slots_[slotOf(AdType::Banner)].released = false;
    // Set before the visibility test, so asking for the other edge moves a visible banner there
    // without a new Shown note or a new slide.
    bannerStyle_ = style;
    bannerWanted_ = true;
    const bool shown = bannerLoadedOrShown();
    rearm();
    return shown;
  }
  if (style != ShowStyle::Interstitial && style != ShowStyle::RewardedVideo) return false;
  const int slot =
      style == ShowStyle::RewardedVideo ? slotOf(AdType::RewardedVideo) : slotOf(AdType::Interstitial);
  Slot& s = slots_[slot];
  if (!isReady(slot)) return false;
  // Only one full-screen ad can be up. The refused ad is not used up: it stays loaded and can be
  // shown after the other closes.
  if (cardSlot_ >= 0) {
    post(Note::ShowFailed, slot);
    log(AdLogLevel::Info, kTypeNames[slot], " not shown: another ad is on screen");
    return false;
  }
  // From here the ad is spent, whether or not the show succeeds.
  s.state = LoadState::Idle;
  s.released = false;
  if (s.failShows > 0) {
    --s.failShows;
    post(Note::ShowFailed, slot);
    log(AdLogLevel::Info, kTypeNames[slot], " failed to show");
    rearm();
    return false;
  }
  // No rearm() on this path, since the slot cannot load automatically while its card is up;
  // closeCard() calls it instead.
  cardSlot_ = slot;
  cardClosesAt_ = now_ + (slot == slotOf(AdType::RewardedVideo) ? config_.rewardedVideoSeconds
                                                                : config_.interstitialSeconds);
  refreshCard();
  post(Note::Shown, slot);
  log(AdLogLevel::Verbose, kTypeNames[slot], " shown");
  return true;
}

// Needs a card on screen, which both callers make sure of. `finished` is true when the time ran
// out and false for a tap. A rewarded video that ran out queues Finished and then Closed(true); a
// tapped one queues only Closed(false), so no reward is reported.
void StandInAdSdk::closeCard(bool finished) {
  const int slot = cardSlot_;
  // Must come before rearm(), which skips the slot that is on screen.
  cardSlot_ = -1;
  if (slot == slotOf(AdType::RewardedVideo) && finished) post(Note::Finished, slot);
  post(Note::Closed, slot, finished);
  log(AdLogLevel::Verbose, kTypeNames[slot], " closed");
  refreshCard();
  rearm();
}

bool StandInAdSdk::onTap() {
  if (cardSlot_ < 0) return false;
  // The card goes at once, but the listener hears of it in the next pump.
  closeCard(false);
  return true;
}

bool StandInAdSdk::onBannerTap() {
  if (!bannerVisible_) return false;
  post(Note::Clicked, slotOf(AdType::Banner));
  return true;
}

void StandInAdSdk::hide(AdType types) {
  if (!hasAny(types, AdType::Banner)) return;
  // Cleared before the visibility test, so hide() also cancels a banner that is still waiting for
  // its load.
  bannerWanted_ = false;
  if (!bannerVisible_) return;
  bannerVisible_ = false;
  Slot& s = slots_[slotOf(AdType::Banner)];
  s.expires = config_.adLifetimeSeconds > 0;
  // A full lifetime starts at the moment of hiding. With 60 seconds, a banner loaded at 0 and
  // hidden at 100 expires at 160.
  s.expiresAt = now_ + config_.adLifetimeSeconds;
  log(AdLogLevel::Verbose, "banner hidden");
}

// Resets the slot and cancels its queued notes. A card or banner taken away here gives no Closed
// note. Injected failures and no-fill stay set.
void StandInAdSdk::release(AdType types) {
  for (int i = 0; i < kSlots; ++i) {
    if (!hasAny(types, typeOf(i))) continue;
    Slot& s = slots_[i];
    s.state = LoadState::Idle;
    s.retryPending = false;
    s.waitingForInit = false;
    s.released = true;
    for (Pending& p : outbox_) {
      if (p.slot == i) p.live = false;
    }
    // release() may be called from a callback while deliver() is walking this list. Entries are
    // therefore only marked, since erasing them would shift the ones still to come.
    for (Pending& p : delivering_) {
      if (p.slot == i) p.live = false;
    }
    if (i == slotOf(AdType::Banner)) {
      bannerWanted_ = false;
      bannerVisible_ = false;
    }
    if (cardSlot_ == i) {
      cardSlot_ = -1;
      refreshCard();
    }
    log(AdLogLevel::Verbose, kTypeNames[i], " released");
  }
  outbox_.erase(std::remove_if(outbox_.begin(), outbox_.end(), [](const Pending& p) { return !p.live; }),
                outbox_.end());
}

// Units are fractions of the screen with y upwards. With height 0.1 and margin 0.05 the banner
// rests at y 0.85 at the top, or 0.05 at the bottom.
NormRect StandInAdSdk::bannerRect() const {
  if (!bannerVisible_) return {};
  NormRect r;
  r.h = settings_.tabletBanners ? config_.tabletBannerHeight : config_.bannerHeight;
  r.w = settings_.smartBanners ? 1.0f : config_.narrowBannerWidth;
  r.x = (1.0f - r.w) * 0.5f;
  const bool top = bannerStyle_ == ShowStyle::BannerTop;
  const float margin = settings_.keepInSafeArea ? (top ? config_.safeAreaTop : config_.safeAreaBottom) : 0.0f;
  r.y = top ? 1.0f - margin - r.h : margin;
  // The duration test also guards the division below.
  if (settings_.bannerAnimation && config_.bannerSlideSeconds > 0) {
    const double p = std::clamp((now_ - bannerSince_) / config_.bannerSlideSeconds, 0.0, 1.0);
    // Starts just off the screen and shrinks to nothing. With height 0.1 and margin 0.05 the
    // offset begins at 0.15, so y runs from 1.0 down to 0.85 at the top and from -0.1 up to 0.05
    // at the bottom.
    const float off = static_cast<float>(1.0 - p) * (r.h + margin);
    r.y += top ? off : -off;
  }
  return r;
}

// Copies the card state into what the renderer reads. It must run after each change of cardSlot_,
// and pump() runs it so that the seconds left count down.
void StandInAdSdk::refreshCard() {
  card_.visible = cardSlot_ >= 0;
  card_.type = card_.visible ? typeOf(cardSlot_) : AdType::None;
  card_.secondsLeft = card_.visible ? std::max(0.0, cardClosesAt_ - now_) : 0.0;
}

// --- queries -----------------------------------------------------------------

bool StandInAdSdk::isAutoLoadEnabled(AdType types) const {
  types = types & AdType::All;
  // All the types asked for must be on, unlike isLoaded(), where one is enough. With 5 switched
  // on, asking for 7 gives false; an empty mask gives false too.
  return types != AdType::None && (settings_.autoLoad & types) == types;
}

bool StandInAdSdk::isInitialized(AdType types) const {
  types = types & AdType::All;
  return init_ == InitState::Succeeded && types != AdType::None && (initTypes_ & types) == types;
}

bool StandInAdSdk::smartBannersEnabled() const {
  return settings_.smartBanners;
}

std::string StandInAdSdk::userId() const {
  return init_ == InitState::Succeeded ? userId_ : std::string();
}

std::int64_t StandInAdSdk::segmentId() const {
  return init_ == InitState::Succeeded ? 0 : -1;
}

std::string StandInAdSdk::nativeSdkVersion() const {
  return std::string(kVersion);
}

// No list before a successful start-up. Afterwards there is always a list, empty when none of
// these types was initialized.
std::optional<std::vector<std::string>> StandInAdSdk::availableNetworks(AdType types) const {
  if (init_ != InitState::Succeeded) return std::nullopt;
  std::vector<std::string> networks;
  if (hasAny(initTypes_, types)) networks.emplace_back("house");
  return networks;
}

// Our own house ads earn nothing.
double StandInAdSdk::predictedRevenuePerMille(AdType) const {
  return 0.0;
}

// --- failure injection -------------------------------------------------------

void StandInAdSdk::setLogSink(std::function<void(std::string_view)> sink) {
  logSink_ = std::move(sink);
}

void StandInAdSdk::injectLoadFailures(AdType types, int count) {
  for (int i = 0; i < kSlots; ++i) {
    // Counts add up over calls, so 2 and then 3 make five failures. A negative count adds nothing.
    if (hasAny(types, typeOf(i))) slots_[i].failLoads += std::max(0, count);
  }
}

void StandInAdSdk::setNoFill(AdType types, bool on) {
  for (int i = 0; i < kSlots; ++i) {
    // Lasts until switched off, and also fails a load that is already running when it ends.
    if (hasAny(types, typeOf(i))) slots_[i].noFill = on;
  }
}

void StandInAdSdk::injectShowFailures(AdType types, int count) {
  for (int i = 0; i < kSlots; ++i) {
    if (hasAny(types, typeOf(i))) slots_[i].failShows += std::max(0, count);
  }
}

void StandInAdSdk::injectInitErrors(std::vector<std::string> errors) {
  // Set even for an empty list, which makes the listener receive that list instead of null. Takes
  // effect only if called before the start-up ends.
  initErrorsInjected_ = true;
  injectedInitErrors_ = std::move(errors);
}

// --- the pump ----------------------------------------------------------------

// Deadline ids: 0 start-up, 1 card close, then per slot: load end, retry, expiry.
bool StandInAdSdk::nextDeadline(double limit, double& at, int& what) const {
  bool found = false;
  auto consider = [&](double t, int id) {
    if (t <= limit && (!found || t < at)) {
      at = t;
      what = id;
      found = true;
    }
  };
  if (init_ == InitState::Pending) consider(initDoneAt_, 0);
  if (cardSlot_ >= 0) consider(cardClosesAt_, 1);
  for (int i = 0; i < kSlots; ++i) {
    const Slot& s = slots_[i];
    // Three ids per slot. The rewarded video, slot 2, has 8 for load end, 9 for retry and 10 for
    // expiry.
    const int base = 2 + i * 3;
    if (s.state == LoadState::Loading) consider(s.doneAt, base);
    if (s.retryPending) consider(s.retryAt, base + 1);
    const bool displayed = i == slotOf(AdType::Banner) && bannerVisible_;
    if (s.state == LoadState::Loaded && s.expires && !displayed) consider(s.expiresAt, base + 2);
  }
  return found;
}

void StandInAdSdk::runDeadline(int what) {
  if (what == 0) {
    completeInit();
    return;
  }
  if (what == 1) {
    closeCard(true);
    return;
  }
  // Undoes the numbering of nextDeadline(): id 9 gives slot 7 / 3 = 2 and remainder 1, the retry
  // of the rewarded video.
  const int slot = (what - 2) / 3;
  Slot& s = slots_[slot];
  switch ((what - 2) % 3) {
    case 0:
      completeLoad(slot);
      break;
    case 1:
      // Only lifts the wait. The rearm() that follows in pump() starts the load, if automatic
      // loading still applies.
      s.retryPending = false;
      break;
    default:
      s.state = LoadState::Idle;
      s.expires = false;
      post(Note::Expired, slot);
      log(AdLogLevel::Verbose, kTypeNames[slot], " expired");
      break;
  }
}

void StandInAdSdk::pump(double now) {
  // A listener that pumps from inside a callback would reorder events; such a call is ignored.
  if (pumping_) return;
  pumping_ = true;
  // A clock that steps back is held at the last time reached, so now_ never decreases.
  const double limit = std::max(now, now_);
  // Notes queued since the last pump, by show() or a tap for example, go out before time moves on.
  deliver();
  int events = 0;
  double at = 0;
  int what = 0;
  // Handles one deadline at a time and looks again after each, since an event or a listener can
  // create new ones. If a load fails at 5.0 with a retry after 0.2 seconds, a pump to 5.5 still
  // starts the retry at 5.2.
  while (events < kMaxEventsPerPump && nextDeadline(limit, at, what)) {
    // The clock stands at the event's own time while it runs, so waits that begin in it do not
    // depend on the frame rate.
    now_ = std::max(now_, at);
    runDeadline(what);
    rearm();
    deliver();
    ++events;
  }
  // A backlog left by the cap resumes from the last event's time, so it stays in order.
  if (events < kMaxEventsPerPump) now_ = limit;
  refreshCard();
  pumping_ = false;
}

void StandInAdSdk::deliver() {
  // Repeats because a callback may queue more notes; those go out in the same pump, after the
  // current batch.
  while (!outbox_.empty()) {
    // New notes land in the other list, so the one being walked never grows or moves. The two
    // lists trade memory instead of allocating.
    delivering_.swap(outbox_);
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
      // Tested just before each call, as an earlier callback in the batch may have released this
      // slot.
      if (delivering_[i].live) deliverOne(delivering_[i]);
    }
    delivering_.clear();
  }
}

void StandInAdSdk::deliverOne(const Pending& p) {
  // Must be handled first: this note has slot -1, which typeOf() cannot take.
  if (p.note == Note::InitFinished) {
    if (initListener_) initListener_->OnInitializationFinished(initReportHasList_ ? &initErrors_ : nullptr);
    return;
  }
  const AdType t = typeOf(p.slot);
  if (t == AdType::Banner) {
    BannerAdListener* l = bannerListener_;
    if (!l) return;
    switch (p.note) {
      case Note::Loaded:
        // The height follows the tablet switch as it stands at delivery, not when the load ended.
        l->OnBannerLoaded(settings_.tabletBanners ? kTabletBannerHeightDp : kBannerHeightDp, p.flag);
        break;
      case Note::FailedToLoad:
        l->OnBannerFailedToLoad();
        break;
      case Note::Shown:
        l->OnBannerShown();
        break;
      case Note::ShowFailed:
        l->OnBannerShowFailed();
        break;
      case Note::Clicked:
        l->OnBannerClicked();
        break;
      case Note::Expired:
        l->OnBannerExpired();
        break;
      default:
        break;
    }
  } else if (t == AdType::Interstitial) {
    InterstitialAdListener* l = interstitialListener_;
    if (!l) return;
    switch (p.note) {
      case Note::Loaded:
        l->OnInterstitialLoaded(p.flag);
        break;
      case Note::FailedToLoad:
        l->OnInterstitialFailedToLoad();
        break;
      case Note::Shown:
        l->OnInterstitialShown();
        break;
      case Note::ShowFailed:
        l->OnInterstitialShowFailed();
        break;
      case Note::Closed:
        // The flag is not passed on, so a tapped interstitial and one that ran out look the same
        // to the listener.
        l->OnInterstitialClosed();
        break;
      case Note::Clicked:
        l->OnInterstitialClicked();
        break;
      case Note::Expired:
        l->OnInterstitialExpired();
        break;
      default:
        break;
    }
  } else {
    RewardedVideoAdListener* l = rewardedListener_;
    if (!l) return;
    switch (p.note) {
      case Note::Loaded:
        l->OnRewardedVideoLoaded(p.flag);
        break;
      case Note::FailedToLoad:
        l->OnRewardedVideoFailedToLoad();
        break;
      case Note::Shown:
        l->OnRewardedVideoShown();
        break;
      case Note::ShowFailed:
        l->OnRewardedVideoShowFailed();
        break;
      case Note::Finished:
        l->OnRewardedVideoFinished(config_.rewardAmount, config_.rewardCurrency);
        break;
      case Note::Closed:
        l->OnRewardedVideoClosed(p.flag);
        break;
      case Note::Clicked:
        l->OnRewardedVideoClicked();
        break;
      case Note::Expired:
        l->OnRewardedVideoExpired();
        break;
      default:
        break;
    }
  }
}

}  // namespace eng
