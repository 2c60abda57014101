#pragma once
// The high-score record as both sides spell it: the class, its fields, and the
// limits the server enforces. Pure constants, shared by quiver-server and the
// game without either depending on the other.
#include <cstddef>

namespace records {

inline constexpr const char* kHiScoreClass = "HiScore";
inline constexpr const char* kObjectId = "objectId";
inline constexpr const char* kName = "name";
inline constexpr const char* kScore = "score";
/// Handed out with a new record; only its holder may update the record.
inline constexpr const char* kWriteKey = "writeKey";

inline constexpr size_t kMaxNameChars = 12;  // characters (code points)
inline constexpr int kMaxQueryLimit = 100;

}  // namespace records
