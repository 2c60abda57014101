// Storage on PostgreSQL through libpq: every statement prepared once per
// connection with its values as parameters (a record's write sent as one
// pipeline), one pooled connection per worker, and a broken connection is
// dropped and reopened.
//
// Sections:
//   connect, Result, Session   a pooled connection, its results, statements with bound values
//   rekeyUsers                 the account-name keys of schema version 3
//   PostgresStorage            the migration at start, then accounts and sessions, records with
//                              their replays and create keys, the board's change count, run tickets
//   PostgresStorage::Buckets   the rate-limit buckets every instance spends from
//   PostgresStorage::Jobs      checked saves kept while they are checked (check_jobs.h)
//   openPostgresStorage        the backend's entry (storage_backends.h)
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "server/account_names.h"
#include "server/check_jobs.h"
#include "server/connection_pool.h"
#include "server/schema_version.h"
#include "server/sql_queries.h"
#include "server/sql_schema.h"
#include "server/storage.h"
#include "server/storage_backends.h"

namespace qserver {
namespace {

struct Conn {
  PGconn* h = nullptr;
  // Statements prepared once on this connection: their text to their name.
  std::unordered_map<std::string, std::string> prepared;
  ~Conn() { PQfinish(h); }
};

std::unique_ptr<Conn> connect(const std::string& url) {
  auto c = std::make_unique<Conn>();
  c->h = PQconnectdb(url.c_str());
  if (PQstatus(c->h) != CONNECTION_OK) {
    // libpq's message never carries the password; the URL is not logged.
    throw StorageError(std::string("PostgreSQL connection failed: ") + PQerrorMessage(c->h));
  }
  return c;
}

class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(const Result&) = delete;
  Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  int rows() const { return PQntuples(r_); }
  std::string at(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), PQgetlength(r_, row, col));
  }
  int64_t intAt(int row, int col) const { return std::stoll(at(row, col)); }
  double realAt(int row, int col) const { return std::stod(at(row, col)); }
  int affected() const {
    const char* n = PQcmdTuples(r_);
    return n && *n ? std::atoi(n) : 0;
  }

 private:
  PGresult* r_;
};

std::string num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

/// One borrowed connection: runs parameterised statements and maps errors.
class Session {
 public:
  explicit Session(ConnectionPool<Conn>& pool) : lease_(pool.borrow()) {}
  ~Session() {
    if (!inTx_) return;
    try {
      run("ROLLBACK", {}, true);
    } catch (const StorageError&) {
      // The connection broke under the rollback: it is dropped, and the transaction with it.
    }
  }

  /// Runs `sql` with text parameters; a unique violation sets `uniqueClash`
  /// instead of throwing when the caller asked for it.
  Result run(const char* sql, const std::vector<std::string>& params, bool quiet = false,
             bool* uniqueClash = nullptr) {
    const std::vector<const char*> values = textValues(params);
    PGresult* r = nullptr;
    auto known = lease_->prepared.find(sql);
    if (known == lease_->prepared.end()) {
      const std::string name = "q" + std::to_string(lease_->prepared.size());
      r = PQprepare(lease_->h, name.c_str(), sql, static_cast<int>(values.size()), nullptr);
      if (PQresultStatus(r) == PGRES_COMMAND_OK) {
        PQclear(r);
        r = nullptr;
        known = lease_->prepared.emplace(sql, name).first;
      }
    }
    if (!r)
      r = PQexecPrepared(lease_->h, known->second.c_str(), static_cast<int>(values.size()), values.data(),
                         nullptr, nullptr, 0);
    const auto status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return Result(r);
    const std::string state = errorState(r), message = PQresultErrorMessage(r);
    PQclear(r);
    if (uniqueClash && state == kUniqueViolation) {
      *uniqueClash = true;
      return Result(nullptr);
    }
    checkConnection(message);
    if (quiet) return Result(nullptr);
    throw StorageError("PostgreSQL: " + message);
  }

