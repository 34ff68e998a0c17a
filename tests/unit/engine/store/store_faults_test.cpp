// Every call of a save write failing in turn: each file operation, at each of its calls, with
// EIO, ENOSPC or EINTR, once or from then on, in three situations: a steady write, the first
// write of a new run (which first reads what is on disk and clears stale temporaries), and the
// first write ever, into folders that do not exist yet. The old save is never altered, no empty
// or temporary file is left, and the next attempt once the fault is gone saves.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/store/file_ops.h"
#include "engine/store/store_file.h"
#include "engine/store/store_format.h"
#include "tests/support/no_wait_file_ops.h"
#include "tests/support/store_test_util.h"

namespace eng {
namespace {

using Repeat = FaultyFileOps::Repeat;
using storetest::readAll;
using storetest::ScratchDir;

// The sweep makes a few thousand writes.
testsupport::NoWaitFileOps& noWait() {
  static testsupport::NoWaitFileOps ops;
  return ops;
}

SavedStore storeWithLanguage(int language) {
  SavedStore s;
  s.setInt("PRIVACY", 1);
  s.setInt("Language", language);
  for (int n = 0; n < 200; ++n) s.setInt("LevelHSEasy" + std::to_string(n), n * language);
  return s;
}

int languageIn(const std::string& bytes) {
  SavedStore s;
  return parseSaveFile(bytes, s).ok ? s.getInt("Language") : -1;
}

enum class Phase { Steady, FirstOfARun, FirstEver };

const char* phaseName(Phase p) {
  switch (p) {
    case Phase::Steady:
      return "steady write";
    case Phase::FirstOfARun:
      return "first write of a run";
    case Phase::FirstEver:
      return "first write ever";
  }
  return "";
}

// One situation in a fresh folder, up to the write under test.
struct Situation {
  ScratchDir dir;
  std::string path;
  std::string stale;  // a killed run's temporary, in the first write of a run
  std::string oldSave;
  std::unique_ptr<StoreWriter> writer;

  explicit Situation(Phase phase) {
    path = phase == Phase::FirstEver ? dir.file("data/cubetrio/save.json") : dir.file("save.json");
    if (phase != Phase::FirstEver) {
      StoreWriter earlier(path, StoreWriter::Mode::Synchronous);
      earlier.setFileOps(&noWait());
      earlier.submit(storeWithLanguage(1));
      earlier.submit(storeWithLanguage(2));
      oldSave = readAll(path);
    }
    writer = std::make_unique<StoreWriter>(path, StoreWriter::Mode::Synchronous);
    if (phase == Phase::Steady) {
      writer->setFileOps(&noWait());
      writer->submit(storeWithLanguage(2));
      oldSave = readAll(path);
    }
    if (phase == Phase::FirstOfARun) {
      stale = path + ".tmp-1-1";
      storetest::writeAll(stale, "half a save");
    }
  }

  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
      if (e.is_regular_file()) out.push_back(e.path().string());
    }
    return out;
  }
};

struct Counts {
  int cases = 0, altered = 0, empty = 0, strays = 0, lost = 0, unsaved = 0;
};

// Calls of each operation that one clean write makes in this phase.
std::vector<int> callsOfACleanWrite(Phase phase) {
  FaultyFileOps ops(noWait());
  Situation s(phase);
  s.writer->setFileOps(&ops);
  s.writer->submit(storeWithLanguage(3));
  EXPECT_FALSE(s.writer->lastWriteFailed());
  std::vector<int> calls;
  for (size_t op = 0; op < kFileOpCount; ++op) calls.push_back(ops.calls(static_cast<FileOp>(op)));
  return calls;
}

