// The save on disk: round trips, generations and backup, bad copies moved aside, paths and modes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <climits>
#include <ctime>
#include <string>

#include "engine/store/file_ops.h"
#include "engine/store/store_file.h"
#include "engine/store/store_format.h"
#include "tests/support/store_test_util.h"

namespace eng {
namespace {

using storetest::exists;
using storetest::modeOf;
using storetest::readAll;
using storetest::ScratchDir;
using storetest::writeAll;

// Runs StoreWriter and loadStoreFile on real files in a scratch folder: the writer makes a save,
// the test damages, replaces or ages the bytes on disk, and the load must pick the right copy
// while keeping the others. The generation in the header decides which framed copy is newer, and a
// write goes one above the highest found. A good save that is replaced becomes the .bak file; a
// damaged or outdated one is moved to a .corrupt- or .older- name. FaultyFileOps makes chosen file
// calls fail. The last tests cover the save's path and the creation of its folders.
SavedStore sampleStore() {
  SavedStore s;
  s.setString("Version", "1.0");
  s.setInt("Min", INT32_MIN);
  s.setInt("Max", INT32_MAX);
  s.setInt("Zero", 0);
  s.setString("Empty", "");
  s.setString("Hu", "\xC3\x81rv\xC3\xADzt\xC5\xB1r\xC5\x91 t\xC3\xBCk\xC3\xB6rf\xC3\xBAr\xC3\xB3g\xC3\xA9p");
  s.setString("Ja", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x80\x80\xE2\x80\xA6");
  s.setString("Quotes", "say \"yes\" or 'no' \\ or /");
  s.setString("Lines", "one\ntwo\r\nthree\t");
  // The explicit length is needed because the first byte is a null: built from the bare literal,
  // the string would be empty.
  s.setString("Control", std::string("\0\x01\x1f", 3));
  for (int n = 0; n < 200; ++n) s.setInt("LevelHSEasy" + std::to_string(n), n * 100);
  return s;
}

// Saves through a fresh writer and returns the bytes now on disk. finish() waits for a Background
// write, so the file can be read in either mode. Called twice on one path, the second call turns
// the first save into the backup.
std::string save(const StoreWriter::Mode mode, const std::string& path, const SavedStore& s) {
  StoreWriter writer(path, mode);
  writer.submit(s);
  writer.finish();
  // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning void.
  EXPECT_FALSE(writer.lastWriteFailed());
  return readAll(path);
}

class StoreFileModes : public ::testing::TestWithParam<StoreWriter::Mode> {};

// Runs once for each writer mode. Comparing the JSON of both stores covers all keys at once; the
// single checks after it name the values most easily lost, such as INT32_MIN and a string with an
// embedded null.
TEST_P(StoreFileModes, RoundTripKeepsEveryValueAndKind) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  const SavedStore s = sampleStore();
  save(GetParam(), path, s);
  SavedStore back;
  const StoreLoadResult r = loadStoreFile(path, back);
  EXPECT_FALSE(r.freshStart);
  EXPECT_EQ(r.playerMessage, "");
  EXPECT_EQ(r.loadedFrom, path);
  EXPECT_EQ(back.toJson(), s.toJson());
  EXPECT_EQ(back.getInt("Min"), INT32_MIN);
  EXPECT_EQ(back.getString("Control"), std::string("\0\x01\x1f", 3));
  EXPECT_EQ(back.getString("Zero"), "") << "kinds survive: an int reads no string";
  // A load from the main save leaves nothing to write, unlike a load from the backup, which marks
  // the store dirty so that the save is made again.
  EXPECT_FALSE(back.dirty());
}

// Writes scores 1, 2 and 3 through one writer. Finishing each write before the next submit puts
// every score on disk in turn, so the save must end with 3 and the backup with 2.
TEST_P(StoreFileModes, EachWriteIsANewGenerationAndKeepsThePreviousAsBackup) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  StoreWriter writer(path, GetParam());
  SavedStore s;
  for (int i = 1; i <= 3; ++i) {
    s.setInt("Score", i);
    writer.submit(s);
    writer.finish();
  }
  SavedStore main, backup;
  const ParsedSave m = parseSaveFile(readAll(path), main);
  const ParsedSave b = parseSaveFile(readAll(path + ".bak"), backup);
  ASSERT_TRUE(m.ok && b.ok);
  EXPECT_EQ(main.getInt("Score"), 3);
  EXPECT_EQ(backup.getInt("Score"), 2);
  EXPECT_GT(m.generation, b.generation);
  // Nothing else is left in the folder: no temporaries.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"save.json", "save.json.bak"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreFileModes,
                         ::testing::Values(StoreWriter::Mode::Background, StoreWriter::Mode::Synchronous),
                         [](const auto& info) {
                           // Names the two runs by mode; without this gtest would number them 0
                           // and 1. The names may hold only letters, digits and underscores.
                           return info.param == StoreWriter::Mode::Background ? "Background" : "Synchronous";
                         });

TEST(StoreFile, NoFilesIsAFreshStartWithoutMessage) {
  ScratchDir dir;
  SavedStore s;
  // A value left from before the load shows that the target is emptied even when there is no file
  // to read.
  s.setInt("Stale", 1);
  const StoreLoadResult r = loadStoreFile(dir.file("save.json"), s);
  EXPECT_TRUE(r.freshStart);
  EXPECT_EQ(r.playerMessage, "");
  EXPECT_EQ(s.size(), 0u);
  // Loading alone creates nothing in the folder; only a write does.
  EXPECT_TRUE(dir.names().empty());
}

TEST(StoreFile, SaveIsCreatedWithMode0600WhateverTheUmask) {
  ScratchDir dir;
  // With a umask of 0 the system strips no permission bits, so the 0600 seen below must come from
  // the mode the writer itself asks for. The umask belongs to the whole process, hence the restore
  // before the checks.
  const mode_t old = umask(0);
  save(StoreWriter::Mode::Synchronous, dir.file("save.json"), sampleStore());
  // The second save is what brings the backup into being, so its mode can be checked too.
  save(StoreWriter::Mode::Synchronous, dir.file("save.json"), sampleStore());
  umask(old);
  EXPECT_EQ(modeOf(dir.file("save.json")), 0600u);
  EXPECT_EQ(modeOf(dir.file("save.json.bak")), 0600u);
}

TEST(StoreFile, WriterCreatesMissingFoldersPrivateAndLeavesExistingOnes) {
  ScratchDir dir;
  // A mode other than 0700 on the existing folder, so that a writer which tightened it would be
  // noticed.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string path = dir.file("data/cubetrio/save.json");
  save(StoreWriter::Mode::Background, path, sampleStore());
  EXPECT_TRUE(exists(path));
  EXPECT_EQ(modeOf(dir.file("data")), 0700u);
  EXPECT_EQ(modeOf(dir.file("data/cubetrio")), 0700u);
  EXPECT_EQ(modeOf(dir.path()), 0755u);
}

// A file without the header line counts as generation 0, so the first write after it is generation
// 1. The backup has to match the hand-written text byte for byte: it is kept as found and not
// reformatted.
TEST(StoreFile, HandWrittenPlainJsonLoadsAndIsKeptAsTheBackup) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  const std::string hand = "{\"Language\": 4, \"Difficulty\": \"Normal\"}\n";
  writeAll(path, hand);
  SavedStore s;
  const StoreLoadResult r = loadStoreFile(path, s);
  EXPECT_FALSE(r.freshStart);
  EXPECT_EQ(r.generation, 0u);
  EXPECT_EQ(s.getInt("Language"), 4);
  s.setInt("Language", 5);
  StoreWriter writer(path, StoreWriter::Mode::Synchronous);
  // In Synchronous mode the write is done when submit() returns, so the files are read right away
  // without finish().
  writer.submit(s);
  EXPECT_EQ(readAll(path + ".bak"), hand);
  SavedStore back;
  EXPECT_EQ(loadStoreFile(path, back).generation, 1u);
  EXPECT_EQ(back.getInt("Language"), 5);
}