  /// One statement of a pipeline.
  struct Step {
    const char* sql;
    std::vector<std::string> params;
  };
  /// Sends every statement at once and then reads every answer: one round
  /// trip. `groups` are closed by syncs, so each group is one transaction
  /// (unless an explicit BEGIN keeps one open), committed before the next
  /// group runs. A failure in the first `checked` groups throws (or sets
  /// `uniqueClash` for a unique violation, when asked); later groups are
  /// best effort. Statements are prepared first, once per connection.
  std::vector<Result> pipeline(const std::vector<std::vector<Step>>& groups, size_t checked = 1,
                               bool* uniqueClash = nullptr) {
    std::vector<std::string> names;
    for (const auto& g : groups)
      for (const Step& st : g) names.push_back(prepared(st.sql, st.params.size()));
    PGconn* h = lease_->h;
    if (!PQenterPipelineMode(h)) {
      checkConnection(PQerrorMessage(h));
      throw StorageError("PostgreSQL: a pipeline could not start");
    }
    bool sent = true;
    size_t i = 0;
    for (const auto& g : groups) {
      for (const Step& st : g) {
        const std::vector<const char*> values = textValues(st.params);
        sent = sent && PQsendQueryPrepared(h, names[i++].c_str(), static_cast<int>(values.size()),
                                           values.data(), nullptr, nullptr, 0);
      }
      sent = sent && PQpipelineSync(h);
    }
    std::vector<Result> out;
    std::string state, message;
    for (size_t gi = 0; sent && gi < groups.size(); ++gi) {
      for (size_t k = 0; k < groups[gi].size(); ++k) {
        PGresult* first = PQgetResult(h);
        for (PGresult* more; first && (more = PQgetResult(h));) PQclear(more);
        const auto status = PQresultStatus(first);
        if (first && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && gi < checked &&
            message.empty()) {
          state = errorState(first);
          message = status == PGRES_PIPELINE_ABORTED ? "pipeline aborted" : PQresultErrorMessage(first);
        }
        sent = sent && first;
        out.emplace_back(first);
      }
      PGresult* sync = PQgetResult(h);
      sent = sent && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
      PQclear(sync);
    }
    if (!sent || !PQexitPipelineMode(h)) {
      // Answers left unread: the connection cannot serve another caller.
      const std::string why = PQerrorMessage(h);
      inTx_ = false;
      lease_.discard();
      throw StorageError("PostgreSQL connection lost: " + why);
    }
    if (message.empty()) return out;
    if (uniqueClash && state == kUniqueViolation) {
      *uniqueClash = true;
      return out;
    }
    checkConnection(message);
    throw StorageError("PostgreSQL: " + message);
  }
  /// Runs fixed statements with no parameters (the schema).
  void script(const char* sql) {
    PGresult* r = PQexec(lease_->h, sql);
    const auto status = PQresultStatus(r);
    const std::string message = PQresultErrorMessage(r);
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw StorageError("PostgreSQL: " + message);
  }
  void begin() {
    run("BEGIN", {});
    inTx_ = true;
  }
  void commit() {
    run("COMMIT", {});
    inTx_ = false;
  }
  /// A transaction a pipeline opened (BEGIN) or closed (COMMIT).
  void opened() { inTx_ = true; }
  void closed() { inTx_ = false; }

 private:
  static constexpr const char* kUniqueViolation = "23505";

  static std::vector<const char*> textValues(const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const auto& p : params) {
      // libpq takes text parameters NUL-terminated: a value holding one would be cut short.
      if (p.find('\0') != std::string::npos) throw std::invalid_argument("a text value holds a NUL");
      values.push_back(p.c_str());
    }
    return values;
  }
  static std::string errorState(const PGresult* r) {
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    return state ? state : "";
  }
  /// A broken connection is dropped (the pool opens another) and said so.
  void checkConnection(const std::string& message) {
    if (PQstatus(lease_->h) == CONNECTION_OK) return;
    inTx_ = false;
    lease_.discard();
    throw StorageError("PostgreSQL connection lost: " + message);
  }
  /// The name of `sql` prepared on this connection, preparing it the first time.
  std::string prepared(const char* sql, size_t params) {
    auto known = lease_->prepared.find(sql);
    if (known != lease_->prepared.end()) return known->second;
    const std::string name = "q" + std::to_string(lease_->prepared.size());
    PGresult* r = PQprepare(lease_->h, name.c_str(), sql, static_cast<int>(params), nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string message = PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) {
      checkConnection(message);
      throw StorageError("PostgreSQL: " + message);
    }
    return lease_->prepared.emplace(sql, name).first->second;
  }

  ConnectionPool<Conn>::Lease lease_;
  bool inTx_ = false;
};

