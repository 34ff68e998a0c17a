// The offline review service: requests on a pump-driven schedule and a rating card that a tap closes.
#include "engine/services/review/stand_in_review_service.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace eng {

namespace {

// Runs review requests on a clock that moves only in pump(). Each call fixes its outcome at once,
// taking any forced error from an Injection, and queues an Entry that shares the request with the
// caller. Later pumps advance the entries in order, and a launch that may prompt raises the card
// and stays queued until a tap or the timeout. The service owns the Core that holds all this
// state, and its clients reach it through weak pointers.
struct Injection {
  ReviewErrorCode code = ReviewErrorCode::NoError;
  int count = 0;

  // Replaces what was left of an earlier injection instead of adding to it.
  void set(ReviewErrorCode c, int n) {
    const bool clears = c == ReviewErrorCode::NoError || c == ReviewErrorCode::Pending || n == 0;
    code = clears ? ReviewErrorCode::NoError : c;
    count = clears ? 0 : n;
  }
  // A negative count is never used up, so it lasts until set() clears it. After set(NetworkError,
  // 2), two calls return NetworkError and the third returns NoError.
  ReviewErrorCode take() {
    if (count == 0) return ReviewErrorCode::NoError;
    if (count > 0) --count;
    return code;
  }
};

}  // namespace

struct StandInReviewService::Core {
  struct Entry {
    std::shared_ptr<ReviewRequest> request;
    bool launch = false;
    double issuedAt = 0;
    int pumpsSeen = 0;
    ReviewErrorCode outcome = ReviewErrorCode::NoError;
    ReviewInfo info;
    bool cardUp = false;
    bool tapped = false;
  };

  StandInReviewConfig config;
  double now = 0;
  // Starts at 1 because token 0 means no info.
  std::uint64_t nextToken = 1;
  std::vector<std::uint64_t> unusedTokens;
  std::vector<Entry> pending;
  Injection infoErrors, launchErrors;
  ReviewCard card;
  std::string prompt, closeHint;  // what card.text and card.hint show when the game gave words
  double cardClosesAt = 0;
  int prompts = 0;
  bool cardShown = true;

  std::shared_ptr<ReviewRequest> issue(bool launch, ReviewErrorCode outcome, ReviewInfo info) {
    Entry e;
    e.request = std::make_shared<ReviewRequest>();
    e.launch = launch;
    e.issuedAt = now;
    e.outcome = outcome;
    e.info = info;
    pending.push_back(e);
    return e.request;
  }

  // The token counts as unused from this moment, though the requester can read it only once a pump
  // completes the request. A forced error creates no token.
  std::shared_ptr<ReviewRequest> requestInfo() {
    const ReviewErrorCode outcome = infoErrors.take();
    ReviewInfo info;
    if (outcome == ReviewErrorCode::NoError) {
      info.token = nextToken++;
      unusedTokens.push_back(info.token);
    }
    return issue(false, outcome, info);
  }

  std::shared_ptr<ReviewRequest> launchFlow(const ReviewInfo& info) {
    const auto it = std::find(unusedTokens.begin(), unusedTokens.end(), info.token);
    // Bad info still waits the request delay before it fails, and it leaves the injected launch
    // errors untouched.
    if (info.token == 0 || it == unusedTokens.end()) return issue(true, ReviewErrorCode::InvalidRequest, {});
    // The token is spent before the injected error is taken, so a launch that is made to fail uses
    // up its info too.
    unusedTokens.erase(it);
    return issue(true, launchErrors.take(), {});
  }

  bool mayPrompt() const {
    return cardShown && !card.visible && (config.maxPrompts <= 0 || prompts < config.maxPrompts);
  }

  // Returns whether the entry is finished and can go.
  bool advance(Entry& e) {
    // An entry with its card up has already served the request delay; from here only a tap or the
    // card's own timeout ends it.
    if (e.cardUp) {
      const bool timedOut = config.cardSeconds > 0 && now >= cardClosesAt;
      if (!e.tapped && !timedOut) return false;
      card.visible = false;
      card.secondsLeft = 0;
      e.request->complete(ReviewErrorCode::NoError);
      return true;
    }
    ++e.pumpsSeen;
    // Both conditions must hold. With the defaults, a request issued at 10.0 is still waiting at a
    // pump at 10.1 and completes at one at 10.5.
    if (e.pumpsSeen < config.requestPumps || now - e.issuedAt < config.requestSeconds) return false;
    // A good launch that may not prompt falls through and completes with NoError, so the caller
    // cannot tell that no card appeared.
    if (e.launch && e.outcome == ReviewErrorCode::NoError && mayPrompt()) {
      e.cardUp = true;
      card.visible = true;
      // The card's time runs from the pump that raises it, not from the launch call: raised at
      // 10.5 with 8 seconds, it closes at the first pump at 18.5 or later.
      cardClosesAt = now + config.cardSeconds;
      ++prompts;
      return false;
    }
    e.request->complete(e.outcome, e.info);
    return true;
  }