// Builds a valid save with a chosen generation, which lets a test decide which of two copies is
// the newer without running the writer many times.
std::string framedCopy(uint64_t gen, int score) {
  std::string body = "{\"Score\": " + std::to_string(score) + "}\n";
  std::string out;
  appendSaveHeader(out, gen, body);
  return out + body;
}

// Finds the one file whose name contains the given part. No match gives an empty string, and two
// or more give a text that is no file's name, so a caller expecting exactly one copy fails in both
// cases.
std::string onlyNameWith(ScratchDir& dir, const std::string& part) {
  std::string found;
  for (const std::string& name : dir.names())
    if (name.find(part) != std::string::npos) found = found.empty() ? name : "(more than one)";
  return found;
}

// Whichever copy is newer is loaded; the other is never written over by the older view.
TEST(StoreFile, NewerBackupIsLoadedAndTheOlderWholeSaveIsKeptAsideAndTold) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  const std::string older = framedCopy(3, 30);
  writeAll(path, older);
  // Generation 5 beats generation 3, although the backup normally holds the older state.
  writeAll(path + ".bak", framedCopy(5, 50));
  SavedStore s;
  const StoreLoadResult r = loadStoreFile(path, s);
  EXPECT_EQ(s.getInt("Score"), 50);
  EXPECT_EQ(r.generation, 5u);
  EXPECT_EQ(r.notice, StoreNoticeKind::OlderSetAside);
  // rfind with position 0 only looks at the start, so this checks that the kept name begins with
  // the save's path and the .older- mark. What follows the mark varies and is not checked.
  ASSERT_EQ(r.keptOlder.rfind(path + ".older-", 0), 0u) << r.keptOlder;
  EXPECT_EQ(readAll(r.keptOlder), older);
  EXPECT_NE(r.playerMessage.find(r.keptOlder), std::string::npos) << r.playerMessage;
  EXPECT_TRUE(s.dirty()) << "the save is rewritten from the backup soon";
  // The writer continues above the newest generation on disk, and never touches the kept copy.
  StoreWriter writer(path, StoreWriter::Mode::Synchronous);
  // Three writes on top of generation 5 give 6, 7 and 8 with scores 51, 52 and 53; the load below
  // must find the last pair.
  for (int i = 0; i < 3; ++i) {
    s.setInt("Score", 51 + i);
    writer.submit(s);
  }
  SavedStore back;
  EXPECT_EQ(loadStoreFile(path, back).generation, 8u);
  EXPECT_EQ(back.getInt("Score"), 53);
  EXPECT_EQ(readAll(r.keptOlder), older);
}