UserRow readUser(const Result& r) { return UserRow{r.intAt(0, 0), r.at(0, 1), r.at(0, 2)}; }

/// Gives every account the key of today's name rule (see account_names.h).
void rekeyUsers(Session& s) {
  std::vector<std::pair<int64_t, std::string>> accounts;
  Result rows = s.run("SELECT id, name FROM users ORDER BY id", {});
  for (int i = 0; i < rows.rows(); ++i) accounts.emplace_back(rows.intAt(i, 0), rows.at(i, 1));
  // Old keys go first, so that no new key meets one still standing.
  s.run("UPDATE users SET name_key = chr(2) || id::text", {});
  for (const AccountRekey& r : rekeyAccounts(accounts))
    s.run("UPDATE users SET name_key = $2 WHERE id = $1", {std::to_string(r.id), r.key});
}

class PostgresStorage final : public Storage {
 public:
  PostgresStorage(const std::string& url, int connections)
      : pool_(connections, [url] { return connect(url); }),
        buckets_(url, std::max(1, connections / 2)),
        jobs_(url, pool_) {
    Session s(pool_);
    s.begin();
    // Several servers may start on one database at once: one migrates, the others wait.
    s.run("SELECT pg_advisory_xact_lock(7317001)", {});
    s.run(sql::kSchemaVersionTable, {});
    Result v = s.run("SELECT COALESCE(MAX(version), 0) FROM schema_version", {});
    const int version = v.intAt(0, 0);
    refuseNewerSchema(version);  // before any change: the transaction rolls back untouched
    if (version < 1) {
      s.script(sql::kPostgresSchemaV1);
      s.run("INSERT INTO schema_version(version) VALUES (1)", {});
    }
    if (version < 2) {
      s.script(sql::kPostgresSchemaV2);
      s.run("INSERT INTO schema_version(version) VALUES (2)", {});
    }
    if (version < 3) {
      rekeyUsers(s);
      s.script(sql::kPostgresSchemaV3);
      s.run("INSERT INTO schema_version(version) VALUES (3)", {});
    }
    s.script(sql::kPostgresServing);
    s.commit();
  }

  void ping() override {
    Session s(pool_);
    s.run("SELECT 1", {});
  }

  bool createUser(const std::string& nameKey, const std::string& name, const std::string& hash) override {
    Session s(pool_);
    bool clash = false;
    s.run(
        "INSERT INTO users(name_key, name, password_hash, created_at)"
        " VALUES ($1, $2, $3, EXTRACT(EPOCH FROM now())::BIGINT)",
        {nameKey, name, hash}, false, &clash);
    return !clash;
  }

  std::optional<UserRow> findUser(const std::string& nameKey) override {
    Session s(pool_);
    Result r = s.run(sql::kFindUser, {nameKey});
    if (r.rows() == 0) return std::nullopt;
    return readUser(r);
  }

  void createSession(const std::string& tokenHash, int64_t userId, int64_t expiresAt) override {
    Session s(pool_);
    s.run(sql::kCreateSession, {tokenHash, std::to_string(userId), std::to_string(expiresAt)});
  }

  std::optional<UserRow> sessionUser(const std::string& tokenHash, int64_t now) override {
    Session s(pool_);
    Result r = s.run(sql::kSessionUser, {tokenHash, std::to_string(now)});
    if (r.rows() == 0) return std::nullopt;
    return readUser(r);
  }

  bool deleteSession(const std::string& tokenHash) override {
    Session s(pool_);
    return s.run(sql::kDeleteSession, {tokenHash}).affected() > 0;
  }

  void deleteExpiredSessions(int64_t now) override {
    Session s(pool_);
    s.run(sql::kDeleteExpiredSessions, {std::to_string(now)});
  }

  std::vector<ScoreRecord> findScores(const ScoreQuery& q) override {
    std::vector<std::string> params;
    if (q.whereField) params.push_back(q.whereField == ScoreField::Score ? num(q.whereNumber) : q.whereText);
    params.push_back(std::to_string(q.limit));
    const std::string text = sql::scoreQuery(q);
    Session s(pool_);
    Result r = s.run(text.c_str(), params);
    std::vector<ScoreRecord> out;
    for (int i = 0; i < r.rows(); ++i) out.push_back({r.at(i, 0), r.at(i, 1), r.realAt(i, 2)});
    return out;
  }

