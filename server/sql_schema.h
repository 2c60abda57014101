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

}  // namespace qserver::sql
