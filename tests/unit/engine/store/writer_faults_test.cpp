// The writer under failing file calls: the old save is never altered, nothing partial is left, and
// the next attempt recovers; and the background thread's queueing, retries and non-blocking submit.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/file_ops.h"
#include "engine/store/store_file.h"
#include "engine/store/store_format.h"
#include "tests/support/store_test_util.h"

namespace eng {
namespace {

using Repeat = FaultyFileOps::Repeat;
using storetest::readAll;
using storetest::ScratchDir;

// Remembers which file each fsync was for, to show a file whose fsync failed is never fsynced
// again.
class TracingOps : public FaultyFileOps {
 public:
  int open(const char* path, int flags, mode_t mode) override {
    const int fd = FaultyFileOps::open(path, flags, mode);
    std::lock_guard<std::mutex> lock(m_);
    if (fd >= 0) pathOf_[fd] = path;
    return fd;
  }
  int fsync(int fd) override {
    const int rc = FaultyFileOps::fsync(fd);
    std::lock_guard<std::mutex> lock(m_);
    fsyncs_.push_back({pathOf_[fd], rc == 0});
    return rc;
  }
  // Paths fsynced again after an fsync of them failed.
  std::vector<std::string> resyncedAfterFailure() const {
    std::lock_guard<std::mutex> lock(m_);
    std::set<std::string> failed;
    std::vector<std::string> again;
    for (const auto& [path, ok] : fsyncs_) {
      if (failed.count(path)) again.push_back(path);
      if (!ok) failed.insert(path);
    }
    return again;
  }

 private:
  mutable std::mutex m_;
  std::map<int, std::string> pathOf_;
  std::vector<std::pair<std::string, bool>> fsyncs_;
};

int scoreIn(const std::string& path) {
  SavedStore s;
  const ParsedSave p = parseSaveFile(readAll(path), s);
  return p.ok ? s.getInt("Score") : -1;
}

// After any attempt the folder holds exactly the save and its backup, both whole and valid.
void expectCleanFolder(const ScratchDir& dir) {
  EXPECT_EQ(dir.names(), (std::set<std::string>{"save.json", "save.json.bak"}));
  for (const std::string& name : dir.names()) {
    SCOPED_TRACE(name);
    const std::string bytes = readAll(dir.file(name));
    EXPECT_FALSE(bytes.empty());
    SavedStore s;
    EXPECT_TRUE(parseSaveFile(bytes, s).ok);
  }
}

SavedStore storeWithScore(int score) {
  SavedStore s;
  s.setInt("Score", score);
  // Enough text that a short write splits the file many times.
  for (int n = 0; n < 200; ++n) s.setInt("LevelHSHard" + std::to_string(n), n + score);
  s.setString("Difficulty", "Hard");
  return s;
}

// Calls of one write once the save exists: the backup copy is written first
// (open 1, write 1.., fsync 1, close 1, rename 1), then the save (open 2 .. rename 2), then the
// folder is fsynced.
struct Fault {
  const char* name;
  bool inject;
  FileOp op;
  int nth;
  int error;
  bool shortWrites;
  bool saveReplaced;  // the failure comes after the save was renamed into place
};

const Fault kFaults[] = {
    {"OpenBackupTempEIO", true, FileOp::Open, 1, EIO, false, false},
    {"OpenSaveTempENOSPC", true, FileOp::Open, 2, ENOSPC, false, false},
    {"WriteBackupENOSPC", true, FileOp::Write, 1, ENOSPC, false, false},
    {"WriteSaveEIO", true, FileOp::Write, 2, EIO, false, false},
    {"FsyncBackupEIO", true, FileOp::Fsync, 1, EIO, false, false},
    {"FsyncSaveEIO", true, FileOp::Fsync, 2, EIO, false, false},
    {"FsyncSaveENOSPC", true, FileOp::Fsync, 2, ENOSPC, false, false},
    {"CloseBackupEIO", true, FileOp::Close, 1, EIO, false, false},
    {"CloseSaveENOSPC", true, FileOp::Close, 2, ENOSPC, false, false},
    {"RenameBackupEIO", true, FileOp::Rename, 1, EIO, false, false},
    {"RenameSaveEIO", true, FileOp::Rename, 2, EIO, false, false},
    {"FsyncFolderEIO", true, FileOp::FsyncDir, 1, EIO, false, true},
    {"ShortWrites", false, FileOp::Write, 0, 0, true, false},
    {"ShortWritesThenDiskFull", true, FileOp::Write, 3, ENOSPC, true, false},
};

void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.name;
}

}  // namespace

static void PrintTo(FaultyFileOps::Repeat r, std::ostream* os) {
  *os << (r == FaultyFileOps::Repeat::Once ? "once" : "always");
}

