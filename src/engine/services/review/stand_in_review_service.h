// An offline review service that shows its own small rating card, for builds without a store.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/services/review/review_service.h"

namespace eng {

struct StandInReviewConfig {
  // A request completes at the first pump at least this long after it was made...
  double requestSeconds = 0.25;
  // ...and not before this many pumps have run since.
  int requestPumps = 1;
  // The card closes by itself after this long; <= 0 leaves it up until tapped.
  double cardSeconds = 8.0;
  // How many times the card may come up in the service's life; 0 means no limit.
  int maxPrompts = 0;
};

// What the renderer draws while the review flow is on screen.
struct ReviewCard {
  bool visible = false;
  std::string_view text;   // "Enjoying cubetrio? Rate us", or the words the game gave
  std::string_view hint;   // how to close it; empty: the overlay's own
  double secondsLeft = 0;  // until it closes by itself; 0 when it waits for a tap
};

// Deterministic and single-threaded: requests complete in the order they were made, inside pump().
// Requests made between pumps count from the last pump's time (0 before the first). A launch with
// good info waits the request delay, then shows the card (unless another card is up or the prompt
// limit is reached) and completes when the card closes; otherwise it completes after the delay.
// It makes no network connection.
class StandInReviewService final : public ReviewService {
 public:
  static constexpr std::string_view kCardText = "Enjoying cubetrio? Rate us";

  explicit StandInReviewService(StandInReviewConfig config = {});
  ~StandInReviewService() override;
  StandInReviewService(const StandInReviewService&) = delete;
  StandInReviewService& operator=(const StandInReviewService&) = delete;

  std::unique_ptr<ReviewClient> createClient() override;
  void pump(double now) override;
  void setPromptWords(std::string_view prompt, std::string_view closeHint) override;

  // Error injection: the next `count` requests of that kind complete with `code` (count < 0:
  // every one until cleared by a count of 0). NoError or Pending clear the injection.
  void injectInfoErrors(ReviewErrorCode code, int count);
  void injectLaunchErrors(ReviewErrorCode code, int count);

  // Off: a launch with good info completes after its delay without a card, as when the store
  // decides not to ask (scripted runs that do not test the card). On by default.
  void setCardShown(bool shown);

  // The player's tap, routed here by the engine while the card is up; returns whether it closed it.
  bool onTap();
  const ReviewCard& card() const;
  // How often the card has come up.
  int promptsShown() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace eng
