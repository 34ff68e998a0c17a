// The review prompt through main-menu starts: the stored count, when it asks, and its routine's steps.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/monetization/review_handler.h"
#include "tests/support/monetization_fixture.h"

namespace {

using eng::ReviewErrorCode;
using Ints = std::vector<int>;

// Lets GoogleTest print a parameter row by its name. It sits in the same unnamed namespace as the
// row types, which is where argument-dependent lookup searches.
template <class T>
requires requires(const T& t) {
  t.name;
}
void PrintTo(const T& row, std::ostream* os) {
  *os << row.name;
}

// Counts what the game asks of a review service and how many clients it holds, passing it all on.
class CountingReviewService final : public eng::ReviewService {
 public:
  // Keeps a reference, so the wrapped service must outlive this object.
  explicit CountingReviewService(eng::ReviewService& inner) : inner_(inner) {}
  int infoRequests = 0, launches = 0, liveClients = 0;

  std::unique_ptr<eng::ReviewClient> createClient() override {
    // Each wrapper owns the inner client created with it, so both end together and liveClients
    // also tells how long the inner one is held.
    return std::make_unique<Client>(*this, inner_.createClient());
  }
  // Not forwarded: the wrapped service gets its time from its owner, not through this wrapper.
  void pump(double) override {}

 private:
  class Client final : public eng::ReviewClient {
   public:
    Client(CountingReviewService& s, std::unique_ptr<eng::ReviewClient> inner)
        : s_(s), inner_(std::move(inner)) {
      // Paired with the decrement in the destructor, this makes liveClients the number of wrappers
      // alive right now, while the other two counters only grow.
      ++s_.liveClients;
    }
    ~Client() override { --s_.liveClients; }
    std::shared_ptr<eng::ReviewRequest> requestReviewInfo() override {
      ++s_.infoRequests;
      return inner_->requestReviewInfo();
    }
    std::shared_ptr<eng::ReviewRequest> launchReviewFlow(const eng::ReviewInfo& info) override {
      // Counted before the call is passed on, so a launch that then fails is counted too.
      ++s_.launches;
      return inner_->launchReviewFlow(info);
    }

