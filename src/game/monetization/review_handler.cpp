// The start count under "REVIEW" and the review routine on the engine's routines.
#include "game/monetization/review_handler.h"

#include <limits>

#include "game/gameplay/saved_keys.h"
#include "game/texts/localized.h"
#include "game/texts/own_texts.h"

namespace {
eng::ReviewService* gService = nullptr;
}

void ReviewHandler::useService(eng::ReviewService* service) {
  gService = service;
}

eng::ReviewService* ReviewHandler::service() {
  return gService;
}

// The first start ever stores 1 but leaves reviewCounter at 0. The next start reads 1, counts to 2
// and prompts, the one after counts to 3 and prompts again, and from 4 on only the count changes.
void ReviewHandler::onSceneStart() {
  eng::SavedStore& store = engine().store();
  if (store.has(kReviewKey)) {
    // A negative count reads as a missing one would; a count at the top of the range stays there.
    int stored = store.getInt(kReviewKey);
    if (stored < 0) stored = 0;
    reviewCounter = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
    store.setInt(kReviewKey, reviewCounter);
  } else {
    store.setInt(kReviewKey, 1);
  }
  if (reviewCounter == 2 || reviewCounter == 3) {
    if (eng::ReviewService* s = service()) {
      // Built once, at the first prompt, and kept for the rest of the run.
      static const std::vector<std::string> words = ownTexts();
      const int language = storedLanguage(store);
      s->setPromptWords(localizedText(words, OwnTextEntry::reviewPrompt, language),
                        localizedText(words, OwnTextEntry::tapToClose, language));
    }
    // Set before the routine is started, because reviewStep() chooses its work by it.
    step_ = Step::RequestInfo;
    engine().services().routines().start(this, [this] { return reviewStep(); });
  }
}

// Returns false to be called again in a later frame and true when the routine is over.
bool ReviewHandler::reviewStep() {
  switch (step_) {
    case Step::RequestInfo:
      if (!gService) return endReview();
      reviewClient_ = gService->createClient();
      if (!reviewClient_) return endReview();
      request_ = reviewClient_->requestReviewInfo();
      if (!request_) return endReview();
      step_ = Step::AwaitInfo;
      return false;
    case Step::AwaitInfo:
      if (!request_->isDone()) return false;
      if (request_->errorCode() != eng::ReviewErrorCode::NoError) return endReview();
      reviewInfo_ = request_->reviewInfo();
      // The info is stored before this assignment, which drops the handler's hold on the finished
      // info request.
      request_ = reviewClient_->launchReviewFlow(*reviewInfo_);
      if (!request_) return endReview();
      step_ = Step::AwaitLaunch;
      return false;
    // Waits only for completion; the launch's error code is not looked at.
    case Step::AwaitLaunch:
      if (!request_->isDone()) return false;
      return endReview();
  }
  return endReview();
}

// Lets go of the request and the info before the client they came from. Returning true lets any
// step finish with a single return.
bool ReviewHandler::endReview() {
  request_.reset();
  reviewInfo_.reset();
  reviewClient_.reset();
  step_ = Step::RequestInfo;
  return true;
}
