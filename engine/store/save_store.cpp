#include "engine/store/save_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace qv {
namespace {

// Values are kept as text with their type beside them: a float saved as "3.5"
// never reads back as an int, and the file stays inspectable with sqlite3.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS save_values ("
    " key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL)";

struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Statement() { sqlite3_finalize(s); }
};

}  // namespace

SaveStore::SaveStore(const std::string& path) : path_(path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
  if (openAt(path) && healthy()) {
    persistent_ = true;
    return;
  }
  close();
  if (lastError_ == SQLITE_BUSY || lastError_ == SQLITE_LOCKED) {
    // Another process holds the file: it is not damaged, so leave it alone.
    Log::write("save store at " + path + " is in use by another process; records are kept in memory only");
    openAt(":memory:");
    healthy();
    return;
  }
  if (fs::exists(path, ec)) {
    // Keep the damaged file for inspection rather than deleting someone's records.
    movedAside_ = path + ".corrupt";
    for (int i = 1; fs::exists(movedAside_, ec); ++i) movedAside_ = path + ".corrupt" + std::to_string(i);
    fs::rename(path, movedAside_, ec);
    fs::remove(path + "-wal", ec);
    fs::remove(path + "-shm", ec);
    Log::write("save store damaged, moved aside to " + movedAside_ + "; starting from defaults");
  }
  if (openAt(path) && healthy()) {
    persistent_ = true;
    return;
  }
  close();
  Log::write("save store cannot be opened at " + path + "; records are kept in memory only");
  openAt(":memory:");
  healthy();
}

SaveStore::~SaveStore() { close(); }

void SaveStore::close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool SaveStore::openAt(const std::string& path) {
  lastError_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (lastError_ != SQLITE_OK) return false;
  sqlite3_busy_timeout(db_, 2000);
  return true;
}

bool SaveStore::healthy() {
  // quick_check and the schema both fail on SQLITE_CORRUPT / SQLITE_NOTADB files.
  {
    Statement check(db_, "PRAGMA quick_check");
    if (!check.s) {
      lastError_ = sqlite3_errcode(db_);
      return false;
    }
    if (const int rc = sqlite3_step(check.s); rc != SQLITE_ROW) {
      lastError_ = rc;
      return false;
    }
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
    if (!verdict || std::string(verdict) != "ok") return false;
  }  // finished before the journal mode may change
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema}) {
    lastError_ = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (lastError_ != SQLITE_OK) return false;
  }
  return true;
}

bool SaveStore::put(const std::string& key, const std::string& type, const std::string& value) {
  Statement st(db_, "INSERT INTO save_values(key, type, value) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
  if (!st.s) return false;
  sqlite3_bind_text(st.s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.s, 2, type.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.s, 3, value.c_str(), -1, SQLITE_TRANSIENT);
  // A single statement is its own transaction: committed when it returns.
  if (sqlite3_step(st.s) != SQLITE_DONE) {
    Log::write("save failed for " + key + ": " + sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

std::optional<std::string> SaveStore::get(const std::string& key, const std::string& type) const {
  Statement st(db_, "SELECT value FROM save_values WHERE key = ?1 AND type = ?2");
  if (!st.s) return std::nullopt;
  sqlite3_bind_text(st.s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.s, 2, type.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st.s) != SQLITE_ROW) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
  return text ? std::optional<std::string>(text) : std::nullopt;
}

std::optional<std::string> SaveStore::loadString(const std::string& key) const { return get(key, "string"); }

bool SaveStore::saveString(const std::string& key, const std::string& v) { return put(key, "string", v); }

bool SaveStore::remove(const std::string& key) {
  Statement st(db_, "DELETE FROM save_values WHERE key = ?1");
  if (!st.s) return false;
  sqlite3_bind_text(st.s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st.s) != SQLITE_DONE) {
    Log::write("remove failed for " + key + ": " + sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

bool SaveStore::hasKey(const std::string& key) const {
  Statement st(db_, "SELECT 1 FROM save_values WHERE key = ?1");
  if (!st.s) return false;
  sqlite3_bind_text(st.s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  return sqlite3_step(st.s) == SQLITE_ROW;
}

std::optional<int> SaveStore::loadInt(const std::string& key) const {
  auto v = get(key, "int");
  if (!v) return std::nullopt;
  return static_cast<int>(std::strtol(v->c_str(), nullptr, 10));
}

std::optional<float> SaveStore::loadFloat(const std::string& key) const {
  auto v = get(key, "float");
  if (!v) return std::nullopt;
  return std::strtof(v->c_str(), nullptr);
}

std::optional<std::vector<bool>> SaveStore::loadBoolArray(const std::string& key) const {
  auto v = get(key, "bools");
  if (!v) return std::nullopt;
  std::vector<bool> out;
  out.reserve(v->size());
  for (char ch : *v) out.push_back(ch == '1');
  return out;
}

bool SaveStore::saveInt(const std::string& key, int v) { return put(key, "int", std::to_string(v)); }

bool SaveStore::saveFloat(const std::string& key, float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // round-trips a float exactly
  return put(key, "float", buf);
}

bool SaveStore::saveBoolArray(const std::string& key, const std::vector<bool>& v) {
  std::string s;
  s.reserve(v.size());
  for (bool b : v) s.push_back(b ? '1' : '0');
  return put(key, "bools", s);
}

}  // namespace qv
