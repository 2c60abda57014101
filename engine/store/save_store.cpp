// The device save store, in this order: opening (with the fall-backs to a
// read-only copy or memory and the health check), writes and transactions,
// flush, then the typed loads and saves.
#include "engine/store/save_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

#include "engine/core/log.h"
#include "engine/store/file_sync.h"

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

SaveStore::SaveStore(const std::string& path) : SaveStore(path, Options{}) {}

SaveStore::SaveStore(const std::string& path, Options options) : path_(path), options_(options) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
  if (openAt(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
    // Two copies starting together both check the file and switch it to WAL;
    // the frame-sized wait would send the later one to memory for good.
    // SQLite skips its busy handler where waiting could deadlock (a journal-mode
    // switch meeting another reader), so a busy answer is tried again too.
    setWait(options_.closeTimeoutMs);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.closeTimeoutMs);
    bool ok = healthy();
    while (!ok && (lastError_ == SQLITE_BUSY || lastError_ == SQLITE_LOCKED) &&
           std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ok = healthy();
    }
    setWait(options_.busyTimeoutMs);
    if (ok) {
      persistent_ = true;
      return;
    }
  }
  close();
  const std::string why = lastMessage_;
  if (lastError_ == SQLITE_BUSY || lastError_ == SQLITE_LOCKED) {
    // Another process holds the file: it is not damaged, so leave it alone.
    startInMemory("save store at " + path + " is in use by another process (" + why +
                  "); records are kept in memory only");
    return;
  }
  if (lastError_ != SQLITE_CORRUPT && lastError_ != SQLITE_NOTADB) {
    // Permissions, a read-only folder, a full disk: the file is sound, so it
    // stays where it is, and what it holds stays in play for this session.
    startInMemory("save store at " + path + " cannot be used (" + why +
                  "); the file is left as it is and this session's records are kept in memory only");
    copyReadable();
    return;
  }
  // Keep the damaged file for inspection rather than deleting someone's records.
  std::string aside = path + ".corrupt";
  for (int i = 1; fs::exists(aside, ec); ++i) aside = path + ".corrupt" + std::to_string(i);
  fs::rename(path, aside, ec);
  if (ec) {
    startInMemory("save store at " + path + " is damaged (" + why + ") and cannot be moved aside (" +
                  ec.message() + "); records are kept in memory only");
    return;
  }
  movedAside_ = aside;
  fs::remove(path + "-wal", ec);
  fs::remove(path + "-shm", ec);
  Log::write("save store damaged (" + why + "), moved aside to " + movedAside_ + "; starting from defaults");
  if (openAt(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) && healthy()) {
    persistent_ = true;
    return;
  }
  close();
  startInMemory("save store cannot be opened at " + path + " (" + lastMessage_ +
                "); records are kept in memory only");
}

SaveStore::~SaveStore() {
  if (!flush(options_.closeTimeoutMs)) {
    Log::write("save store: " + std::to_string(pending_.size()) +
               " saves not written, another process still holds " + path_);
  }
  close();
}

void SaveStore::close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void SaveStore::setWait(int ms) {
  if (db_) sqlite3_busy_timeout(db_, ms);
}

bool SaveStore::openAt(const std::string& path, int flags) {
  lastError_ = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (lastError_ != SQLITE_OK) {
    lastMessage_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(lastError_);
    return false;
  }
  setWait(options_.busyTimeoutMs);
  return true;
}

void SaveStore::startInMemory(const std::string& why) {
  Log::write(why);
  openAt(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  healthy();
}

void SaveStore::copyReadable() {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path_, ec)) return;
  // A read-only copy of a sound file; "immutable" reads it even where no lock
  // or journal file can be made (a read-only folder).
  std::string uri = "file:";
  for (unsigned char ch : path_) {
    if (std::isalnum(ch) || (ch != 0 && std::strchr("/-_.~", ch))) {
      uri.push_back(static_cast<char>(ch));
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", ch);
      uri += buf;
    }
  }
  for (const std::string& u : {uri + "?mode=ro", uri + "?mode=ro&immutable=1"}) {
    sqlite3* src = nullptr;
    const bool opened =
        sqlite3_open_v2(u.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    bool copied = false;
    if (opened) {
      Statement rows(src, "SELECT key, type, value FROM save_values");
      if (rows.s) {
        int rc;
        while ((rc = sqlite3_step(rows.s)) == SQLITE_ROW) {
          auto text = [&](int i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(rows.s, i));
            return std::string(t ? t : "");
          };
          write(text(0), text(1), text(2));
        }
        copied = rc == SQLITE_DONE;
      }
    }
    sqlite3_close(src);
    if (copied) {
      Log::write("save store: the records of " + path_ + " are in play, but nothing new is saved to it");
      return;
    }
  }
}