  // A record's write is one round trip: its statements as one transaction,
  // then the board's change count once that has committed, sent together.
  void createScore(const ScoreRecord& r, const std::string& keyHash, int64_t now,
                   const std::string& replay) override {
    Session s(pool_);
    s.pipeline({scoreSteps(r, keyHash, now, replay), {{kBoardChanged, {}}}});
  }

  static std::vector<Session::Step> scoreSteps(const ScoreRecord& r, const std::string& keyHash, int64_t now,
                                               const std::string& replay) {
    std::vector<Session::Step> steps = {
        {sql::kInsertScore, {r.objectId, r.name, num(r.score), keyHash, std::to_string(now)}}};
    keepReplay(steps, r.objectId, replay);
    return steps;
  }

  UpdateResult updateScore(const ScoreRecord& r, const std::string& keyHash, int64_t now,
                           const std::string& replay) override {
    Session s(pool_);
    // Two round trips: the row locked and read, then written, committed and counted.
    const std::vector<Result> found =
        s.pipeline({{{"BEGIN", {}},
                     {"SELECT write_key_hash FROM hiscore WHERE object_id = $1 FOR UPDATE", {r.objectId}}}});
    s.opened();
    if (found[1].rows() == 0) return UpdateResult::NotFound;
    if (!sameHash(found[1].at(0, 0), keyHash)) return UpdateResult::WrongKey;
    std::vector<Session::Step> steps = {
        {sql::kUpdateScore, {r.objectId, r.name, num(r.score), std::to_string(now)}}};
    keepReplay(steps, r.objectId, replay);
    steps.push_back({"COMMIT", {}});
    s.pipeline({steps, {{kBoardChanged, {}}}});
    s.closed();
    return UpdateResult::Updated;
  }

  std::optional<std::string> findReplay(const std::string& objectId) override {
    Session s(pool_);
    Result r = s.run(sql::kFindReplay, {objectId});
    if (r.rows() == 0) return std::nullopt;
    return r.at(0, 0);
  }

  /// Sent after a write's commit, so that a reader who sees the new count also
  /// sees the write (a sequence moves outside transactions). The write is done
  /// whatever happens to it: a count that did not move only leaves other
  /// instances' kept answers to their age limit (board_cache.h).
  static constexpr const char* kBoardChanged = "SELECT nextval('board_changes')";

  bool createScoreOnce(const ScoreRecord& r, const std::string& keyHash, int64_t now,
                       const std::string& replay, const CreateKey& key) override {
    Session s(pool_);
    std::vector<Session::Step> steps = scoreSteps(r, keyHash, now, replay);
    steps.push_back(
        {sql::kInsertCreateKey, {key.keyHash, r.objectId, key.sealedWriteKey, std::to_string(now)}});
    bool clash = false;
    s.pipeline({steps, {{kBoardChanged, {}}}}, 1, &clash);
    return !clash;  // on a clash the transaction rolled back, the record with it
  }

  std::optional<CreateKeyRow> findCreateKey(const std::string& keyHash) override {
    Session s(pool_);
    Result r = s.run(sql::kFindCreateKey, {keyHash});
    if (r.rows() == 0) return std::nullopt;
    return CreateKeyRow{r.at(0, 0), r.at(0, 1)};
  }

  int64_t boardVersion() override {
    Session s(pool_);
    Result r = s.run("SELECT last_value + CASE WHEN is_called THEN 1 ELSE 0 END FROM board_changes", {});
    return r.intAt(0, 0);
  }

  SharedBuckets* sharedBuckets() override { return &buckets_; }
  CheckJobs* checkJobs() override { return &jobs_; }

  static void keepReplay(std::vector<Session::Step>& steps, const std::string& objectId,
                         const std::string& replay) {
    if (replay.empty()) return;
    steps.push_back({sql::kKeepReplay, {objectId, replay}});
    steps.push_back({sql::kKeepReplayHash, {replayContentHash(replay), objectId}});
  }

  void createTicket(const std::string& ticketHash, const std::string& owner, int64_t issuedAt) override {
    Session s(pool_);
    s.run(sql::kCreateTicket, {ticketHash, owner, std::to_string(issuedAt)});
  }

  std::optional<TicketRow> claimTicket(const std::string& ticketHash) override {
    Session s(pool_);
    Result r = s.run(sql::kClaimTicket, {ticketHash});
    if (r.rows() == 0) return std::nullopt;
    return TicketRow{r.at(0, 0), r.intAt(0, 1)};
  }

