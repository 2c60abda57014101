#pragma once
// The storage's queries, each written once for both backends. Parameters are
// numbered PostgreSQL's way ($1, $2 ...); SQLite gets them as ?1, ?2 ...
// (see sqliteText), which bind by the same numbers. Where the dialects truly
// differ (the clock, locking a row, the board's change count), each backend
// keeps its own statement beside its code.
#include <string>

#include "server/storage.h"

namespace qserver::sql {

inline constexpr const char* kFindUser = "SELECT id, name, password_hash FROM users WHERE name_key = $1";
inline constexpr const char* kCreateSession =
    "INSERT INTO sessions(token_hash, user_id, expires_at) VALUES ($1, $2, $3)";
inline constexpr const char* kSessionUser =
    "SELECT u.id, u.name, u.password_hash FROM sessions s JOIN users u ON u.id = s.user_id"
    " WHERE s.token_hash = $1 AND s.expires_at > $2";
inline constexpr const char* kDeleteSession = "DELETE FROM sessions WHERE token_hash = $1";
inline constexpr const char* kDeleteExpiredSessions = "DELETE FROM sessions WHERE expires_at <= $1";

inline constexpr const char* kInsertScore =
    "INSERT INTO hiscore(object_id, name, score, write_key_hash, created_at, updated_at)"
    " VALUES ($1, $2, $3, $4, $5, $5)";
/// An update moves updated_at only when the score changes: equal scores stand
/// in the order they were reached (see rankingOrder).
inline constexpr const char* kUpdateScore =
    "UPDATE hiscore SET name = $2, score = CAST($3 AS DOUBLE PRECISION),"
    " updated_at = CASE WHEN score = CAST($3 AS DOUBLE PRECISION) THEN updated_at ELSE CAST($4 AS BIGINT) END"
    " WHERE object_id = $1";
inline constexpr const char* kFindReplay = "SELECT replay FROM hiscore_replays WHERE object_id = $1";
inline constexpr const char* kKeepReplay =
    "INSERT INTO hiscore_replays(object_id, replay) VALUES ($1, $2)"
    " ON CONFLICT (object_id) DO UPDATE SET replay = excluded.replay";
inline constexpr const char* kKeepReplayHash =
    "INSERT INTO replay_hashes(replay_hash, object_id) VALUES ($1, $2) ON CONFLICT DO NOTHING";
inline constexpr const char* kReplayKept = "SELECT 1 FROM replay_hashes WHERE replay_hash = $1";
inline constexpr const char* kInsertCreateKey =
    "INSERT INTO create_keys(key_hash, object_id, sealed_write_key, created_at) VALUES ($1, $2, $3, $4)";
inline constexpr const char* kFindCreateKey =
    "SELECT object_id, sealed_write_key FROM create_keys WHERE key_hash = $1";

inline constexpr const char* kCreateTicket =
    "INSERT INTO run_tickets(ticket_hash, owner, issued_at) VALUES ($1, $2, $3)";
inline constexpr const char* kClaimTicket =
    "UPDATE run_tickets SET used = 1 WHERE ticket_hash = $1 AND used = 0 RETURNING owner, issued_at";
inline constexpr const char* kReleaseTicket = "UPDATE run_tickets SET used = 0 WHERE ticket_hash = $1";
inline constexpr const char* kDeleteTicketsBefore = "DELETE FROM run_tickets WHERE issued_at < $1";

/// The board's query for `q`: the compared field as $1 when there is one, the
/// limit as the next parameter, ordered by the ranking rule. Only fixed column
/// names and keywords are spliced in; every value is bound.
std::string scoreQuery(const ScoreQuery& q);

/// `text` with SQLite's numbered parameters (?1 for $1 ...).
std::string sqliteText(const char* text);

}  // namespace qserver::sql
