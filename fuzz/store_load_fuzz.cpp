// Fuzzes loading the save from disk: any bytes as the save and its backup, with file calls that
// fail now and then. No copy's bytes are ever lost, and what loads can be written and loaded back.
//
// Input: byte 0 picks which copies exist and the fault; bytes 1-2 are where the save's bytes end
// and the backup's begin; the rest is the two copies.
#include <cerrno>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/file_ops.h"
#include "engine/store/store_file.h"
#include "engine/store/store_format.h"
#include "fuzz_support.h"
#include "tests/support/no_wait_file_ops.h"

namespace {

using eng::FaultyFileOps;
using eng::FileOp;
using Repeat = FaultyFileOps::Repeat;

struct Fault {
  FileOp op;
  int nth;
  int error;
  Repeat repeat;
};

// The faults byte 0 can choose; the first entry is none.
const Fault kFaults[] = {
    {FileOp::Read, 0, 0, Repeat::Once},       {FileOp::Read, 1, EIO, Repeat::Once},
    {FileOp::Read, 1, EINTR, Repeat::Once},   {FileOp::Open, 1, EINTR, Repeat::Once},
    {FileOp::Open, 2, EACCES, Repeat::Once},  {FileOp::Fstat, 1, EIO, Repeat::Once},
    {FileOp::Link, 1, EPERM, Repeat::Always}, {FileOp::Link, 1, EXDEV, Repeat::Always},
    {FileOp::Unlink, 1, EIO, Repeat::Always}, {FileOp::Rename, 1, EIO, Repeat::Always},
    {FileOp::Lstat, 1, EIO, Repeat::Always},  {FileOp::Read, 2, EIO, Repeat::Always},
};
constexpr size_t kFaultCount = sizeof kFaults / sizeof kFaults[0];

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    out.insert(e.path().filename().string());
  }
  return out;
}

// Every file's bytes in the folder, to find where a copy went.
std::multiset<std::string> contentsIn(const std::string& folder) {
  std::multiset<std::string> out;
  for (const std::string& name : namesIn(folder)) out.insert(fuzz::readFile(folder + "/" + name));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  fuzz::Scratch& scratch = fuzz::Scratch::get();
  scratch.empty();
  const std::string path = scratch.file("save.json");
  const std::string backupPath = eng::backupPathFor(path);

  const unsigned mode = data[0];
  const bool hasSave = (mode & 1) != 0;
  const bool hasBackup = (mode & 2) != 0;
  const Fault& fault = kFaults[(mode >> 2) % kFaultCount];
  const size_t split = std::min<size_t>(size - 3, static_cast<size_t>(data[1] << 8 | data[2]));
  const std::string saveBytes(reinterpret_cast<const char*>(data) + 3, split);
  const std::string backupBytes(reinterpret_cast<const char*>(data) + 3 + split, size - 3 - split);
  if (hasSave) FUZZ_CHECK(fuzz::writeFile(path, saveBytes), "cannot write the input");
  if (hasBackup) FUZZ_CHECK(fuzz::writeFile(backupPath, backupBytes), "cannot write the input");

  FaultyFileOps ops;
  if (fault.error != 0) ops.failOn(fault.op, fault.nth, fault.error, fault.repeat);
  eng::SavedStore store;
  store.setInt("LeftOver", 1);
  const eng::StoreLoadResult r = eng::loadStoreFile(path, store, &ops);

  // Nothing on disk is lost: each copy's bytes are still in some file of the folder.
  const std::multiset<std::string> after = contentsIn(scratch.path());
  if (hasSave) FUZZ_CHECK(after.count(saveBytes) > 0, "the save's bytes are gone");
  if (hasBackup) FUZZ_CHECK(after.count(backupBytes) > 0, "the backup's bytes are gone");
  for (const std::string& moved : r.movedAside) {
    FUZZ_CHECK(fuzz::exists(moved), "reported as moved aside but missing: " + moved);
  }
  FUZZ_CHECK(!store.has("LeftOver"), "the store was not replaced");

  if (r.freshStart) {
    FUZZ_CHECK(store.size() == 0 && r.loadedFrom.empty(), "a fresh start that loaded something");
  } else {
    FUZZ_CHECK(r.loadedFrom == path || r.loadedFrom == backupPath, "loaded from " + r.loadedFrom);
    // What loaded is exactly what that copy's bytes say.
    eng::SavedStore expect;
    const std::string& bytes = r.loadedFrom == path ? saveBytes : backupBytes;
    const eng::ParsedSave parsed = eng::parseSaveFile(bytes, expect);
    FUZZ_CHECK(parsed.ok && parsed.generation == r.generation, "loaded a copy that does not parse");
    FUZZ_CHECK(expect.toJson() == store.toJson(), "loaded store differs from its copy");
    FUZZ_CHECK(fuzz::readFile(r.loadedFrom) == bytes, "the copy loaded was altered");
  }
  // Only a bad copy earns a message, and only one line.
  FUZZ_CHECK(r.playerMessage.find('\n') == std::string::npos, "message of several lines");
  if (r.playerMessage.empty()) FUZZ_CHECK(r.movedAside.empty(), "moved aside without a word");

  // What loaded can be written and loads back the same, and the writer leaves no strays.
  if (store.size() == 0) return 0;
  testsupport::NoWaitFileOps fast;  // without waiting for the disk, each input takes microseconds
  {
    eng::StoreWriter writer(path, eng::StoreWriter::Mode::Synchronous);
    writer.setFileOps(&fast);
    writer.submit(store);
    FUZZ_CHECK(!writer.lastWriteFailed(), "a loaded store could not be written");
  }
  for (const std::string& name : namesIn(scratch.path())) {
    FUZZ_CHECK(name.find(".tmp-") == std::string::npos, "temporary left: " + name);
  }
  eng::SavedStore reloaded;
  const eng::StoreLoadResult again = eng::loadStoreFile(path, reloaded, &fast);
  FUZZ_CHECK(again.playerMessage.empty(), "written save reloads with: " + again.playerMessage);
  FUZZ_CHECK(reloaded.toJson() == store.toJson(), "written save reloads different");
  FUZZ_CHECK(again.generation > r.generation || r.generation == UINT64_MAX, "the written save is not newer");
  FUZZ_CHECK(again.loadedFrom == path, "the written save is not the one loaded");
  return 0;
}