namespace {

class WriterFaults : public ::testing::TestWithParam<std::tuple<Fault, Repeat>> {};

TEST_P(WriterFaults, OldSaveSurvivesAndTheNextAttemptRecovers) {
  const Fault& f = std::get<0>(GetParam());
  const Repeat repeat = std::get<1>(GetParam());
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  StoreWriter writer(path, StoreWriter::Mode::Synchronous);
  writer.submit(storeWithScore(1));
  writer.submit(storeWithScore(2));
  const std::string before = readAll(path);

  TracingOps ops;
  writer.setFileOps(&ops);
  if (f.inject) ops.failOn(f.op, f.nth, f.error, repeat);
  if (f.shortWrites) ops.shortWrites(repeat);
  const SavedStore next = storeWithScore(3);
  writer.submit(next);

  const bool fails = f.inject;
  EXPECT_EQ(writer.lastWriteFailed(), fails);
  if (f.inject) {
    EXPECT_EQ(ops.injectedFailures(), 1);
  }
  expectCleanFolder(dir);
  if (fails && !f.saveReplaced) {
    EXPECT_EQ(readAll(path), before) << "old save altered";
  } else {
    EXPECT_EQ(scoreIn(path), 3);
  }

  // The next frame's submit: after a one-off fault it succeeds; a lasting one fails again
  // without harm until the disk recovers.
  writer.submit(next);
  if (repeat == Repeat::Always && fails) {
    EXPECT_TRUE(writer.lastWriteFailed());
    expectCleanFolder(dir);
    if (!f.saveReplaced) {
      EXPECT_EQ(readAll(path), before);
    }
    ops.heal();
    writer.submit(next);
  }
  EXPECT_FALSE(writer.lastWriteFailed());
  expectCleanFolder(dir);
  SavedStore loaded;
  const StoreLoadResult r = loadStoreFile(path, loaded);
  EXPECT_EQ(r.playerMessage, "");
  EXPECT_EQ(loaded.toJson(), next.toJson());
  EXPECT_TRUE(ops.resyncedAfterFailure().empty()) << ops.resyncedAfterFailure().front();
}

INSTANTIATE_TEST_SUITE_P(Table, WriterFaults,
                         ::testing::Combine(::testing::ValuesIn(kFaults),
                                            ::testing::Values(Repeat::Once, Repeat::Always)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Repeat::Once ? "Once" : "Always");
                         });

TEST(WriterFaults, FirstEverWriteFailingLeavesNothingUnderTheSaveName) {
  for (FileOp op : {FileOp::Write, FileOp::Fsync, FileOp::Close, FileOp::Rename}) {
    ScratchDir dir;
    const std::string path = dir.file("save.json");
    FaultyFileOps ops;
    ops.failOn(op, 1, ENOSPC, Repeat::Once);
    StoreWriter writer(path, StoreWriter::Mode::Synchronous);
    writer.setFileOps(&ops);
    writer.submit(storeWithScore(1));
    EXPECT_TRUE(writer.lastWriteFailed());
    EXPECT_TRUE(dir.names().empty()) << "no save, no temporary";
    writer.finish();  // retries the kept snapshot
    EXPECT_FALSE(writer.lastWriteFailed());
    EXPECT_EQ(scoreIn(path), 1);
  }
}

TEST(WriterBackground, RetriesByItselfAfterATransientFault) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  StoreWriter writer(path);
  writer.submit(storeWithScore(1));
  writer.finish();
  FaultyFileOps ops;
  writer.setFileOps(&ops);
  ops.failOn(FileOp::Fsync, 2, EIO, Repeat::Once);
  writer.submit(storeWithScore(2));
  // No further submit and no finish: the thread must come back to it after its back-off.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (scoreIn(path) != 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(scoreIn(path), 2);
  EXPECT_EQ(ops.injectedFailures(), 1);
  writer.finish();
  EXPECT_FALSE(writer.lastWriteFailed());
}

TEST(WriterBackground, FinishReturnsWhenTheDiskKeepsFailing) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  FaultyFileOps ops;
  ops.failOn(FileOp::Open, 1, EIO, Repeat::Always);
  {
    StoreWriter writer(path);
    writer.setFileOps(&ops);
    writer.submit(storeWithScore(1));
    writer.finish();
    EXPECT_TRUE(writer.lastWriteFailed());
    writer.submit(storeWithScore(2));
  }  // the destructor tries once more and returns
  EXPECT_TRUE(dir.names().empty());
  EXPECT_GE(ops.injectedFailures(), 2);
}

// fsync takes its time, as on a slow card.
class SlowOps : public FaultyFileOps {
 public:
  int fsync(int fd) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return FaultyFileOps::fsync(fd);
  }
};

TEST(WriterBackground, OnlyTheNewestQueuedSnapshotIsWritten) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  SlowOps ops;
  StoreWriter writer(path);
  writer.setFileOps(&ops);
  SavedStore s = storeWithScore(0);
  for (int i = 1; i <= 100; ++i) {
    s.setInt("Score", i);
    writer.submit(s);
  }
  writer.finish();
  EXPECT_EQ(scoreIn(path), 100);
  // Each write renames twice (backup and save); a hundred writes would take four seconds.
  EXPECT_LT(ops.calls(FileOp::Rename), 20);
}

// Holds the writer thread inside fsync until released.
class GateOps : public FaultyFileOps {
 public:
  int fsync(int fd) override {
    std::unique_lock<std::mutex> lock(m_);
    inside_ = true;
    entered_.notify_all();
    released_.wait(lock, [&] { return open_; });
    lock.unlock();
    return FaultyFileOps::fsync(fd);
  }
  void waitInside() {
    std::unique_lock<std::mutex> lock(m_);
    entered_.wait(lock, [&] { return inside_; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    released_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable entered_, released_;
  bool inside_ = false, open_ = false;
};

TEST(WriterBackground, SubmitNeverWaitsForTheDisk) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  GateOps gate;
  StoreWriter writer(path);
  writer.setFileOps(&gate);
  writer.submit(storeWithScore(1));
  gate.waitInside();
  // The disk is stuck; frames go on submitting. Were submit to wait, this would hang.
  for (int i = 2; i <= 5; ++i) writer.submit(storeWithScore(i));
  gate.release();
  writer.finish();
  EXPECT_EQ(scoreIn(path), 5);
}

}  // namespace
}  // namespace eng