  void releaseTicket(const std::string& ticketHash) override {
    Session s(pool_);
    s.run(sql::kReleaseTicket, {ticketHash});
  }

  void deleteTicketsBefore(int64_t issuedBefore) override {
    Session s(pool_);
    s.run(sql::kDeleteTicketsBefore, {std::to_string(issuedBefore)});
  }

  bool replayKept(const std::string& replayHash) override {
    Session s(pool_);
    return s.run(sql::kReplayKept, {replayHash}).rows() > 0;
  }

 private:
  /// Token buckets in one table, refilled by the database's clock so that
  /// every instance counts alike; each spend is one statement.
  class Buckets final : public SharedBuckets {
   public:
    Buckets(const std::string& url, int connections) : pool_(connections, [url] { return unhurried(url); }) {}
    bool take(const std::string& bucket, double perSecond, double burst) override {
      Session s(pool_);
      sweep(s);
      // The row is locked by the upsert, so two instances spending at once both count.
      Result r = s.run(
          "WITH t AS (SELECT EXTRACT(EPOCH FROM clock_timestamp())::double precision AS now)"
          " INSERT INTO rate_buckets AS b(bucket, tokens, at) SELECT $1, $3::double precision - 1, t.now "
          "FROM t"
          " ON CONFLICT (bucket) DO UPDATE SET"
          " tokens = LEAST($3::double precision, b.tokens + GREATEST(0, EXCLUDED.at - b.at) * $2::double "
          "precision) - 1,"
          " at = EXCLUDED.at"
          " WHERE LEAST($3::double precision, b.tokens + GREATEST(0, EXCLUDED.at - b.at) * $2::double "
          "precision) >= 1"
          " RETURNING b.tokens",
          {bucket, num(perSecond), num(burst)});
      return r.rows() == 1;
    }
    void giveBack(const std::string& bucket, double burst) override {
      Session s(pool_);
      s.run("UPDATE rate_buckets SET tokens = LEAST($2::double precision, tokens + 1) WHERE bucket = $1",
            {bucket, num(burst)});
    }
    void forget(const std::string& bucket) override {
      Session s(pool_);
      s.run("DELETE FROM rate_buckets WHERE bucket = $1", {bucket});
    }
    double tokens(const std::string& bucket, double perSecond, double burst) override {
      Session s(pool_);
      Result r = s.run(
          "SELECT LEAST($3::double precision, tokens + GREATEST(0, EXTRACT(EPOCH FROM "
          "clock_timestamp())::double "
          "precision - at) * $2::double precision) FROM rate_buckets WHERE bucket = $1",
          {bucket, num(perSecond), num(burst)});
      return r.rows() ? r.realAt(0, 0) : burst;
    }

   private:
    /// Now and then drops buckets idle long enough to be full again (an hour
    /// refills every limit the server has), so the table stays small.
    void sweep(Session& s) {
      const int64_t n = ++spends_;
      if (n % 4096 != 1) return;
      s.run(
          "DELETE FROM rate_buckets WHERE at < EXTRACT(EPOCH FROM clock_timestamp())::double precision - "
          "3600",
          {});
    }
    /// A spend lost in a crash only forgives one attempt, so these commits do
    /// not wait for the disk: the bucket's row is locked for a moment, not
    /// for an fsync, and one address's requests do not queue behind each other.
    static std::unique_ptr<Conn> unhurried(const std::string& url) {
      auto c = connect(url);
      PQclear(PQexec(c->h, "SET synchronous_commit = off"));
      return c;
    }
    ConnectionPool<Conn> pool_;
    std::atomic<int64_t> spends_{0};
  };

