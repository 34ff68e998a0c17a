// Tests of the offline review service: request timing, error codes, the rating card and lifetimes.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/services/review/stand_in_review_service.h"

namespace eng {
namespace {

// Runs a StandInReviewService through a ReviewClient on a clock that the test moves itself, so no
// real time passes. Requests and launches come back as shared objects which change state when the
// service is pumped or ends, and the tests poll them. A flow follows a fixed order: request the
// info, pump until it is done, launch with that info, then pump or tap until the card closes. The
// parameterised suites read rows with a name, and this template makes googletest print a row by
// that name.
template <class T>
requires requires(const T& t) {
  t.name;
}
void PrintTo(const T& row, std::ostream* os) {
  *os << row.name;
}

// A power of two is exact in binary, so adding frames gathers no rounding error and the tests can
// expect exact pump counts.
constexpr double kFrame = 1.0 / 64;

// SetUp builds a service with the default configuration; a test that needs other timings calls
// make again before its first request.
class ReviewTest : public ::testing::Test {
 protected:
  // The old service is destroyed by the first assignment, while its client still exists, and that
  // client goes with the second. The clock is not reset.
  void make(StandInReviewConfig c) {
    service = std::make_unique<StandInReviewService>(c);
    client = service->createClient();
  }
  void SetUp() override { make({}); }

  // Pumps until `done` holds or `limit` pumps have run; returns the pumps it took.
  template <class Done>
  int pumpUntil(Done done, int limit = 100000) {
    for (int n = 1; n <= limit; ++n) {
      // Time moves before the condition is looked at, so at least one pump runs even if it already
      // holds, and the lowest result is 1.
      clock += kFrame;
      service->pump(clock);
      if (done()) return n;
    }
    // No pump count equals -1, so a caller that compares the result fails instead of hanging.
    return -1;
  }
  // Stops at the first frame at or past the end: 1.0 second takes 64 pumps.
  void pumpFor(double seconds) {
    const double end = clock + seconds;
    pumpUntil([&] { return clock >= end; });
  }