bool SaveStore::healthy() {
  // quick_check and the schema both fail on SQLITE_CORRUPT / SQLITE_NOTADB files.
  {
    Statement check(db_, "PRAGMA quick_check");
    if (!check.s) {
      lastError_ = sqlite3_extended_errcode(db_) & 0xff;
      lastMessage_ = sqlite3_errmsg(db_);
      return false;
    }
    if (const int rc = sqlite3_step(check.s); rc != SQLITE_ROW) {
      lastError_ = rc & 0xff;
      lastMessage_ = sqlite3_errmsg(db_);
      return false;
    }
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
    if (!verdict || std::string(verdict) != "ok") {
      lastError_ = SQLITE_CORRUPT;
      lastMessage_ = std::string("integrity check: ") + (verdict ? verdict : "no answer");
      return false;
    }
  }  // finished before the journal mode may change
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema}) {
    lastError_ = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) & 0xff;
    if (lastError_ != SQLITE_OK) {
      lastMessage_ = sqlite3_errmsg(db_);
      return false;
    }
  }
  // journal_mode answers with the mode it got rather than failing: a file that
  // cannot have its journal beside it is not writable in the way saves need.
  {
    Statement mode(db_, "PRAGMA journal_mode");
    if (mode.s && sqlite3_step(mode.s) == SQLITE_ROW) {
      const auto* m = reinterpret_cast<const char*>(sqlite3_column_text(mode.s, 0));
      const char* file = sqlite3_db_filename(db_, "main");
      if (file && *file && (!m || std::string(m) != "wal")) {  // in memory there is no file
        lastError_ = SQLITE_READONLY;
        lastMessage_ = std::string("journal mode is ") + (m ? m : "unknown") + ", not wal";
        return false;
      }
    }
  }
  if (sqlite3_db_readonly(db_, "main") == 1) {
    lastError_ = SQLITE_READONLY;
    lastMessage_ = "the file is read-only";
    return false;
  }
  return true;
}

