// The save store as a frame sees it: one save, one booked run, and a save that
// meets another process's write lock (it must come back after the short wait,
// not stall the frame).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "game/run/run_booking.h"
#include "game/run/run_names.h"

namespace {

struct Folder {
  std::filesystem::path dir;
  explicit Folder(const char* name)
      : dir(std::filesystem::temp_directory_path() /
            ("quiver_bench_" + std::to_string(getpid()) + "_" + name)) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    qv::Log::setEcho(false);
  }
  ~Folder() { std::filesystem::remove_all(dir); }
  std::string db() const { return (dir / "save.db").string(); }
};

void BM_SaveOneKey(benchmark::State& state) {
  Folder f("save");
  qv::SaveStore s(f.db());
  int v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.saveInt(key::playnum, ++v));
}
BENCHMARK(BM_SaveOneKey)->Unit(benchmark::kMillisecond);

void BM_BookOneRun(benchmark::State& state) {
  Folder f("book");
  qv::SaveStore s(f.db());
  RunValues run;
  run.playTime = 40;
  run.kamikaihiNum = 2;
  run.score = 55;
  run.gameOver = true;
  for (auto _ : state) benchmark::DoNotOptimize(bookRun(s, run));
}
BENCHMARK(BM_BookOneRun)->Unit(benchmark::kMillisecond);

void BM_SaveUnderAnotherWritersLock(benchmark::State& state) {
  Folder f("locked");
  { qv::SaveStore(f.db()).saveInt(key::playnum, 1); }
  sqlite3* holder = nullptr;
  sqlite3_open(f.db().c_str(), &holder);
  sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  {
    qv::SaveStore::Options o;
    o.closeTimeoutMs = 0;  // the holder never lets go here
    qv::SaveStore s(f.db(), o);
    for (auto _ : state) benchmark::DoNotOptimize(s.saveInt(key::playnum, 2));
    state.counters["waiting"] = static_cast<double>(s.pending());
  }
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
}
BENCHMARK(BM_SaveUnderAnotherWritersLock)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