  // Seconds, as passed to pump. It only grows during a test.
  double clock = 0;
  std::unique_ptr<StandInReviewService> service;
  std::unique_ptr<ReviewClient> client;
};

// --- the info request --------------------------------------------------------

struct InfoCase {
  const char* name;
  StandInReviewConfig config;
  // NoError here means that the request is left to succeed.
  ReviewErrorCode injected;
  // Counts the completing pump too: a quarter second at 1/64 second per frame is 16.
  int pumpsToComplete;
  ReviewErrorCode expected;
};

class ReviewInfoTest : public ReviewTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(ReviewInfoTest, CompletesLaterWithTheOutcome) {
  const InfoCase& c = GetParam();
  make(c.config);
  service->injectInfoErrors(c.injected, 1);
  const std::shared_ptr<ReviewRequest> r = client->requestReviewInfo();
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(r->errorCode(), ReviewErrorCode::Pending) << "never reads as success before it is done";
  // An exact count catches a request that completes too early as well as one that is late.
  EXPECT_EQ(pumpUntil([&] { return r->isDone(); }), c.pumpsToComplete);
  EXPECT_EQ(r->errorCode(), c.expected);
  // Token 0 stands for no info, so it must be nonzero exactly when the request succeeded.
  EXPECT_EQ(r->reviewInfo().token != 0, c.expected == ReviewErrorCode::NoError);
}

// A request waits for both limits. With 0 seconds the pump count alone decides; with 2 frames and
// 5 pumps the time is up at the second pump, but completion comes at the fifth.
StandInReviewConfig timed(double seconds, int pumps) {
  StandInReviewConfig c;
  c.requestSeconds = seconds;
  c.requestPumps = pumps;
  return c;
}

// The last argument turns the row's name into the test's suffix, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ReviewInfoTest,
    ::testing::Values(
        InfoCase{
            "DefaultSucceedsAfterAQuarterSecond", {}, ReviewErrorCode::NoError, 16, ReviewErrorCode::NoError},
        InfoCase{"CountedInPumps", timed(0, 3), ReviewErrorCode::NoError, 3, ReviewErrorCode::NoError},
        InfoCase{"BothMustHold", timed(2 * kFrame, 5), ReviewErrorCode::NoError, 5, ReviewErrorCode::NoError},
        InfoCase{"NetworkError", timed(0, 1), ReviewErrorCode::NetworkError, 1,
                 ReviewErrorCode::NetworkError},
        InfoCase{
            "Unavailable", {}, ReviewErrorCode::ServiceUnavailable, 16, ReviewErrorCode::ServiceUnavailable}),
    [](const ::testing::TestParamInfo<InfoCase>& i) { return std::string(i.param.name); });

TEST_F(ReviewTest, InjectedErrorsLastForTheirCountOrUntilCleared) {
  make(timed(0, 1));
  // The count covers one request, so of the two made below only the first fails.
  service->injectInfoErrors(ReviewErrorCode::NetworkError, 1);
  auto first = client->requestReviewInfo();
  auto second = client->requestReviewInfo();
  pumpUntil([&] { return second->isDone(); });
  EXPECT_EQ(first->errorCode(), ReviewErrorCode::NetworkError);
  EXPECT_EQ(second->errorCode(), ReviewErrorCode::NoError)
      << "a failure once, then the next start asks again";

  // A count of -1 keeps the error on for request after request, until the call with NoError and 0
  // clears it.
  service->injectInfoErrors(ReviewErrorCode::InternalError, -1);
  for (int i = 0; i < 3; ++i) {
    auto r = client->requestReviewInfo();
    pumpUntil([&] { return r->isDone(); });
    EXPECT_EQ(r->errorCode(), ReviewErrorCode::InternalError);
  }
  service->injectInfoErrors(ReviewErrorCode::NoError, 0);
  auto cleared = client->requestReviewInfo();
  pumpUntil([&] { return cleared->isDone(); });
  EXPECT_EQ(cleared->errorCode(), ReviewErrorCode::NoError);
}

TEST_F(ReviewTest, RequestBetweenPumpsCountsFromTheLastPump) {
  make(timed(1.0, 1));
  pumpFor(2.0);
  auto r = client->requestReviewInfo();
  // These pumps pass times directly and leave clock at 2.0, the time of the last pump. The request
  // counts from there: it is still open at 2.99 and done at 3.0.
  service->pump(clock + 0.99);
  EXPECT_FALSE(r->isDone());
  service->pump(clock + 1.0);
  EXPECT_TRUE(r->isDone());
}

// --- the flow ----------------------------------------------------------------

struct FlowCase {
  const char* name;
  // 0 means that the card has no timeout and stays until a tap.
  double cardSeconds;
  double tapAfter;  // < 0: no tap
  // Seconds from the card's appearance to the launch's completion.
  double closedAfter;
};

class ReviewFlowTest : public ReviewTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(ReviewFlowTest, CardComesUpAndTheLaunchCompletesWhenItCloses) {
  const FlowCase& c = GetParam();
  StandInReviewConfig cfg = timed(0, 1);
  cfg.cardSeconds = c.cardSeconds;
  make(cfg);

  auto info = client->requestReviewInfo();
  pumpUntil([&] { return info->isDone(); });
  ASSERT_EQ(info->errorCode(), ReviewErrorCode::NoError);
  EXPECT_FALSE(service->card().visible);

  auto launch = client->launchReviewFlow(info->reviewInfo());
  EXPECT_FALSE(service->card().visible) << "the store takes a moment";
  // The limit of 1 demands that the card is up after the very next pump.
  pumpUntil([&] { return service->card().visible; }, 1);
  ASSERT_TRUE(service->card().visible);
  EXPECT_EQ(service->card().text, "Enjoying cubetrio? Rate us");
  EXPECT_EQ(service->promptsShown(), 1);
  const double shownAt = clock;

