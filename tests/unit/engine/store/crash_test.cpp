// Killing the writer at random moments: every load afterwards finds a whole store it had committed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "engine/store/store_file.h"
#include "tests/support/store_test_util.h"

namespace eng {
namespace {

constexpr int kKeys = 650;

// Every value of round i derives from i, so a store mixed from two rounds, or cut short, shows.
void fillRound(SavedStore& s, int i) {
  s.setInt("Counter", i);
  for (int k = 0; k < kKeys; ++k) s.setInt(std::string("K").append(std::to_string(k)), i * 7 + k);
  s.setString("Text", "round " + std::to_string(i) + std::string(static_cast<size_t>(i % 300), '.'));
}

// The round the store belongs to, or -1 when it is not one whole round.
int roundOf(const SavedStore& s) {
  const int i = s.getInt("Counter");
  if (i == 0 && s.size() == 0) return 0;
  SavedStore expect;
  fillRound(expect, i);
  return expect.toJson() == s.toJson() ? i : -1;
}

[[noreturn]] void childWritesRounds(const std::string& path, int reportFd) {
  SavedStore s;
  const StoreLoadResult loaded = loadStoreFile(path, s);
  if (!loaded.playerMessage.empty()) _exit(2);
  int i = roundOf(s);
  if (i < 0) _exit(3);
  StoreWriter writer(path);
  for (;;) {
    fillRound(s, ++i);
    writer.submit(s);
    writer.finish();
    if (writer.lastWriteFailed()) _exit(4);
    // Reported only once it is on disk: the parent may count on every reported round.
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(5);
  }
}

TEST(StoreCrash, KilledWriterAlwaysLeavesAWholeCommittedStore) {
  storetest::ScratchDir dir;
  const std::string path = dir.file("save.json");
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 12000);
  std::uniform_int_distribution<int> percent(0, 99);
  int committed = 0;
  int rounds = 0, loops = 0, killedMidRound = 0;
  const auto start = std::chrono::steady_clock::now();
  // As many kills as five seconds allow (a few hundred in an optimised build, fewer under
  // sanitizers), and never fewer than 20.
  while (rounds < 20 ||
         (std::chrono::steady_clock::now() - start < std::chrono::seconds(5) && rounds < 400)) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      childWritesRounds(path, fds[1]);
    }
    close(fds[1]);
    int reported = committed, value = 0;
    // Most kills land in the steady loop of writes (after the first report); the rest anywhere
    // from start-up on, through loading and the first write's scan of the folder.
    if (percent(rng) < 75) {
      if (read(fds[0], &value, sizeof value) == sizeof value) {
        reported = value;
        ++loops;
      }
    }
    usleep(static_cast<useconds_t>(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child gave up with " << WEXITSTATUS(status);
    while (read(fds[0], &value, sizeof value) == sizeof value) {
      reported = value;
      ++loops;
    }
    close(fds[0]);

    SavedStore s;
    const StoreLoadResult r = loadStoreFile(path, s);
    ASSERT_EQ(r.playerMessage, "") << "after round " << rounds;
    const int found = roundOf(s);
    ASSERT_GE(found, 0) << "a torn or mixed store after round " << rounds;
    // Everything reported is on disk; at most the one round in flight may have landed too.
    ASSERT_GE(found, reported) << "a committed round was lost";
    ASSERT_LE(found, reported + 1);
    killedMidRound += found == reported;
    committed = found;
    ++rounds;
  }
  std::printf(
      "[ crash    ] %d kills, %d committed writes, last round %d, %d kills left the round in "
      "flight unwritten\n",
      rounds, loops, committed, killedMidRound);
  EXPECT_GT(loops, 0);
}

}  // namespace
}  // namespace eng