   private:
    CountingReviewService& s_;
    std::unique_ptr<eng::ReviewClient> inner_;
  };
  eng::ReviewService& inner_;
};

struct StartsRow {
  const char* name;
  int failInfoAtStart;    // 0: none fails
  int failLaunchAtStart;  // 0: none fails
  // Both lists hold one entry per start, in order: entry 0 belongs to start 1.
  Ints infoRequests;      // per start, 1..5
  Ints launches;
  int prompts;
};

class ReviewStartsTest : public ::testing::TestWithParam<StartsRow> {};

TEST_P(ReviewStartsTest, CountsEveryStartAndAsksOnlyAtTheSecondAndThird) {
  const StartsRow& row = GetParam();
  montest::Run run;
  CountingReviewService counting(run.host.review());
  ReviewHandler::useService(&counting);
  OAM::useSdk(nullptr);  // so that the log holds only what the review prompt might write
  run.start();
  Ints stored, info, launches;
  for (int start = 1; start <= 5; ++start) {
    // Errors are injected before the hand-over because the start itself sends the request. Starts
    // count from 1, so a row value of 0 matches none.
    if (start == row.failInfoAtStart)
      run.host.standInReview()->injectInfoErrors(ReviewErrorCode::NetworkError, 1);
    if (start == row.failLaunchAtStart)
      run.host.standInReview()->injectLaunchErrors(ReviewErrorCode::InternalError, 1);
    // The service counters run on through all five starts; the difference from these snapshots
    // gives the share of one start.
    const int infoBefore = counting.infoRequests, launchesBefore = counting.launches;
    ASSERT_TRUE(run.handOver("MainMenu"));
    // Read before the routine is waited for: the new count is stored during the start, whatever
    // becomes of the request.
    stored.push_back(run.store().getInt("REVIEW"));
    // Bounded, so a routine that hangs fails the assertion below instead of blocking the test run.
    for (int f = 0; f < 200 && run.engine.services().routines().count() > 0; ++f) run.frames(1);
    ASSERT_EQ(run.engine.services().routines().count(), 0u) << "start " << start;
    EXPECT_EQ(counting.liveClients, 0) << "the client is held only while the routine runs";
    info.push_back(counting.infoRequests - infoBefore);
    launches.push_back(counting.launches - launchesBefore);
  }
  EXPECT_EQ(stored, (Ints{1, 2, 3, 4, 5}));
  EXPECT_EQ(info, row.infoRequests);
  EXPECT_EQ(launches, row.launches);
  EXPECT_EQ(run.host.standInReview()->promptsShown(), row.prompts);
  EXPECT_TRUE(run.engine.log().lines().empty()) << "the review prompt writes no log line";
}

// In InfoFailsAtTheSecond, start 2 requests info, gets the error and launches nothing; start 3
// asks afresh and shows the single prompt. In LaunchFailsAtTheSecond both starts launch, but the
// failed one shows nothing, so prompts is again 1.
INSTANTIATE_TEST_SUITE_P(
    Starts, ReviewStartsTest,
    ::testing::Values(StartsRow{"AllSucceed", 0, 0, {0, 1, 1, 0, 0}, {0, 1, 1, 0, 0}, 2},
                      StartsRow{"InfoFailsAtTheSecond", 2, 0, {0, 1, 1, 0, 0}, {0, 0, 1, 0, 0}, 1},
                      StartsRow{"InfoFailsAtTheThird", 3, 0, {0, 1, 1, 0, 0}, {0, 1, 0, 0, 0}, 1},
                      StartsRow{"LaunchFailsAtTheSecond", 0, 2, {0, 1, 1, 0, 0}, {0, 1, 1, 0, 0}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct StoredRow {
  const char* name;
  // False leaves the key unset, which is a different case from a stored 0.
  bool present;
  bool asString;
  int value;
  int storedAfter;
  // The handler's own reviewCounter after the start. It differs from storedAfter when the key was
  // missing: 0 against 1.
  int counter;
  bool asks;
};

class ReviewStoredTest : public ::testing::TestWithParam<StoredRow> {};

TEST_P(ReviewStoredTest, ReadsTheStoredCount) {
  const StoredRow& row = GetParam();
  montest::Run run;
  CountingReviewService counting(run.host.review());
  ReviewHandler::useService(&counting);
  run.start();
  // A value of the wrong type under the key; the expected result is the same as for a stored 0.
  if (row.present && row.asString) run.store().setString("REVIEW", "many");
  if (row.present && !row.asString) run.store().setInt("REVIEW", row.value);
  ASSERT_TRUE(run.handOver("MainMenu"));
  EXPECT_EQ(run.store().getInt("REVIEW"), row.storedAfter);
  EXPECT_EQ(run.find("ReviewHandler")->get<ReviewHandler>()->reviewCounter, row.counter);
  // Checked right after the hand-over, so the info request must go out during the start itself.
  EXPECT_EQ(counting.infoRequests, row.asks ? 1 : 0);
  // The handler's client refers to `counting`, which goes before `run`: let the routine finish.
  for (int f = 0; f < 200 && run.engine.services().routines().count() > 0; ++f) run.frames(1);
  EXPECT_EQ(counting.liveClients, 0);
}

// A stored count goes up by one and the new value decides: 1 becomes 2 and 2 becomes 3, which ask,
// while 3 becomes 4, which does not. Negative shows -7 restarting at 1 rather than moving to -6,
// and TopOfTheRange shows INT_MAX staying put instead of overflowing.
INSTANTIATE_TEST_SUITE_P(Stored, ReviewStoredTest,
                         ::testing::Values(StoredRow{"FirstStartEver", false, false, 0, 1, 0, false},
                                           StoredRow{"One", true, false, 1, 2, 2, true},
                                           StoredRow{"Two", true, false, 2, 3, 3, true},
                                           StoredRow{"Three", true, false, 3, 4, 4, false},
                                           StoredRow{"ZeroStored", true, false, 0, 1, 1, false},
                                           StoredRow{"Negative", true, false, -7, 1, 1, false},
                                           StoredRow{"TopOfTheRange", true, false, INT_MAX, INT_MAX, INT_MAX,
                                                     false},
                                           StoredRow{"AString", true, true, 0, 1, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Requests complete only when the test says so.
class ManualReviewService final : public eng::ReviewService {
 public:
  // Requests in the order they were made. Sharing ownership keeps a request valid here even after
  // the routine that waited for it is gone.
  std::vector<std::shared_ptr<eng::ReviewRequest>> infos, launches;
  // Tokens received at launch, by which a test can tell that the info from the first request
  // reached the second.
  std::vector<std::uint64_t> launchedWith;
  int liveClients = 0;

  std::unique_ptr<eng::ReviewClient> createClient() override { return std::make_unique<Client>(*this); }
  void pump(double) override {}

 private:
  class Client final : public eng::ReviewClient {
   public:
    explicit Client(ManualReviewService& s) : s_(s) { ++s_.liveClients; }
    ~Client() override { --s_.liveClients; }
    std::shared_ptr<eng::ReviewRequest> requestReviewInfo() override {
      // Handed back still pending; the caller waits until a test calls complete() on this same
      // object.
      s_.infos.push_back(std::make_shared<eng::ReviewRequest>());
      return s_.infos.back();
    }
    std::shared_ptr<eng::ReviewRequest> launchReviewFlow(const eng::ReviewInfo& info) override {
      s_.launchedWith.push_back(info.token);
      s_.launches.push_back(std::make_shared<eng::ReviewRequest>());
      return s_.launches.back();
    }

   private:
    ManualReviewService& s_;
  };
};

class ReviewRoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OAM::useSdk(nullptr);
    run.start();
    // Set before the hand-over, since the main-menu start is what creates the client and sends the
    // first request.
    ReviewHandler::useService(&service);
    run.store().setInt("REVIEW", 1);
    ASSERT_TRUE(run.handOver("MainMenu"));  // the second start: the routine runs
  }
  size_t routines() { return run.engine.services().routines().count(); }

  montest::Run run;
  // Destroyed before run, being declared after it. A live Client touches this object in its
  // destructor, so a test has to end with the routine finished or stopped.
  ManualReviewService service;
};

TEST_F(ReviewRoutineTest, EachStepWaitsForTheRequestBeforeIt) {
  ASSERT_EQ(service.infos.size(), 1u) << "the info is requested in the start frame";
  EXPECT_EQ(service.liveClients, 1);
  run.frames(5);
  EXPECT_TRUE(service.launches.empty());
  // Completing a request only marks it; the routine notices when it next runs, so the launch list
  // stays empty until the following frame.
  service.infos[0]->complete(ReviewErrorCode::NoError, {42});
  EXPECT_TRUE(service.launches.empty()) << "nothing happens until the next frame";
  run.frames(1);
  ASSERT_EQ(service.launchedWith, (std::vector<std::uint64_t>{42}));
  run.frames(5);
  // The launch request is still pending, and that alone keeps the routine alive.
  EXPECT_EQ(routines(), 1u);
  service.launches[0]->complete(ReviewErrorCode::ServiceUnavailable);  // the outcome is not examined
  run.frames(1);
  EXPECT_EQ(routines(), 0u);
  EXPECT_EQ(service.liveClients, 0);
  EXPECT_EQ(service.infos.size(), 1u) << "nothing is retried";
  EXPECT_TRUE(run.engine.log().lines().empty());
}

TEST_F(ReviewRoutineTest, AFailedInfoRequestEndsQuietly) {
  service.infos[0]->complete(ReviewErrorCode::NetworkError);
  run.frames(1);
  EXPECT_EQ(routines(), 0u);
  EXPECT_TRUE(service.launches.empty());
  EXPECT_EQ(service.liveClients, 0);
  // Extra frames give a retry the chance to show itself. The stored count stays at 2, so the
  // failed attempt has used up the second start.
  run.frames(30);
  EXPECT_EQ(service.infos.size(), 1u);
  EXPECT_EQ(run.store().getInt("REVIEW"), 2);
  EXPECT_TRUE(run.engine.log().lines().empty());
}

// Leaving the main menu takes the handler away while its info request is still pending. The
// routine must end and release its client at once, and completing the request afterwards must not
// lead to a launch.
TEST_F(ReviewRoutineTest, TheRoutineStopsWithItsHandler) {
  ASSERT_TRUE(run.handOver("Game"));
  EXPECT_EQ(routines(), 0u);
  EXPECT_EQ(service.liveClients, 0);
  service.infos[0]->complete(ReviewErrorCode::NoError, {7});
  run.frames(3);
  EXPECT_TRUE(service.launches.empty());
}

}  // namespace

namespace {

TEST(ReviewWords, TheCardSpeaksThePlayersLanguage) {
  struct Case {
    int language;
    const char* prompt;
    const char* hint;
  };
  const Case cases[] = {{0, "Enjoying cubetrio? Rate us", "Tap to close"},
                        {2, "¿Te gusta cubetrio? Valóranos", "Toca para cerrar"},
                        {1, "cubetrioは楽しいですか？評価してください", "タップして閉じる"},
                        {42, "Enjoying cubetrio? Rate us", "Tap to close"}};  // out of range: English
  // A fresh run for each language, so that no card, count or setting carries over from the case
  // before.
  for (const Case& c : cases) {
    montest::Run run;
    run.start();
    run.store().setInt("Language", c.language);
    run.store().setInt("REVIEW", 1);  // this start is the second: it asks
    ASSERT_TRUE(run.handOver("MainMenu"));
    const eng::StandInReviewService& review = *run.host.standInReview();
    // The card appears some frames after the start, once the info and launch requests have gone
    // through.
    for (int f = 0; f < 400 && !review.card().visible; ++f) run.frames(1);
    ASSERT_TRUE(review.card().visible) << c.language;
    EXPECT_EQ(review.card().text, c.prompt) << c.language;
    EXPECT_EQ(review.card().hint, c.hint) << c.language;
  }
}

}  // namespace