  if (c.tapAfter >= 0) {
    pumpFor(c.tapAfter);
    EXPECT_FALSE(launch->isDone());
    // onTap tells whether a card took the tap, so the second call, with the card gone, must return
    // false.
    EXPECT_TRUE(service->onTap());
    EXPECT_FALSE(service->card().visible) << "a tap takes the card away at once";
    EXPECT_FALSE(service->onTap());
    EXPECT_FALSE(launch->isDone()) << "completion waits for the pump";
  } else {
    pumpFor(1.0);
    // After one second an 8 second card has 7 left, while a card without a timeout reports 0
    // throughout.
    EXPECT_NEAR(service->card().secondsLeft, c.cardSeconds > 0 ? c.cardSeconds - 1.0 : 0.0, kFrame);
  }
  pumpUntil([&] { return launch->isDone(); });
  EXPECT_EQ(launch->errorCode(), ReviewErrorCode::NoError);
  EXPECT_FALSE(service->card().visible);
  // A tap is completed by the following pump, one frame after the tap itself, so the tolerance has
  // to be more than one frame.
  EXPECT_NEAR(clock - shownAt, c.closedAfter, 1.5 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Closing, ReviewFlowTest,
                         ::testing::Values(FlowCase{"Tap", 8.0, 2.0, 2.0}, FlowCase{"Timeout", 8.0, -1, 8.0},
                                           FlowCase{"WaitsForTapWithoutTimeout", 0.0, 30.0, 30.0}),
                         [](const ::testing::TestParamInfo<FlowCase>& i) {
                           return std::string(i.param.name);
                         });

struct LaunchErrorCase {
  const char* name;
  // Spends the info on a successful launch first, so that the tested launch is its second use.
  bool reuseInfo;
  bool failedInfo;
  ReviewErrorCode injected;
  ReviewErrorCode expected;
};

class ReviewLaunchErrorTest : public ReviewTest, public ::testing::WithParamInterface<LaunchErrorCase> {};

TEST_P(ReviewLaunchErrorTest, CompletesWithTheErrorAndShowsNothing) {
  const LaunchErrorCase& c = GetParam();
  StandInReviewConfig cfg = timed(0, 1);
  // Lets the first launch of the reuse row close by timeout, since nobody taps here.
  cfg.cardSeconds = 1.0;
  make(cfg);
  if (c.failedInfo) service->injectInfoErrors(ReviewErrorCode::NetworkError, 1);
  auto info = client->requestReviewInfo();
  pumpUntil([&] { return info->isDone(); });
  if (c.reuseInfo) {
    auto once = client->launchReviewFlow(info->reviewInfo());
    pumpUntil([&] { return once->isDone(); });
    ASSERT_EQ(once->errorCode(), ReviewErrorCode::NoError);
  }
  // The reuse row has already shown one card, so the count is compared with this value and not
  // with 0.
  const int promptsBefore = service->promptsShown();
  service->injectLaunchErrors(c.injected, 1);
  auto launch = client->launchReviewFlow(info->reviewInfo());
  // Also stops on a visible card, so a launch that wrongly shows one ends the loop at once and
  // fails the isDone check below.
  EXPECT_EQ(pumpUntil([&] { return launch->isDone() || service->card().visible; }), 1);
  EXPECT_TRUE(launch->isDone());
  EXPECT_EQ(launch->errorCode(), c.expected);
  EXPECT_EQ(service->promptsShown(), promptsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ReviewLaunchErrorTest,
    ::testing::Values(LaunchErrorCase{"Injected", false, false, ReviewErrorCode::InternalError,
                                      ReviewErrorCode::InternalError},
                      LaunchErrorCase{"InfoUsedTwice", true, false, ReviewErrorCode::NoError,
                                      ReviewErrorCode::InvalidRequest},
                      LaunchErrorCase{"InfoOfAFailedRequest", false, true, ReviewErrorCode::NoError,
                                      ReviewErrorCode::InvalidRequest}),
    [](const ::testing::TestParamInfo<LaunchErrorCase>& i) { return std::string(i.param.name); });

// A nonzero token is not enough: this one did not come from a request, so the launch must fail.
TEST_F(ReviewTest, ForgedInfoIsRefused) {
  make(timed(0, 1));
  auto launch = client->launchReviewFlow(ReviewInfo{12345});
  pumpUntil([&] { return launch->isDone(); });
  EXPECT_EQ(launch->errorCode(), ReviewErrorCode::InvalidRequest);
}

TEST_F(ReviewTest, PromptLimitAndASecondCardCompleteWithoutShowing) {
  StandInReviewConfig cfg = timed(0, 1);
  // No timeout, so the first card surely stays up while the second launch is tried.
  cfg.cardSeconds = 0;
  cfg.maxPrompts = 1;
  make(cfg);
  // Three infos are fetched up front because an info is good for one launch only.
  auto a = client->requestReviewInfo();
  auto b = client->requestReviewInfo();
  auto c = client->requestReviewInfo();
  pumpUntil([&] { return c->isDone(); });
  auto first = client->launchReviewFlow(a->reviewInfo());
  // Launched before any pump has run, so the first launch gets the card and this one finds it
  // taken.
  auto whileUp = client->launchReviewFlow(b->reviewInfo());
  pumpUntil([&] { return whileUp->isDone(); }, 10);
  EXPECT_TRUE(whileUp->isDone()) << "a launch while the card is up does not wait for it";
  EXPECT_EQ(whileUp->errorCode(), ReviewErrorCode::NoError);
  EXPECT_TRUE(service->card().visible);
  EXPECT_FALSE(first->isDone());
  service->onTap();
  pumpUntil([&] { return first->isDone(); }, 10);
  EXPECT_TRUE(first->isDone());

  auto overLimit = client->launchReviewFlow(c->reviewInfo());
  EXPECT_EQ(pumpUntil([&] { return overLimit->isDone() || service->card().visible; }), 1);
  EXPECT_EQ(overLimit->errorCode(), ReviewErrorCode::NoError) << "the store decides; the game is not told";
  // Neither the launch during the card nor the one over the limit is counted as a prompt.
  EXPECT_EQ(service->promptsShown(), 1);
}

TEST_F(ReviewTest, TheCardShowsTheWordsItWasGivenAndEmptyWordsBringBackItsOwn) {
  make(timed(0, 1));
  service->setPromptWords("Gefällt dir cubetrio? Bewerte uns", "Zum Schließen tippen");
  auto info = client->requestReviewInfo();
  pumpUntil([&] { return info->isDone(); });
  auto launch = client->launchReviewFlow(info->reviewInfo());
  pumpUntil([&] { return service->card().visible; }, 1);
  ASSERT_TRUE(service->card().visible);
  EXPECT_EQ(service->card().text, "Gefällt dir cubetrio? Bewerte uns");
  EXPECT_EQ(service->card().hint, "Zum Schließen tippen");
  // Called while the card is up, so the change must reach the visible card and not just the next
  // one.
  service->setPromptWords("", "");
  EXPECT_EQ(service->card().text, StandInReviewService::kCardText);
  EXPECT_EQ(service->card().hint, "") << "the overlay's own hint";
}

// --- lifetimes ---------------------------------------------------------------

TEST_F(ReviewTest, DroppedRequestsAndDroppedClientsAreHarmless) {
  make(timed(0, 1));
  client->requestReviewInfo();  // the waiter went away at once
  // The returned shared_ptr dies with this statement, so from here only the service side can keep
  // the request alive.
  std::weak_ptr<ReviewRequest> watched = client->requestReviewInfo();
  client.reset();
  pumpFor(1.0);
  EXPECT_TRUE(watched.expired()) << "a completed request nobody holds is freed";
}

TEST_F(ReviewTest, ServiceEndingFailsOpenRequestsAndLaterOnes) {
  // With the default timing and no pump the request is still open when the service goes away.
  auto open = client->requestReviewInfo();
  service.reset();
  // No pump can come any more, so the ending service itself must complete the request, or its
  // holder would wait forever.
  ASSERT_TRUE(open->isDone());
  EXPECT_EQ(open->errorCode(), ReviewErrorCode::ServiceUnavailable);
  auto late = client->requestReviewInfo();
  ASSERT_TRUE(late->isDone());
  EXPECT_EQ(late->errorCode(), ReviewErrorCode::ServiceUnavailable);
  // The info is empty too, yet the missing service is what gets reported, not InvalidRequest.
  EXPECT_EQ(client->launchReviewFlow({})->errorCode(), ReviewErrorCode::ServiceUnavailable);
}

TEST(ReviewRequestTest, FirstCompletionWins) {
  ReviewRequest r;
  // Pending is not an outcome, so completing with it leaves the request open for a real result.
  r.complete(ReviewErrorCode::Pending);
  EXPECT_FALSE(r.isDone());
  r.complete(ReviewErrorCode::NetworkError, ReviewInfo{7});
  EXPECT_EQ(r.reviewInfo().token, 0u) << "a failed request carries no info";
  // The request already holds NetworkError, so this late success changes neither the code nor the
  // token.
  r.complete(ReviewErrorCode::NoError, ReviewInfo{8});
  EXPECT_EQ(r.errorCode(), ReviewErrorCode::NetworkError);
  EXPECT_EQ(r.reviewInfo().token, 0u);
}

}  // namespace
}  // namespace eng