TEST(StoreFile, TheWriterKeepsAnOlderWholeSaveItFindsAsideToo) {
  // A save older than its backup that appears after the load (another program put it there)
  // is moved aside by the writer's own look at the disk, not written over.
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  SavedStore s;
  s.setInt("Score", 70);
  writeAll(path, framedCopy(3, 30));
  writeAll(path + ".bak", framedCopy(5, 50));
  StoreWriter writer(path, StoreWriter::Mode::Synchronous);
  writer.submit(s);
  ASSERT_FALSE(writer.lastWriteFailed());
  const std::string kept = onlyNameWith(dir, ".older-");
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(readAll(dir.file(kept)), framedCopy(3, 30));
  SavedStore main, backup;
  // The writer starts from the backup's 5 and not from the save's 3. Had it continued from 3, the
  // new save would be generation 4 and lose to the backup at the next load.
  EXPECT_EQ(parseSaveFile(readAll(path), main).generation, 6u);
  EXPECT_EQ(main.getInt("Score"), 70);
  ASSERT_TRUE(parseSaveFile(readAll(path + ".bak"), backup).ok);
  // The outdated save went aside instead of becoming the backup, so the backup still holds 50 and
  // was not replaced by 30.
  EXPECT_EQ(backup.getInt("Score"), 50);
}