bool SaveStore::write(const std::string& key, const std::string& type, const std::string& value) {
  Statement st(db_,
               "INSERT INTO save_values(key, type, value) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
  if (!st.s) {
    Log::write("save failed for " + key + ": " + sqlite3_errmsg(db_));
    return false;
  }
  sqlite3_bind_text(st.s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.s, 2, type.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.s, 3, value.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st.s) != SQLITE_DONE) {
    Log::write("save failed for " + key + ": " + sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

bool SaveStore::put(const std::string& key, const std::string& type, const std::string& value) {
  if (inTransaction_) {
    if (write(key, type, value)) return true;
    failed_ = true;
    return false;
  }
  const size_t before = pending_.size();
  const bool done = update([key, type, value](SaveStore& s) { s.put(key, type, value); });
  if (!done && pending_.size() > before) waitingValues_[key] = {type, value};  // reads see it meanwhile
  return done;
}

SaveStore::Outcome SaveStore::runTransaction(const Update& u) {
  // IMMEDIATE takes the write lock before the first load, so what the body
  // reads cannot change under it in another process.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) & 0xff;
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return Outcome::Busy;
  if (rc != SQLITE_OK) {
    Log::write(std::string("save failed: cannot start a transaction: ") + sqlite3_errmsg(db_));
    return Outcome::Failed;
  }
  inTransaction_ = true;
  failed_ = false;
  u(*this);
  inTransaction_ = false;
  if (!failed_) {
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) & 0xff;
    if (rc == SQLITE_OK) {
      persistWrittenFiles();
      return Outcome::Done;
    }
    Log::write(std::string("save failed: cannot commit: ") + sqlite3_errmsg(db_));
  }
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc == SQLITE_BUSY ? Outcome::Busy : Outcome::Failed;
}

bool SaveStore::update(const Update& u) {
  if (inTransaction_) {  // part of the transaction already running
    u(*this);
    return !failed_;
  }
  // Waiting saves go first, so the order of saves is kept.
  if (flush()) {
    const Outcome o = runTransaction(u);
    if (o != Outcome::Busy) return o == Outcome::Done;
  }
  if (pending_.empty())
    Log::write("save store busy (another process is writing " + path_ + "); saving later");
  pending_.push_back(u);
  return false;
}

bool SaveStore::flush(int timeoutMs) {
  if (pending_.empty()) return true;
  if (timeoutMs >= 0) setWait(timeoutMs);
  size_t done = 0;
  while (done < pending_.size() && runTransaction(pending_[done]) != Outcome::Busy)
    ++done;  // a failure is logged and dropped
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
  if (timeoutMs >= 0) setWait(options_.busyTimeoutMs);
  if (!pending_.empty()) return false;
  waitingValues_.clear();
  Log::write("save store: the waiting saves are written");
  return true;
}

std::optional<std::string> SaveStore::get(const std::string& key, const std::string& type) const {
  if (!inTransaction_) {
    if (auto it = waitingValues_.find(key); it != waitingValues_.end()) {
      return it->second.type == type ? std::optional<std::string>(it->second.value) : std::nullopt;
    }
  }
  Statement st(db_, "SELECT value FROM save_values WHERE key = ?1 AND type = ?2");
  if (!st.s) return std::nullopt;
  sqlite3_bind_text(st.s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.s, 2, type.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st.s) != SQLITE_ROW) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
  // The whole value, zero bytes included: cut at the first one, a damaged value could read as sound.
  return text ? std::optional<std::string>(
                    std::string(text, static_cast<size_t>(sqlite3_column_bytes(st.s, 0))))
              : std::nullopt;
}

std::optional<std::string> SaveStore::loadString(const std::string& key) const { return get(key, "string"); }

bool SaveStore::saveString(const std::string& key, const std::string& v) { return put(key, "string", v); }

bool SaveStore::drop(const std::string& key) {
  Statement st(db_, "DELETE FROM save_values WHERE key = ?1");
  if (!st.s) return false;
  sqlite3_bind_text(st.s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st.s) != SQLITE_DONE) {
    Log::write("remove failed for " + key + ": " + sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

bool SaveStore::remove(const std::string& key) {
  // The same road as a save, so a removal keeps its place among waiting saves.
  if (inTransaction_) {
    if (drop(key)) return true;
    failed_ = true;
    return false;
  }
  const size_t before = pending_.size();
  const bool done = update([key](SaveStore& s) { s.remove(key); });
  if (!done && pending_.size() > before) waitingValues_[key] = {"", ""};  // reads see it gone meanwhile
  return done;
}

bool SaveStore::hasKey(const std::string& key) const {
  if (!inTransaction_) {
    // A waiting removal has no type.
    if (auto it = waitingValues_.find(key); it != waitingValues_.end()) return !it->second.type.empty();
  }
  Statement st(db_, "SELECT 1 FROM save_values WHERE key = ?1");
  if (!st.s) return false;
  sqlite3_bind_text(st.s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  return sqlite3_step(st.s) == SQLITE_ROW;
}

std::optional<int> SaveStore::loadInt(const std::string& key) const {
  auto v = get(key, "int");
  if (!v) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(v->c_str(), &end, 10);
  if (v->empty() || *end != '\0' || errno == ERANGE || n < std::numeric_limits<int>::min() ||
      n > std::numeric_limits<int>::max())
    return damaged(key, "int", *v);
  return static_cast<int>(n);
}

std::optional<float> SaveStore::loadFloat(const std::string& key) const {
  auto v = get(key, "float");
  if (!v) return std::nullopt;
  char* end = nullptr;
  const float f = std::strtof(v->c_str(), &end);
  if (v->empty() || *end != '\0' || !std::isfinite(f)) return damaged(key, "float", *v);
  return f;
}

std::optional<std::vector<bool>> SaveStore::loadBoolArray(const std::string& key) const {
  auto v = get(key, "bools");
  if (!v) return std::nullopt;
  std::vector<bool> out;
  out.reserve(v->size());
  for (char ch : *v) {
    if (ch != '0' && ch != '1') return damaged(key, "bools", *v);
    out.push_back(ch == '1');
  }
  return out;
}

std::nullopt_t SaveStore::damaged(const std::string& key, const char* type, const std::string& value) const {
  // The row stays as it is (a later save replaces it); the game reads the key as never saved.
  // Neither key nor value is echoed: both are whatever the file holds.
  Log::write(std::string("save store: a key holds a damaged ") + type + " (" + std::to_string(value.size()) +
             " bytes); it reads as not saved");
  return std::nullopt;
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