  /// Each claim is a transaction holding its job's row on a connection of
  /// its own, so a crash of this process frees the row for another instance.
  class Jobs final : public CheckJobs {
   public:
    Jobs(const std::string& url, ConnectionPool<Conn>& pool) : url_(url), pool_(pool) {}
    int64_t add(const CheckJob& j) override {
      Session s(pool_);
      Result r = s.run(
          "INSERT INTO check_jobs(client, replay, object_id, name, score, write_key_hash, is_create, "
          "ticket, queued_at)"
          " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, EXTRACT(EPOCH FROM now())::BIGINT) RETURNING id",
          {j.client, j.replay, j.objectId, j.name, num(j.score), j.writeKeyHash, j.create ? "1" : "0",
           j.ticket});
      return r.intAt(0, 0);
    }
    std::unique_ptr<CheckClaim> claim(int64_t id) override {
      return take(" AND id = $1", {std::to_string(id)});
    }
    /// Only jobs at least a second old: a new one is its own instance's to
    /// claim (through its fair queue, on its clients' check seconds); the
    /// instance of an older one unclaimed is gone.
    std::unique_ptr<CheckClaim> claimAny() override {
      return take(" AND queued_at < EXTRACT(EPOCH FROM now())::BIGINT - 1 ORDER BY id", {});
    }
    std::optional<CheckJobEnd> ended(int64_t id) override {
      Session s(pool_);
      Result r = s.run("SELECT end_status, end_code FROM check_jobs WHERE id = $1 AND done = 1",
                       {std::to_string(id)});
      if (r.rows() == 0) return std::nullopt;
      return CheckJobEnd{static_cast<int>(r.intAt(0, 0)), r.at(0, 1)};
    }
    void forgetDone(int64_t seconds) override {
      Session s(pool_);
      s.run("DELETE FROM check_jobs WHERE done = 1 AND queued_at < EXTRACT(EPOCH FROM now())::BIGINT - $1",
            {std::to_string(seconds)});
    }

   private:
    class Held final : public CheckClaim {
     public:
      Held(std::unique_ptr<Conn> c, CheckJob j) : conn_(std::move(c)), job_(std::move(j)) {}
      ~Held() override {
        if (conn_) PQclear(PQexec(conn_->h, "ROLLBACK"));
      }
      const CheckJob& job() const override { return job_; }
      void finish(const CheckJobEnd& end) override {
        const std::string id = std::to_string(job_.id), status = std::to_string(end.status);
        const char* values[] = {id.c_str(), status.c_str(), end.code.c_str()};
        Result r(PQexecParams(conn_->h,
                              "UPDATE check_jobs SET done = 1, end_status = $2, end_code = $3 WHERE id = $1",
                              3, nullptr, values, nullptr, nullptr, 0));
        commit();
      }
      void release(bool drop) override {
        if (drop) {
          const std::string id = std::to_string(job_.id);
          const char* values[] = {id.c_str()};
          Result r(PQexecParams(conn_->h, "DELETE FROM check_jobs WHERE id = $1", 1, nullptr, values, nullptr,
                                nullptr, 0));
          return commit();
        }
        PQclear(PQexec(conn_->h, "ROLLBACK"));
        conn_.reset();
      }

     private:
      void commit() {
        PGresult* r = PQexec(conn_->h, "COMMIT");
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        conn_.reset();
        if (!ok) throw StorageError("PostgreSQL: a check job could not be closed");
      }
      std::unique_ptr<Conn> conn_;
      CheckJob job_;
    };

    std::unique_ptr<CheckClaim> take(const std::string& where, const std::vector<std::string>& params) {
      auto c = connect(url_);
      PQclear(PQexec(c->h, "BEGIN"));
      std::vector<const char*> values;
      for (const auto& p : params) values.push_back(p.c_str());
      const std::string sql =
          "SELECT id, client, replay, object_id, name, score, write_key_hash, is_create, ticket FROM "
          "check_jobs"
          " WHERE done = 0" +
          where + " LIMIT 1 FOR UPDATE SKIP LOCKED";
      Result r(PQexecParams(c->h, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                            nullptr, nullptr, 0));
      if (r.rows() == 0) return nullptr;  // the connection closes, the transaction with it
      CheckJob j{r.intAt(0, 0), r.at(0, 1),     r.at(0, 2),        r.at(0, 3), r.at(0, 4),
                 r.at(0, 6),    r.realAt(0, 5), r.at(0, 7) == "1", r.at(0, 8)};
      return std::make_unique<Held>(std::move(c), std::move(j));
    }

    std::string url_;
    ConnectionPool<Conn>& pool_;
  };

  ConnectionPool<Conn> pool_;
  Buckets buckets_;
  Jobs jobs_;
};

}  // namespace

std::unique_ptr<Storage> openPostgresStorage(const std::string& url, int connections) {
  return std::make_unique<PostgresStorage>(url, connections);
}

}  // namespace qserver