// Generation 0 would lose to the backup's 40 by number alone, so a save without a header is an
// exception: it is taken as newer. The next write still counts on from the backup and becomes 41,
// not 1.
TEST(StoreFile, PlainJsonSaveBesideABackupIsReadAsTheNewest) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  writeAll(path, "{\"Score\": 99}");
  writeAll(path + ".bak", framedCopy(40, 10));
  SavedStore s;
  const StoreLoadResult r = loadStoreFile(path, s);
  EXPECT_EQ(s.getInt("Score"), 99);
  EXPECT_EQ(r.loadedFrom, path);
  EXPECT_EQ(r.playerMessage, "");
  StoreWriter writer(path, StoreWriter::Mode::Synchronous);
  s.setInt("Score", 100);
  writer.submit(s);
  SavedStore back, backup;
  EXPECT_EQ(loadStoreFile(path, back).generation, 41u);
  EXPECT_EQ(back.getInt("Score"), 100);
  EXPECT_EQ(readAll(path + ".bak"), "{\"Score\": 99}") << "the hand-written save is now the backup";
}

// Flips each bit of the header line in turn, up to but not including its newline. For example,
// flipping bit 0 of the generation digit turns '7' into '6', which would tie with the backup if
// the header's fields were not under the CRC. Each flip must either still load score 70 or fall
// back to 60 with a notice and the altered file kept.
TEST(StoreFile, FlippingAnyBitOfTheSavesHeaderNeverLoadsTheOlderBackupSilently) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  const std::string good = framedCopy(7, 70);
  const size_t headerEnd = good.find('\n');
  int restored = 0;
  for (size_t i = 0; i < headerEnd; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ (1 << bit));
      // Clears what the previous flip left behind, including the copy it had moved aside, so each
      // flip starts with just the two files.
      for (const std::string& name : dir.names()) ::unlink(dir.file(name).c_str());
      writeAll(path, bad);
      writeAll(path + ".bak", framedCopy(6, 60));
      SavedStore s;
      const StoreLoadResult r = loadStoreFile(path, s);
      if (s.getInt("Score") == 70) continue;  // the flip left a header that still reads the same
      SCOPED_TRACE("byte " + std::to_string(i) + " bit " + std::to_string(bit));
      ASSERT_EQ(s.getInt("Score"), 60);
      EXPECT_NE(r.notice, StoreNoticeKind::None) << "rolled back without a word";
      EXPECT_FALSE(r.playerMessage.empty());
      // The altered file is kept under one of two names: as a corrupt copy if it no longer parses,
      // or as an older one if it does.
      EXPECT_EQ(readAll(r.movedAside.empty() ? r.keptOlder : r.movedAside[0]), bad) << "kept whole";
      ++restored;
    }
  }
  // Guards against an empty test: if every flip still loaded 70, none of the checks after the
  // continue would have run.
  EXPECT_GT(restored, 0);
}

// Damaged saves, each written under the save's name over a good backup, and once with no backup.
struct Damage {
  const char* name;
  // Gets the bytes of a good save and returns what to put in its place. The lambdas below capture
  // nothing, so they convert to this plain function pointer.
  std::string (*make)(const std::string& good);
};