  void pump(double t) {
    // An earlier time than the last one is ignored, so waits never grow longer again.
    now = std::max(now, t);
    // In issue order, so requests that fall due together complete in the order they were made.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (advance(pending[i])) continue;
      if (kept != i) pending[kept] = std::move(pending[i]);
      ++kept;
    }
    pending.resize(kept);
    card.secondsLeft = card.visible && config.cardSeconds > 0 ? std::max(0.0, cardClosesAt - now) : 0.0;
  }

  bool tap() {
    if (!card.visible) return false;
    for (Entry& e : pending) {
      // Only marks the entry; its request completes in the next pump, which keeps completions
      // inside pump(). The card is hidden at once, so a second tap before then hits nothing.
      if (e.cardUp) e.tapped = true;
    }
    card.visible = false;
    card.secondsLeft = 0;
    return true;
  }
};

namespace {

// Holds the service weakly, so a client kept past the service's end fails its requests cleanly.
class StandInReviewClient final : public ReviewClient {
 public:
  explicit StandInReviewClient(std::weak_ptr<StandInReviewService::Core> core) : core_(std::move(core)) {}

  std::shared_ptr<ReviewRequest> requestReviewInfo() override {
    // The locked pointer keeps the Core alive until the call returns.
    if (auto core = core_.lock()) return core->requestInfo();
    return unavailable();
  }

  std::shared_ptr<ReviewRequest> launchReviewFlow(const ReviewInfo& info) override {
    if (auto core = core_.lock()) return core->launchFlow(info);
    return unavailable();
  }

 private:
  static std::shared_ptr<ReviewRequest> unavailable() {
    auto r = std::make_shared<ReviewRequest>();
    r->complete(ReviewErrorCode::ServiceUnavailable);
    return r;
  }

  std::weak_ptr<StandInReviewService::Core> core_;
};

}  // namespace

StandInReviewService::StandInReviewService(StandInReviewConfig config) : core_(std::make_shared<Core>()) {
  core_->config = config;
  core_->config.requestSeconds = std::max(0.0, core_->config.requestSeconds);
  core_->config.requestPumps = std::max(1, core_->config.requestPumps);
  core_->card.text = kCardText;
  core_->pending.reserve(4);
}

// Nobody will pump the requests still open, so end them rather than leave their waiters hanging.
StandInReviewService::~StandInReviewService() {
  for (Core::Entry& e : core_->pending) e.request->complete(ReviewErrorCode::ServiceUnavailable);
}

std::unique_ptr<ReviewClient> StandInReviewService::createClient() {
  return std::make_unique<StandInReviewClient>(core_);
}

void StandInReviewService::pump(double now) {
  core_->pump(now);
}

void StandInReviewService::setPromptWords(std::string_view prompt, std::string_view closeHint) {
  core_->prompt.assign(prompt.data(), prompt.size());
  core_->closeHint.assign(closeHint.data(), closeHint.size());
  // The card holds views into the Core's strings, and assigning may move their storage, so both
  // views are set again on every call. An empty prompt falls back to kCardText, while an empty
  // hint is passed on as empty.
  core_->card.text = core_->prompt.empty() ? kCardText : std::string_view(core_->prompt);
  core_->card.hint = core_->closeHint;
}

void StandInReviewService::injectInfoErrors(ReviewErrorCode code, int count) {
  core_->infoErrors.set(code, count);
}

void StandInReviewService::injectLaunchErrors(ReviewErrorCode code, int count) {
  core_->launchErrors.set(code, count);
}

bool StandInReviewService::onTap() {
  return core_->tap();
}

void StandInReviewService::setCardShown(bool shown) {
  core_->cardShown = shown;
}

const ReviewCard& StandInReviewService::card() const {
  return core_->card;
}

int StandInReviewService::promptsShown() const {
  return core_->prompts;
}

}  // namespace eng
