#pragma once
// The schema in each backend's dialect. Account names are folded into
// name_key (see account_names.h), whose uniqueness makes a taken name taken in
// every form that reads the same. Sessions keep only the hash of their token.
namespace qserver::sql {

inline constexpr const char* kSchemaVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";

inline constexpr const char* kSqliteSchemaV1 = R"(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  name_key TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS hiscore (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  object_id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  score REAL NOT NULL,
  write_key_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS hiscore_score ON hiscore(score, seq);
)";

inline constexpr const char* kPostgresSchemaV1 = R"(
CREATE TABLE IF NOT EXISTS users (
  id BIGSERIAL PRIMARY KEY,
  name_key TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  created_at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS hiscore (
  seq BIGSERIAL PRIMARY KEY,
  object_id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  score DOUBLE PRECISION NOT NULL,
  write_key_hash TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS hiscore_score ON hiscore(score, seq);
)";

// Version 2: the replay that earned each record (base64 text, the same in both
// backends), kept beside the record so the board's rows stay small to read.
inline constexpr const char* kSqliteSchemaV2 = R"(
CREATE TABLE IF NOT EXISTS hiscore_replays (
  object_id TEXT PRIMARY KEY REFERENCES hiscore(object_id) ON DELETE CASCADE,
  replay TEXT NOT NULL);
)";

inline constexpr const char* kPostgresSchemaV2 = R"(
CREATE TABLE IF NOT EXISTS hiscore_replays (
  object_id TEXT PRIMARY KEY REFERENCES hiscore(object_id) ON DELETE CASCADE,
  replay TEXT NOT NULL);
)";

// Version 3: run tickets (kept by their hash only; single use: `used` is set
// when a save claims one) and the content hash of every replay a record has
// kept, so one replay earns one record.
inline constexpr const char* kSqliteSchemaV3 = R"(
CREATE TABLE IF NOT EXISTS run_tickets (
  ticket_hash TEXT PRIMARY KEY,
  owner TEXT NOT NULL,
  issued_at INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS run_tickets_issued ON run_tickets(issued_at);
CREATE TABLE IF NOT EXISTS replay_hashes (
  replay_hash TEXT PRIMARY KEY,
  object_id TEXT NOT NULL);
)";

inline constexpr const char* kPostgresSchemaV3 = R"(
CREATE TABLE IF NOT EXISTS run_tickets (
  ticket_hash TEXT PRIMARY KEY,
  owner TEXT NOT NULL,
  issued_at BIGINT NOT NULL,
  used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS run_tickets_issued ON run_tickets(issued_at);
CREATE TABLE IF NOT EXISTS replay_hashes (
  replay_hash TEXT PRIMARY KEY,
  object_id TEXT NOT NULL);
)";

// Made sure of at every start, apart from the numbered versions: indexes that
// give the board in its own order with no sort, the change counter the board's
// cache is checked against, and the keys that make a retried create one record.
inline constexpr const char* kSqliteServing = R"(
DROP INDEX IF EXISTS hiscore_score;
CREATE INDEX IF NOT EXISTS hiscore_board_down ON hiscore(score DESC, updated_at, seq);
CREATE INDEX IF NOT EXISTS hiscore_board_up ON hiscore(score, updated_at, seq);
CREATE TABLE IF NOT EXISTS board_changes (n INTEGER NOT NULL);
INSERT INTO board_changes(n) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM board_changes);
CREATE TABLE IF NOT EXISTS create_keys (
  key_hash TEXT PRIMARY KEY,
  object_id TEXT NOT NULL REFERENCES hiscore(object_id) ON DELETE CASCADE,
  sealed_write_key TEXT NOT NULL,
  created_at INTEGER NOT NULL);
)";

// PostgreSQL also keeps the rate-limit buckets every instance spends from.
// The change counter is a sequence: bumping it never makes writers queue on one row.
inline constexpr const char* kPostgresServing = R"(
DROP INDEX IF EXISTS hiscore_score;
CREATE INDEX IF NOT EXISTS hiscore_board_down ON hiscore(score DESC, updated_at, seq) INCLUDE (object_id, name);
CREATE INDEX IF NOT EXISTS hiscore_board_up ON hiscore(score, updated_at, seq) INCLUDE (object_id, name);
CREATE SEQUENCE IF NOT EXISTS board_changes;
CREATE TABLE IF NOT EXISTS create_keys (
  key_hash TEXT PRIMARY KEY,
  object_id TEXT NOT NULL REFERENCES hiscore(object_id) ON DELETE CASCADE,
  sealed_write_key TEXT NOT NULL,
  created_at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS rate_buckets (
  bucket TEXT PRIMARY KEY,
  tokens DOUBLE PRECISION NOT NULL,
  at DOUBLE PRECISION NOT NULL);
CREATE TABLE IF NOT EXISTS check_jobs (
  id BIGSERIAL PRIMARY KEY,
  client TEXT NOT NULL,
  replay TEXT NOT NULL,
  object_id TEXT NOT NULL,
  name TEXT NOT NULL,
  score DOUBLE PRECISION NOT NULL,
  write_key_hash TEXT NOT NULL,
  is_create INTEGER NOT NULL,
  ticket TEXT NOT NULL DEFAULT '',
  done INTEGER NOT NULL DEFAULT 0,
  end_status INTEGER,
  end_code TEXT,
  queued_at BIGINT NOT NULL);
ALTER TABLE check_jobs ADD COLUMN IF NOT EXISTS ticket TEXT NOT NULL DEFAULT '';
)";

}  // namespace qserver::sql