// Some entries alter the good bytes, others ignore them and return a whole file of their own. The
// huge int is 2^32 + 1, which cut to 32 bits would pass as a harmless 1. The oversized entry is
// spaces before an empty object, valid JSON that only its length rules out.
const Damage kDamages[] = {
    {"truncated", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
    {"zero length", [](const std::string&) { return std::string(); }},
    {"bad CRC",
     [](const std::string& g) {
       std::string b = g;
       // Changes one bit near the end, inside the body, so the header still reads well and its
       // length still fits; only the CRC can tell.
       b[b.size() - 5] ^= 1;
       return b;
     }},
    {"nested object", [](const std::string&) { return std::string("{\"Music\": {\"on\": 1}}"); }},
    {"huge int", [](const std::string&) { return std::string("{\"Score\": 4294967297}"); }},
    {"float", [](const std::string&) { return std::string("{\"Music\": 0.5}"); }},
    {"oversized",
     [](const std::string&) { return std::string(StoreLimits::kMaxFileBytes + 10, ' ') + "{}"; }},
    {"binary",
     [](const std::string&) {
       // The literal is split so that the E is not read as another hex digit of the escape, and
       // the length of 9 keeps the two null bytes at the end.
       return std::string(
           "\x7f"
           "ELF\x02\x01\x01\0\0",
           9);
     }},
};

TEST(StoreFile, DamagedSaveIsMovedAsideAndTheBackupRestored) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    ScratchDir dir;
    const std::string path = dir.file("save.json");
    SavedStore older;
    older.setInt("Score", 1);
    StoreWriter writer(path, StoreWriter::Mode::Synchronous);
    writer.submit(older);
    SavedStore newer = older;
    newer.setInt("Score", 2);
    // After this second write the save holds score 2 and the backup score 1, so reading 1 later
    // proves that the backup was used.
    writer.submit(newer);
    const std::string bad = d.make(readAll(path));
    writeAll(path, bad);

    SavedStore s;
    const StoreLoadResult r = loadStoreFile(path, s);
    EXPECT_FALSE(r.freshStart);
    EXPECT_EQ(s.getInt("Score"), 1);
    EXPECT_EQ(r.loadedFrom, path + ".bak");
    EXPECT_TRUE(s.dirty()) << "the missing save is rewritten soon";
    ASSERT_EQ(r.movedAside.size(), 1u);
    EXPECT_EQ(r.movedAside[0].rfind(path + ".corrupt-", 0), 0u);
    EXPECT_EQ(readAll(r.movedAside[0]), bad) << "moved aside untouched";
    // The load only clears the name; it does not copy the backup back. Until the next write the
    // backup is the only good copy in place, which is why the store is marked dirty.
    EXPECT_FALSE(exists(path));
    EXPECT_NE(r.playerMessage.find("restored"), std::string::npos) << r.playerMessage;
    EXPECT_NE(r.playerMessage.find(r.movedAside[0]), std::string::npos);
    EXPECT_EQ(r.playerMessage.find('\n'), std::string::npos);
  }
}

TEST(StoreFile, DamagedSaveWithoutBackupIsMovedAsideAndTheGameStartsFresh) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    ScratchDir dir;
    const std::string path = dir.file("save.json");
    // A single write leaves no backup, as there was no earlier save to keep, so the load has
    // nothing to fall back on.
    const std::string bad = d.make(save(StoreWriter::Mode::Synchronous, path, sampleStore()));
    writeAll(path, bad);
    SavedStore s;
    const StoreLoadResult r = loadStoreFile(path, s);
    EXPECT_TRUE(r.freshStart);
    EXPECT_EQ(s.size(), 0u);
    ASSERT_EQ(r.movedAside.size(), 1u);
    EXPECT_EQ(readAll(r.movedAside[0]), bad);
    EXPECT_NE(r.playerMessage.find("new game"), std::string::npos) << r.playerMessage;
  }
}

TEST(StoreFile, BothCopiesBadAreBothMovedAside) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  writeAll(path, "{\"a\": [");
  // The header claims 99 bytes but only the two of "{}" follow, so this copy is refused too.
  writeAll(path + ".bak", "cubetrio-save/1 generation=1 length=99 crc32=00000000\n{}");
  SavedStore s;
  const StoreLoadResult r = loadStoreFile(path, s);
  EXPECT_TRUE(r.freshStart);
  // The list follows the order of the checks below: the save's copy first, then the backup's.
  ASSERT_EQ(r.movedAside.size(), 2u);
  EXPECT_EQ(readAll(r.movedAside[0]), "{\"a\": [");
  EXPECT_EQ(r.movedAside[1].rfind(path + ".bak.corrupt-", 0), 0u);
  EXPECT_FALSE(exists(path));
  EXPECT_FALSE(exists(path + ".bak"));
  EXPECT_NE(r.playerMessage.find(r.movedAside[1]), std::string::npos);
}

TEST(StoreFile, DamagedBackupAloneIsMovedAsideAndProgressKept) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  save(StoreWriter::Mode::Synchronous, path, sampleStore());
  // Only the backup is bad here, so the load takes everything from the save and the message
  // reassures the player instead of announcing a loss.
  writeAll(path + ".bak", "garbage");
  SavedStore s;
  const StoreLoadResult r = loadStoreFile(path, s);
  EXPECT_FALSE(r.freshStart);
  EXPECT_EQ(s.toJson(), sampleStore().toJson());
  ASSERT_EQ(r.movedAside.size(), 1u);
  EXPECT_NE(r.playerMessage.find("safe"), std::string::npos) << r.playerMessage;
}

