// Counts the starts of its scene over all runs and asks the store for a rating prompt at the 2nd and 3rd.
#pragma once
#include <memory>
#include <optional>
#include <string_view>

#include "engine/scene/engine.h"
#include "engine/services/review/review_service.h"

// The review routine runs across frames: it requests the review info, and on success launches the
// review flow with it; each step runs in the first frame after the request before it completed. A
// failed request ends it quietly. It stops with the handler when the handler's object goes.
class ReviewHandler : public eng::BehaviourOf<ReviewHandler> {
 public:
  static constexpr std::string_view kName = "ReviewHandler";
  static constexpr std::string_view kReviewKey = "REVIEW";

  // The number of starts counted so far (0 on the first start ever).
  int reviewCounter = 0;

  // The store's review service every handler uses; null: requests end at once, counting goes on.
  static void useService(eng::ReviewService* service);
  static eng::ReviewService* service();

  ReviewHandler() = default;
  // A copy counts on from the same value; the routine and what it holds stay with the original.
  ReviewHandler(const ReviewHandler& o) : eng::BehaviourOf<ReviewHandler>(), reviewCounter(o.reviewCounter) {}
  ReviewHandler& operator=(const ReviewHandler&) = delete;

  void onSceneStart() override;

 private:
  enum class Step { RequestInfo, AwaitInfo, AwaitLaunch };
  bool reviewStep();
  bool endReview();

  Step step_ = Step::RequestInfo;
  std::unique_ptr<eng::ReviewClient> reviewClient_;
  std::optional<eng::ReviewInfo> reviewInfo_;
  std::shared_ptr<eng::ReviewRequest> request_;
};
