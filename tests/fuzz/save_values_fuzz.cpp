// The save store's typed reads from a hostile file: the input is a set of rows
// written straight into the store's table (any key, any type tag, any value
// bytes), then the store opens the file and every key is read as every type.
// A read gives a sound value or none; nothing crashes and no value is lost.
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Row {
  std::string key, type, value;
};

// Rows are separated by 0x1e, fields by 0x1f; a missing field is empty.
std::vector<Row> rowsOf(const std::string& text) {
  std::vector<Row> rows;
  size_t start = 0;
  while (start <= text.size() && rows.size() < 64) {
    size_t end = text.find('\x1e', start);
    if (end == std::string::npos) end = text.size();
    const std::string rec = text.substr(start, end - start);
    Row r;
    std::string* field[] = {&r.key, &r.type, &r.value};
    size_t f = 0, from = 0;
    for (; f < 3; ++f) {
      const size_t to = rec.find('\x1f', from);
      *field[f] = rec.substr(from, to == std::string::npos ? std::string::npos : to - from);
      if (to == std::string::npos) break;
      from = to + 1;
    }
    rows.push_back(std::move(r));
    start = end + 1;
  }
  return rows;
}

std::string scratchPath() {
  // Memory-backed when the machine has it: the store syncs every save, and a
  // disk would make each run cost milliseconds.
  std::error_code ec;
  const std::filesystem::path dir =
      std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
  static const std::string p = (dir / ("quiver-fuzz-save-" + std::to_string(getpid()) + ".db")).string();
  return p;
}

void removeFiles(const std::string& p) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((p + suffix).c_str());
}

bool writeRows(const std::string& path, const std::vector<Row>& rows) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return sqlite3_close(db), false;
  sqlite3_exec(db,
               "CREATE TABLE IF NOT EXISTS save_values (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,"
               " value TEXT NOT NULL)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO save_values VALUES (?1, ?2, ?3)", -1, &st, nullptr);
  for (const Row& r : rows) {
    sqlite3_bind_text(st, 1, r.key.data(), static_cast<int>(r.key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, r.type.data(), static_cast<int>(r.type.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, r.value.data(), static_cast<int>(r.value.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::Log::setEcho(false);
  const std::vector<Row> rows = rowsOf(fuzz::bytes(data, size));
  const std::string path = scratchPath();
  removeFiles(path);
  if (!writeRows(path, rows)) return 0;
  {
    qv::SaveStore store(path);
    // A later row with the same key replaced an earlier one in the file.
    std::map<std::string, std::string> stored;
    // The game's keys are its own constants, never holding a zero byte; the
    // store looks keys up as C strings.
    for (const Row& r : rows)
      if (r.key.find('\0') == std::string::npos) stored[r.key] = r.value;
    for (const auto& [key, value] : stored) {
      (void)store.hasKey(key);
      if (auto v = store.loadFloat(key)) FUZZ_CHECK(std::isfinite(*v), "float " + value);
      (void)store.loadInt(key);
      if (auto v = store.loadBoolArray(key)) FUZZ_CHECK(v->size() == value.size(), "bools " + value);
      (void)store.loadString(key);
    }
    // A save over a hostile row replaces it; nothing else is touched.
    if (!stored.empty()) {
      const std::string& key = stored.begin()->first;
      FUZZ_CHECK(store.saveInt(key, 7), "save over a hostile row");
      FUZZ_CHECK(store.loadInt(key) == 7, "read back");
    }
  }
  removeFiles(path);
  qv::Log::clear();  // the kept lines would read as a leak to the fuzzer
  return 0;
}