TEST(StoreFile, MovingAsideNeverReplacesAnEarlierCorruptCopy) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  // Occupy the names of this second and the next two, so the move needs a numbered name.
  const std::time_t now = std::time(nullptr);
  // Three seconds are covered because the clock may tick between this loop and the load. The stamp
  // is in UTC and in the format of the moved copies, otherwise the names would not collide.
  for (int i = 0; i < 3; ++i) {
    const std::time_t t = now + i;
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    writeAll(path + ".corrupt-" + stamp, "earlier");
  }
  writeAll(path, "not json");
  SavedStore s;
  const StoreLoadResult r = loadStoreFile(path, s);
  ASSERT_EQ(r.movedAside.size(), 1u);
  EXPECT_EQ(readAll(r.movedAside[0]), "not json");
  size_t earlier = 0;
  for (const std::string& name : dir.names()) {
    if (name != "save.json" && readAll(dir.file(name)) == "earlier") ++earlier;
  }
  EXPECT_EQ(earlier, 3u);
}

TEST(StoreFile, MovingAsideWorksWithoutHardLinks) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  writeAll(path, "not json");
  FaultyFileOps noLinks;
  // Link fails on every call, as on file systems that have no hard links, so the move has to
  // succeed by renaming.
  noLinks.failOn(FileOp::Link, 1, EPERM, FaultyFileOps::Repeat::Always);
  SavedStore s;
  const StoreLoadResult r = loadStoreFile(path, s, &noLinks);
  ASSERT_EQ(r.movedAside.size(), 1u);
  EXPECT_EQ(readAll(r.movedAside[0]), "not json");
  EXPECT_FALSE(exists(path));
}

// Blocks both ways of moving a file. The load then starts fresh with the bad save still in place,
// and the writer must report a failure rather than put its own data over it.
TEST(StoreFile, ABadSaveThatCannotBeMovedIsNeverOverwritten) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  writeAll(path, "not json");
  FaultyFileOps stuck;
  stuck.failOn(FileOp::Link, 1, EPERM, FaultyFileOps::Repeat::Always);
  stuck.failOn(FileOp::Rename, 1, EACCES, FaultyFileOps::Repeat::Always);
  SavedStore s;
  const StoreLoadResult r = loadStoreFile(path, s, &stuck);
  EXPECT_TRUE(r.freshStart);
  EXPECT_TRUE(r.movedAside.empty());
  EXPECT_NE(r.playerMessage.find("could not be moved aside"), std::string::npos) << r.playerMessage;

  StoreWriter writer(path, StoreWriter::Mode::Synchronous);
  // The writer makes its own attempt to move the bad save, so it needs the same faults as the
  // load.
  writer.setFileOps(&stuck);
  s.setInt("Music", 1);
  writer.submit(s);
  EXPECT_TRUE(writer.lastWriteFailed());
  EXPECT_EQ(readAll(path), "not json");
  // Once it can be moved, the next write moves it and saves.
  writer.setFileOps(nullptr);
  writer.submit(s);
  EXPECT_FALSE(writer.lastWriteFailed());
  SavedStore back;
  loadStoreFile(path, back);
  EXPECT_EQ(back.getInt("Music"), 1);
  size_t corrupt = 0;
  for (const std::string& name : dir.names()) corrupt += name.find(".corrupt-") != std::string::npos;
  // Just one copy: the failed attempts before left none behind.
  EXPECT_EQ(corrupt, 1u);
}

// Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody does
// here. The load must notice that it is no regular file and move it aside like a damaged save.
TEST(StoreFile, FifoUnderTheSaveNameDoesNotHangTheLoad) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  SavedStore s;
  const StoreLoadResult r = loadStoreFile(path, s);
  EXPECT_TRUE(r.freshStart);
  EXPECT_EQ(r.movedAside.size(), 1u);
}

