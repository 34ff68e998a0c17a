// The store's in-app review flow as the game sees it: a client, and requests that complete later.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace eng {

// How a review request ended. Only NoError means success; Pending means it has not completed yet.
enum class ReviewErrorCode : int {
  Pending = -1,
  NoError = 0,
  ServiceUnavailable = 1,
  NetworkError = 2,
  InvalidRequest = 3,
  InternalError = 4,
};

// What an info request hands over for launching the flow. Opaque; token 0 is no info at all.
struct ReviewInfo {
  std::uint64_t token = 0;
};

// One asynchronous request. The service that issued it completes it inside its pump(); the
// requester polls it, typically once a frame. Whoever drops it first, the other side stays safe.
class ReviewRequest {
 public:
  bool isDone() const { return code_ != ReviewErrorCode::Pending; }
  // Pending until done, then the outcome.
  ReviewErrorCode errorCode() const { return code_; }
  // The info of a successful info request; token 0 otherwise.
  const ReviewInfo& reviewInfo() const { return info_; }

  // For the issuing service only. The first completion wins; completing with Pending is ignored.
  void complete(ReviewErrorCode code, ReviewInfo info = {}) {
    if (isDone() || code == ReviewErrorCode::Pending) return;
    code_ = code;
    info_ = code == ReviewErrorCode::NoError ? info : ReviewInfo{};
  }

 private:
  ReviewErrorCode code_ = ReviewErrorCode::Pending;
  ReviewInfo info_;
};

// A review-flow client. Main thread only. Each call returns a new request, never null.
class ReviewClient {
 public:
  virtual ~ReviewClient() = default;
  // Asks the store whether a review prompt may be shown; on success the request carries the info.
  virtual std::shared_ptr<ReviewRequest> requestReviewInfo() = 0;
  // Launches the review flow with info from a successful request; completes when the flow is over.
  // Whether the store actually shows its prompt is the store's decision and is not reported.
  // Each info serves one launch; other info completes with InvalidRequest.
  virtual std::shared_ptr<ReviewRequest> launchReviewFlow(const ReviewInfo& info) = 0;
};

// The platform's review service.
class ReviewService {
 public:
  virtual ~ReviewService() = default;
  // A client may outlive the service; its requests then fail with ServiceUnavailable.
  virtual std::unique_ptr<ReviewClient> createClient() = 0;
  // The engine calls this once per frame on the main thread with its clock (seconds, not
  // decreasing). Requests complete only inside it.
  virtual void pump(double now) = 0;
  // The words of the prompt in the player's language, for a service that draws its own prompt
  // (an empty one keeps its default); a platform whose prompt is its own ignores them.
  virtual void setPromptWords(std::string_view prompt, std::string_view closeHint) {
    (void)prompt;
    (void)closeHint;
  }
};

}  // namespace eng
