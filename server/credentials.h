#pragma once
// Passwords, session tokens, record ids and write keys. Passwords are kept as
// argon2id strings; tokens and write keys leave the server once, in the reply
// that creates them, and are stored only as their SHA-256.
#include <cstdint>
#include <string>

namespace qserver {

/// Must run once before any other call here (initialises libsodium).
bool initCredentials();

/// argon2id with t = 2 and 19 MiB, the OWASP minimum; the cost sits in the string.
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& hash, const std::string& password);
/// Spends the same work as a real verify, for names that do not exist.
void verifyAgainstDummy(const std::string& password);
/// argon2 verifications run so far against a well-formed hash: the work that
/// log-ins cost, the same for a name that exists and one that does not.
uint64_t passwordChecks();

/// 256 random bits as 64 hex digits.
std::string randomSecret();
/// SHA-256 of a secret, hex.
std::string secretHash(const std::string& secret);
/// A fresh record id: 16 characters of [0-9A-Za-z].
std::string newObjectId();

}  // namespace qserver