TEST(StoreFile, StaleTemporariesOfAKilledRunAreRemovedAtTheFirstWrite) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  writeAll(path + ".tmp-99999-1", "half");
  writeAll(path + ".bak.tmp-99999-2", "half");
  writeAll(dir.file("other.tmp-1"), "not ours");
  save(StoreWriter::Mode::Synchronous, path, sampleStore());
  // Both leftovers that begin with the save's own name are gone, while the other program's file
  // stays. There is no backup, because this was the first save.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"save.json", "other.tmp-1"}));
}

TEST(StoreFile, StoreTooLargeForTheLoaderIsNotWritten) {
  ScratchDir dir;
  const std::string path = dir.file("save.json");
  save(StoreWriter::Mode::Synchronous, path, sampleStore());
  const std::string before = readAll(path);
  // The raw text is only 204,800 bytes, but escaped it takes 200 * 1024 * 6 = 1,228,800, over the
  // limit of 1,048,576. The size therefore has to be judged on the JSON, not on the stored
  // strings.
  SavedStore huge;
  // Control characters take six bytes each in JSON: 200 keys of 1 KiB of them pass 1 MiB.
  for (int i = 0; i < 200; ++i)
    huge.setString(std::string("k").append(std::to_string(i)), std::string(1024, '\x01'));
  StoreWriter writer(path, StoreWriter::Mode::Synchronous);
  writer.submit(huge);
  EXPECT_TRUE(writer.lastWriteFailed());
  EXPECT_EQ(readAll(path), before);
}

struct PathCase {
  // Null stands for an unset variable, which is a different input from an empty one though both
  // lead to the folder under home.
  const char* xdg;
  const char* home;
  const char* expect;
};

// An XDG folder counts only when it is absolute: empty, relative and "~/data" values all fall back
// to home, as no shell expands the tilde here. A slash at the end of either folder must not be
// doubled in the result.
TEST(StorePath, FollowsTheBaseDirectoryRules) {
  const PathCase cases[] = {
      {"/data", "/home/ann", "/data/cubetrio/save.json"},
      {"/data/", "/home/ann", "/data/cubetrio/save.json"},
      {nullptr, "/home/ann", "/home/ann/.local/share/cubetrio/save.json"},
      {"", "/home/ann", "/home/ann/.local/share/cubetrio/save.json"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/cubetrio/save.json"},
      {"~/data", "/home/ann/", "/home/ann/.local/share/cubetrio/save.json"},
      {nullptr, "/", "/.local/share/cubetrio/save.json"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + c.home);
    EXPECT_EQ(storePathFor(c.xdg, c.home), c.expect);
  }
  // Without a usable HOME the user database is asked; the path is still absolute.
  EXPECT_EQ(storePathFor(nullptr, "relative").front(), '/');
}

TEST(StorePath, DefaultReadsTheEnvironment) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned. Whether that pointer
  // was null decides between restoring and unsetting at the end.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", "/xdg/here", 1);
  EXPECT_EQ(defaultStorePath(), "/xdg/here/cubetrio/save.json");
  if (oldXdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST(StorePath, EnsureFolderLeavesExistingFoldersAlone) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.file("open").c_str(), 0775), 0);
  // mkdir's mode is cut by the umask, for example 0775 to 0755 under 022, so chmod sets the exact
  // mode that must survive.
  ASSERT_EQ(chmod(dir.file("open").c_str(), 0775), 0);
  EXPECT_TRUE(ensureFolder(dir.file("open/a/b"), posixFileOps()));
  EXPECT_EQ(modeOf(dir.file("open")), 0775u);
  EXPECT_EQ(modeOf(dir.file("open/a")), 0700u);
  EXPECT_EQ(modeOf(dir.file("open/a/b")), 0700u);
  writeAll(dir.file("file"), "x");
  // A regular file stands where a parent folder is needed, so no folder can be made below it and
  // the call reports failure.
  EXPECT_FALSE(ensureFolder(dir.file("file/sub"), posixFileOps()));
}

}  // namespace
}  // namespace eng
