#pragma once
// The schema version this build migrates up to, and the refusal of a database
// a newer build has already taken further: migrating it would run steps over
// tables it does not know, and its queries would meet columns they do not
// expect. Each backend checks before its migration changes anything.
#include <string>

#include "server/storage.h"

namespace qserver {

inline constexpr int kKnownSchemaVersion = 3;

/// Throws when `found` (the database's schema version) is newer than this build knows.
inline void refuseNewerSchema(int found) {
  if (found <= kKnownSchemaVersion) return;
  throw StorageError("the database's schema is version " + std::to_string(found) +
                     ", newer than this build knows (" + std::to_string(kKnownSchemaVersion) +
                     "); nothing was changed: run a build that knows it");
}

}  // namespace qserver
