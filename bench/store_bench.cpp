// Figures for the saved store: the main thread's share of a submit, and the writer thread's work.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/store/saved_store.h"
#include "engine/store/store_file.h"
#include "engine/store/store_format.h"

namespace {

// The game's store after some play: three families of 200 best scores plus the other keys,
// padded to 650.
eng::SavedStore gameSizedStore() {
  eng::SavedStore s;
  for (const char* family : {"LevelHSEasy", "LevelHSNormal", "LevelHSHard"}) {
    for (int n = 0; n < 200; ++n)
      s.setInt(std::string(family) + std::to_string(n), n < 45 ? 1000 + n * 37 : 0);
  }
  s.setString("Version", "1.0");
  s.setString("Difficulty", "Normal");
  s.setString("Scene", "LevelSelect");
  for (const char* key :
       {"HighScoreEasy", "HighScoreNormal", "HighScoreHard", "SelectedLevel", "UnlockedLevel", "Music",
        "Sounds", "Language", "Score", "PRIVACY", "REVIEW", "isCrossPromoInstalled"}) {
    s.setInt(key, 1);
  }
  for (int n = 0; s.size() < 650; ++n) s.setInt("Extra" + std::to_string(n), n);
  return s;
}

struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    char tmpl[] = "/tmp/store-bench-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// What the frame pays: copying the store and handing it to the writer thread, while that thread
// keeps writing to disk. Budget: 50 us for 650 keys.
void BM_SubmitMainThreadShare(benchmark::State& state) {
  ScratchFolder folder;
  eng::SavedStore store = gameSizedStore();
  eng::StoreWriter writer(folder.path + "/save.json");
  // The first submits size the writer's buffers; frames after them allocate nothing.
  for (int i = 0; i < 3; ++i) writer.submit(store);
  double worstUs = 0;
  int64_t overBudget = 0;
  int32_t score = 0;
  for (auto _ : state) {
    store.setInt("Score", ++score);
    const auto t0 = std::chrono::steady_clock::now();
    writer.submit(store);
    const auto t1 = std::chrono::steady_clock::now();
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    worstUs = std::max(worstUs, us);
    overBudget += us > 50.0;
    store.clearDirty();
  }
  writer.finish();
  state.counters["keys"] = static_cast<double>(store.size());
  state.counters["worst_us"] = worstUs;
  state.counters["over_50us"] = static_cast<double>(overBudget);
}
BENCHMARK(BM_SubmitMainThreadShare)->Unit(benchmark::kMicrosecond);

void BM_SnapshotOnly(benchmark::State& state) {
  const eng::SavedStore store = gameSizedStore();
  eng::StoreSnapshot snap;
  store.snapshotInto(snap);
  // The same clock around the copy alone: worst cases here are the machine's, not the writer's.
  double worstUs = 0;
  int64_t overBudget = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    store.snapshotInto(snap);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(snap);
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    worstUs = std::max(worstUs, us);
    overBudget += us > 50.0;
  }
  state.counters["worst_us"] = worstUs;
  state.counters["over_50us"] = static_cast<double>(overBudget);
}
BENCHMARK(BM_SnapshotOnly)->Unit(benchmark::kMicrosecond);

// The writer thread's share before it touches the disk: JSON body and CRC.
void BM_SerialiseOnWriterThread(benchmark::State& state) {
  const eng::SavedStore store = gameSizedStore();
  eng::StoreSnapshot snap;
  store.snapshotInto(snap);
  std::string body;
  for (auto _ : state) {
    body.clear();
    eng::appendStoreJson(body, snap);
    benchmark::DoNotOptimize(eng::crc32(body.data(), body.size()));
  }
  state.counters["bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_SerialiseOnWriterThread)->Unit(benchmark::kMicrosecond);

// One whole durable write as the browser build does it, on the calling thread.
void BM_SynchronousWrite(benchmark::State& state) {
  ScratchFolder folder;
  eng::SavedStore store = gameSizedStore();
  eng::StoreWriter writer(folder.path + "/save.json", eng::StoreWriter::Mode::Synchronous);
  int32_t score = 0;
  for (auto _ : state) {
    store.setInt("Score", ++score);
    writer.submit(store);
  }
}
BENCHMARK(BM_SynchronousWrite)->Unit(benchmark::kMillisecond)->Iterations(100);

// Start-up: reading and checking the save and its backup.
void BM_LoadSaveAndBackup(benchmark::State& state) {
  ScratchFolder folder;
  const std::string path = folder.path + "/save.json";
  eng::SavedStore store = gameSizedStore();
  {
    eng::StoreWriter writer(path, eng::StoreWriter::Mode::Synchronous);
    writer.submit(store);
    store.setInt("Score", 2);
    writer.submit(store);
  }
  eng::SavedStore loaded;
  for (auto _ : state) {
    benchmark::DoNotOptimize(eng::loadStoreFile(path, loaded));
  }
}
BENCHMARK(BM_LoadSaveAndBackup)->Unit(benchmark::kMicrosecond);

}  // namespace
