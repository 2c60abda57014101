// Storage on one SQLite file: WAL so readers never wait for the writer,
// synchronous=FULL so a commit survives a crash or power loss, and one
// connection per worker so requests run side by side.
#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

#include "server/account_names.h"
#include "server/connection_pool.h"
#include "server/schema_version.h"
#include "server/sql_queries.h"
#include "server/sql_schema.h"
#include "server/storage.h"
#include "server/storage_backends.h"

namespace qserver {
namespace {

// One connection with its statement cache. It owns raw pointers, so it lives behind a unique_ptr:
// a copy would finalise and close everything twice.
struct Db {
  sqlite3* h = nullptr;
  // Statements prepared once on this connection, by their text.
  std::unordered_map<std::string, sqlite3_stmt*> prepared;
  // Statements go before the handle: sqlite3_close_v2 would otherwise leave the connection
  // half-alive until the last of them is finalised. A null handle is a harmless no-op.
  ~Db() {
    for (auto& [text, s] : prepared) sqlite3_finalize(s);
    sqlite3_close_v2(h);
  }
};

// sqlite3_errmsg describes the latest call on the handle, so call this before anything else runs
// on the connection.
[[noreturn]] void fail(sqlite3* h, const std::string& what) {
  throw StorageError(what + ": " + (h ? sqlite3_errmsg(h) : "no connection"));
}

// One use of a statement. Given a raw handle it prepares and finalises its own; given a Db it
// borrows the cached one, so two live Stmts with the same text on one connection would disturb
// each other. Declare it after the borrowed connection, so that it is reset before the connection
// goes back.
class Stmt {
 public:
  /// A statement used once (the schema's).
  Stmt(sqlite3* h, const char* sql) : h_(h) {
    if (sqlite3_prepare_v2(h, sql, -1, &s_, nullptr) != SQLITE_OK) fail(h, "prepare");
  }
  /// A statement the connection keeps prepared: reset, not finalised, after use.
  /// Its parameters are numbered as in sql_queries.h ($1 or ?1).
  Stmt(Db& db, const std::string& text) : h_(db.h), kept_(true) {
    const std::string sql = sql::sqliteText(text.c_str());
    auto [it, fresh] = db.prepared.try_emplace(sql, nullptr);
    // A new text enters the map as null and is prepared in place; a known one skips the prepare.
    // On failure the null entry must go, or the next use would take it for a prepared statement.
    if (fresh && sqlite3_prepare_v3(db.h, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &it->second, nullptr) !=
                     SQLITE_OK) {
      db.prepared.erase(it);
      fail(db.h, "prepare");
    }
    s_ = it->second;
  }
  ~Stmt() {
    if (!kept_) {
      sqlite3_finalize(s_);
      return;
    }
    // Reset ends the read a half-stepped statement holds open and readies it for its next user. It
    // keeps the bound values, so these are cleared separately.
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  Stmt& text(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary may be passed, as
    // keepReplay does with the hash.
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& integer(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Stmt& real(int i, double v) {
    sqlite3_bind_double(s_, i, v);
    return *this;
  }
  /// True while a row is ready.
  bool step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(h_, "step");
  }
  /// Runs a statement that returns no rows; the result code for constraint checks.
  int run() {
    const int rc = sqlite3_step(s_);
    // The low byte is the primary code: a unique clash may come as 2067, and 2067 & 0xff is 19,
    // SQLITE_CONSTRAINT. Such a result is returned for the caller to judge; anything else but
    // SQLITE_DONE throws, even a ready row, so statements that give rows need step().
    if (rc != SQLITE_DONE && (rc & 0xff) != SQLITE_CONSTRAINT) fail(h_, "step");
    return rc;
  }
  std::string col(int i) {
    // The text is fetched before its byte count, so that the count is of the UTF-8 form. NULL
    // becomes an empty string. Columns count from 0, bound parameters from 1.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, i))) : std::string();
  }
  int64_t colInt(int i) { return sqlite3_column_int64(s_, i); }
  double colReal(int i) { return sqlite3_column_double(s_, i); }

 private:
  sqlite3* h_;
  bool kept_ = false;
  sqlite3_stmt* s_ = nullptr;
};

// Runs every statement in the text, which is what lets a whole schema script go in one call.
// SQLite allocates the message, so it is copied and freed before the throw.
void exec(sqlite3* h, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "exec";
    sqlite3_free(err);
    throw StorageError(msg);
  }
}

/// Commits on leaving scope normally, rolls back when an exception passes.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at the start. A plain BEGIN that reads first and writes later
  // can be refused if another connection wrote in between.
  Transaction(sqlite3* h, bool write) : h_(h) { exec(h_, write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  ~Transaction() {
    // Any exit without commit() lands here, early returns included. It bypasses exec() because a
    // throw from a destructor would end the process.
    if (!done_) sqlite3_exec(h_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void commit() {
    // The flag is set only after COMMIT succeeds, so a failed commit is still rolled back.
    exec(h_, "COMMIT");
    done_ = true;
  }

 private:
  sqlite3* h_;
  bool done_ = false;
};

std::unique_ptr<Db> openDb(const std::string& path) {
  // The Db exists before the open because SQLite usually hands out a handle even on failure; it
  // carries the error message and still has to be closed.
  auto db = std::make_unique<Db>();
  if (sqlite3_open_v2(path.c_str(), &db->h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK)
    fail(db->h, "cannot open " + path);
  sqlite3_busy_timeout(db->h, 5000);
  exec(db->h, "PRAGMA journal_mode=WAL");
  exec(db->h, "PRAGMA synchronous=FULL");
  // Foreign keys are a per-connection setting, so each new connection needs this for the schema's
  // ON DELETE CASCADE to act.
  exec(db->h, "PRAGMA foreign_keys=ON");
  return db;
}

// Expects id, name and password hash in that order; the queries of findUser and sessionUser must
// both select them so.
UserRow readUser(Stmt& s) { return UserRow{s.colInt(0), s.col(1), s.col(2)}; }

/// Gives every account the key of today's name rule (see account_names.h).
void rekeyUsers(sqlite3* h) {
  // All accounts are read before any is changed. The interim key is unique because the id is:
  // account 17 gets the character 2 followed by "17".
  std::vector<std::pair<int64_t, std::string>> accounts;
  for (Stmt s(h, "SELECT id, name FROM users ORDER BY id"); s.step();)
    accounts.emplace_back(s.colInt(0), s.col(1));
  // Old keys go first, so that no new key meets one still standing.
  exec(h, "UPDATE users SET name_key = char(2) || id");
  for (const AccountRekey& r : rekeyAccounts(accounts)) {
    Stmt up(h, "UPDATE users SET name_key = ?2 WHERE id = ?1");
    // run() hands back a key clash instead of throwing, so it is turned into a failure here and
    // the constructor's transaction restores the old keys.
    if (up.integer(1, r.id).text(2, r.key).run() != SQLITE_DONE) fail(h, "re-keying an account");
  }
}

// Writers take writeLock_ first and borrow a connection second, so a queued writer holds none that
// a reader could use. Readers skip the lock.
class SqliteStorage final : public Storage {
 public:
  SqliteStorage(const std::string& path, int connections)
      : pool_(connections, [path] { return openDb(path); }) {
    auto db = pool_.borrow();
    // The write lock is taken before the version is read, so two processes starting on one file
    // migrate in turn and the second finds the work done.
    Transaction tx(db->h, true);
    exec(db->h, sql::kSchemaVersionTable);
    const int version = [&] {
      // Done with before the schema changes: a statement still open would lock the tables.
      Stmt v(db->h, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
      v.step();
      return static_cast<int>(v.colInt(0));
    }();
    refuseNewerSchema(version);  // before any change: the transaction rolls back untouched
    // Each step adds its own row and the highest counts: a database at 1 skips this block, runs
    // the next two and ends with rows 1, 2 and 3. A new file reads as 0 and runs them all.
    if (version < 1) {
      exec(db->h, sql::kSqliteSchemaV1);
      exec(db->h, "INSERT INTO schema_version(version) VALUES (1)");
    }
    if (version < 2) {
      exec(db->h, sql::kSqliteSchemaV2);
      exec(db->h, "INSERT INTO schema_version(version) VALUES (2)");
    }
    if (version < 3) {
      rekeyUsers(db->h);
      exec(db->h, sql::kSqliteSchemaV3);
      exec(db->h, "INSERT INTO schema_version(version) VALUES (3)");
    }
    exec(db->h, sql::kSqliteServing);
    tx.commit();
  }

  void ping() override {
    auto db = pool_.borrow();
    Stmt(*db, "SELECT 1").step();
  }

  bool createUser(const std::string& nameKey, const std::string& name, const std::string& hash) override {
    std::lock_guard writer(writeLock_);
    auto db = pool_.borrow();
    Stmt s(*db,
           "INSERT INTO users(name_key, name, password_hash, created_at)"
           " VALUES (?1, ?2, ?3, CAST(strftime('%s','now') AS INTEGER))");
    // The UNIQUE key decides, with no lookup beforehand, so two sign-ups for one name cannot both
    // succeed.
    return s.text(1, nameKey).text(2, name).text(3, hash).run() == SQLITE_DONE;
  }

  std::optional<UserRow> findUser(const std::string& nameKey) override {
    auto db = pool_.borrow();
    Stmt s(*db, sql::kFindUser);
    if (!s.text(1, nameKey).step()) return std::nullopt;
    return readUser(s);
  }

  void createSession(const std::string& tokenHash, int64_t userId, int64_t expiresAt) override {
    std::lock_guard writer(writeLock_);
    auto db = pool_.borrow();
    Stmt s(*db, sql::kCreateSession);
    if (s.text(1, tokenHash).integer(2, userId).integer(3, expiresAt).run() != SQLITE_DONE)
      fail(db->h, "session");
  }

  std::optional<UserRow> sessionUser(const std::string& tokenHash, int64_t now) override {
    auto db = pool_.borrow();
    Stmt s(*db, sql::kSessionUser);
    if (!s.text(1, tokenHash).integer(2, now).step()) return std::nullopt;
    return readUser(s);
  }

  bool deleteSession(const std::string& tokenHash) override {
    std::lock_guard writer(writeLock_);
    auto db = pool_.borrow();
    Stmt s(*db, sql::kDeleteSession);
    s.text(1, tokenHash).run();
    // Counts the rows of this connection's last change, so it must be read before anything else is
    // run on it.
    return sqlite3_changes(db->h) > 0;
  }

  void deleteExpiredSessions(int64_t now) override {
    std::lock_guard writer(writeLock_);
    auto db = pool_.borrow();
    Stmt s(*db, sql::kDeleteExpiredSessions);
    s.integer(1, now).run();
  }

  std::vector<ScoreRecord> findScores(const ScoreQuery& q) override {
    auto db = pool_.borrow();
    Stmt s(*db, sql::scoreQuery(q));
    // Parameters are numbered as they are bound: with a filter its value is 1 and the limit 2,
    // without one the limit is 1. scoreQuery must number them the same way.
    int n = 0;
    if (q.whereField == ScoreField::Score)
      s.real(++n, q.whereNumber);
    else if (q.whereField)
      s.text(++n, q.whereText);
    s.integer(++n, q.limit);
    std::vector<ScoreRecord> out;
    while (s.step()) out.push_back({s.col(0), s.col(1), s.colReal(2)});
    return out;
  }

  void createScore(const ScoreRecord& r, const std::string& keyHash, int64_t now,
                   const std::string& replay) override {
    std::lock_guard writer(writeLock_);
    auto db = pool_.borrow();
    Transaction tx(db->h, true);
    insertScore(*db, r, keyHash, now, replay);
    tx.commit();
  }

  UpdateResult updateScore(const ScoreRecord& r, const std::string& keyHash, int64_t now,
                           const std::string& replay) override {
    std::lock_guard writer(writeLock_);
    auto db = pool_.borrow();
    Transaction tx(db->h, true);
    // The key check and the update share one write transaction, so the record cannot change
    // between them. Both early returns come before any write.
    Stmt find(*db, "SELECT write_key_hash FROM hiscore WHERE object_id = ?1");
    if (!find.text(1, r.objectId).step()) return UpdateResult::NotFound;
    if (!sameHash(find.col(0), keyHash)) return UpdateResult::WrongKey;
    Stmt up(*db, sql::kUpdateScore);
    up.text(1, r.objectId).text(2, r.name).real(3, r.score).integer(4, now).run();
    if (!replay.empty()) keepReplay(*db, r.objectId, replay);
    boardChanged(*db);
    tx.commit();
    return UpdateResult::Updated;
  }

  std::optional<std::string> findReplay(const std::string& objectId) override {
    auto db = pool_.borrow();
    Stmt s(*db, sql::kFindReplay);
    if (!s.text(1, objectId).step()) return std::nullopt;
    return s.col(0);
  }

  // Runs in the caller's transaction and on its connection, as do insertScore and boardChanged.
  // They must not lock or borrow themselves: the caller already holds writeLock_, which is not
  // recursive.
  static void keepReplay(Db& db, const std::string& objectId, const std::string& replay) {
    Stmt s(db, sql::kKeepReplay);
    if (s.text(1, objectId).text(2, replay).run() != SQLITE_DONE) fail(db.h, "keeping a replay");
    Stmt seen(db, sql::kKeepReplayHash);
    seen.text(1, replayContentHash(replay)).text(2, objectId).run();
  }

  /// Inside a write's transaction: the board's cache everywhere is then stale.
  static void boardChanged(Db& db) { Stmt(db, "UPDATE board_changes SET n = n + 1").run(); }

  bool createScoreOnce(const ScoreRecord& r, const std::string& keyHash, int64_t now,
                       const std::string& replay, const CreateKey& key) override {
    std::lock_guard writer(writeLock_);
    auto db = pool_.borrow();
    Transaction tx(db->h, true);
    Stmt k(*db, sql::kInsertCreateKey);
    // The record goes in first because the key row references its object_id. An id clash throws,
    // while a key already kept gives false.
    insertScore(*db, r, keyHash, now, replay);
    if (k.text(1, key.keyHash).text(2, r.objectId).text(3, key.sealedWriteKey).integer(4, now).run() !=
        SQLITE_DONE)
      return false;  // rolled back: the record goes too
    tx.commit();
    return true;
  }

  std::optional<CreateKeyRow> findCreateKey(const std::string& keyHash) override {
    auto db = pool_.borrow();
    Stmt s(*db, sql::kFindCreateKey);
    if (!s.text(1, keyHash).step()) return std::nullopt;
    return CreateKeyRow{s.col(0), s.col(1)};
  }

  int64_t boardVersion() override {
    auto db = pool_.borrow();
    Stmt s(*db, "SELECT n FROM board_changes");
    return s.step() ? s.colInt(0) : 0;
  }

  static void insertScore(Db& db, const ScoreRecord& r, const std::string& keyHash, int64_t now,
                          const std::string& replay) {
    Stmt s(db, sql::kInsertScore);
    if (s.text(1, r.objectId).text(2, r.name).real(3, r.score).text(4, keyHash).integer(5, now).run() !=
        SQLITE_DONE)
      fail(db.h, "record id clash");
    if (!replay.empty()) keepReplay(db, r.objectId, replay);
    boardChanged(db);
  }

  void createTicket(const std::string& ticketHash, const std::string& owner, int64_t issuedAt) override {
    std::lock_guard writer(writeLock_);
    auto db = pool_.borrow();
    Stmt s(*db, sql::kCreateTicket);
    if (s.text(1, ticketHash).text(2, owner).integer(3, issuedAt).run() != SQLITE_DONE)
      fail(db->h, "ticket clash");
  }

  std::optional<TicketRow> claimTicket(const std::string& ticketHash) override {
    std::lock_guard writer(writeLock_);
    auto db = pool_.borrow();
    Stmt s(*db, sql::kClaimTicket);
    if (!s.text(1, ticketHash).step()) return std::nullopt;
    TicketRow row{s.col(0), s.colInt(1)};
    // The row is copied out, then the statement is stepped to its end, so that an error while
    // finishing throws here; the reset in the destructor would ignore it.
    while (s.step()) {
    }
    return row;
  }

  void releaseTicket(const std::string& ticketHash) override {
    std::lock_guard writer(writeLock_);
    auto db = pool_.borrow();
    Stmt s(*db, sql::kReleaseTicket);
    s.text(1, ticketHash).run();
  }

  void deleteTicketsBefore(int64_t issuedBefore) override {
    std::lock_guard writer(writeLock_);
    auto db = pool_.borrow();
    Stmt s(*db, sql::kDeleteTicketsBefore);
    s.integer(1, issuedBefore).run();
  }

  bool replayKept(const std::string& replayHash) override {
    auto db = pool_.borrow();
    Stmt s(*db, sql::kReplayKept);
    // The presence of a row is the whole answer. The hash must come from replayContentHash, which
    // keepReplay stores by.
    return s.text(1, replayHash).step();
  }

 private:
  ConnectionPool<Db> pool_;
  // SQLite has one writer at a time; queueing here instead of in its busy
  // handler (which sleeps and retries) keeps write latency even under load.
  std::mutex writeLock_;
};

}  // namespace

std::unique_ptr<Storage> openSqliteStorage(const std::string& path, int connections) {
  return std::make_unique<SqliteStorage>(path, connections);
}

}  // namespace qserver