void checkOneFault(Phase phase, FileOp op, int nth, int error, Repeat repeat, Counts& n) {
  FaultyFileOps ops(noWait());  // outlives the writer, which may retry as it goes
  Situation s(phase);
  s.writer->setFileOps(&ops);
  ops.failOn(op, nth, error, repeat);
  s.writer->submit(storeWithLanguage(3));
  ASSERT_EQ(ops.injectedFailures() > 0, true) << "the fault was never reached";
  ++n.cases;
  const bool failed = s.writer->lastWriteFailed();
  const bool haveSave = storetest::exists(s.path);
  const std::string save = haveSave ? readAll(s.path) : std::string();

  // The save is the old one, byte for byte, or (only once its rename is done) the new one.
  if (!s.oldSave.empty()) {
    const bool same = haveSave && save == s.oldSave;
    const bool replaced = haveSave && languageIn(save) == 3;
    if (!(same || replaced) || (failed && replaced && op != FileOp::FsyncDir)) {
      ADD_FAILURE() << "old save altered";
      ++n.altered;
    }
  } else if (haveSave && languageIn(save) != 3) {
    ADD_FAILURE() << "a first save that is not whole";
    ++n.altered;
  }
  for (const std::string& f : s.files()) {
    if (readAll(f).empty()) {
      ADD_FAILURE() << "empty file left: " << f;
      ++n.empty;
    }
    // A killed run's temporary is cleared by the first write that gets past reading the disk.
    const bool staleKept = f == s.stale && (failed || op == FileOp::Unlink);
    if (f.find(".tmp-") != std::string::npos && !staleKept) {
      ADD_FAILURE() << "temporary left: " << f;
      ++n.strays;
    }
  }

  // The next start loads the old store or the new one, never less.
  SavedStore loaded;
  const StoreLoadResult r = loadStoreFile(s.path, loaded, &noWait());
  const int language = loaded.getInt("Language");
  const bool fine = s.oldSave.empty()
                        ? (language == 3 || (r.freshStart && !failed) || (r.freshStart && failed))
                        : (language == 2 || language == 3);
  if (!r.playerMessage.empty() || !fine) {
    ADD_FAILURE() << "loads as language " << language << ": " << r.playerMessage;
    ++n.lost;
  }

  // Once the disk is well again, the next attempt saves.
  ops.heal();
  s.writer->submit(storeWithLanguage(3));
  SavedStore after;
  if (s.writer->lastWriteFailed() || loadStoreFile(s.path, after, &noWait()).generation == 0 ||
      after.getInt("Language") != 3) {
    ADD_FAILURE() << "not saved after the fault";
    ++n.unsaved;
  }
  if (!s.stale.empty() && op != FileOp::Unlink && storetest::exists(s.stale)) {
    ADD_FAILURE() << "the stale temporary outlived a good write";
    ++n.strays;
  }
}

const char* opName(FileOp op) {
  static const char* const kNames[] = {"open", "read",   "write", "fsync", "close", "rename",
                                       "link", "unlink", "mkdir", "fstat", "lstat", "fsyncDir"};
  return kNames[static_cast<size_t>(op)];
}

TEST(ReliabilityStoreFaults, EveryCallOfEveryOperationFailingLeavesTheOldSaveWhole) {
  Counts n;
  for (Phase phase : {Phase::Steady, Phase::FirstOfARun, Phase::FirstEver}) {
    const std::vector<int> calls = callsOfACleanWrite(phase);
    for (size_t index = 0; index < kFileOpCount; ++index) {
      const FileOp op = static_cast<FileOp>(index);
      for (int nth = 1; nth <= calls[index]; ++nth) {
        for (int error : {EIO, ENOSPC, EINTR}) {
          for (Repeat repeat : {Repeat::Once, Repeat::Always}) {
            if (error == EINTR && repeat == Repeat::Always) continue;  // would never end
            SCOPED_TRACE(std::string(phaseName(phase)) + ": " + opName(op) + " call " + std::to_string(nth) +
                         " fails with " + std::strerror(error) +
                         (repeat == Repeat::Once ? " once" : " from then on"));
            checkOneFault(phase, op, nth, error, repeat, n);
          }
        }
      }
    }
  }
  std::printf(
      "[ faults   ] %d injected faults: %d altered old saves, %d empty files, %d temporaries "
      "left, %d loads lost, %d not saved after\n",
      n.cases, n.altered, n.empty, n.strays, n.lost, n.unsaved);
  EXPECT_GT(n.cases, 150);
}

// Short writes at every write of the three situations, alone and then with the disk filling up.
TEST(ReliabilityStoreFaults, ShortWritesAreFinishedAndNeverLeaveAPartialSave) {
  for (Phase phase : {Phase::Steady, Phase::FirstOfARun, Phase::FirstEver}) {
    SCOPED_TRACE(phaseName(phase));
    for (const bool fillUp : {false, true}) {
      FaultyFileOps ops(noWait());
      Situation s(phase);
      s.writer->setFileOps(&ops);
      ops.shortWrites(Repeat::Always);
      if (fillUp) ops.failOn(FileOp::Write, 5, ENOSPC, Repeat::Always);
      s.writer->submit(storeWithLanguage(3));
      EXPECT_EQ(s.writer->lastWriteFailed(), fillUp);
      if (fillUp && !s.oldSave.empty()) {
        EXPECT_EQ(readAll(s.path), s.oldSave);
      }
      if (!fillUp) {
        EXPECT_EQ(languageIn(readAll(s.path)), 3);
      }
      for (const std::string& f : s.files()) {
        EXPECT_FALSE(readAll(f).empty()) << f;
        EXPECT_EQ(f.find(".tmp-"), std::string::npos) << f;
      }
    }
  }
}

}  // namespace
}  // namespace eng
