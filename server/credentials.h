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
/// A record's write key (64 hex digits) sealed for keeping beside a create's
/// idempotency key: XOR with a pad drawn from that key, which only its sender
/// has (what is stored of the key is its SHA-256, a different hash).
std::string sealWriteKey(const std::string& writeKey, const std::string& idempotencyKey);
std::string unsealWriteKey(const std::string& sealed, const std::string& idempotencyKey);
/// An idempotency key a create may carry: 32-128 of [A-Za-z0-9_-], enough to be
/// a secret of its sender's.
bool idempotencyKeyIsValid(const std::string& key);
/// A fresh record id: 16 characters of [0-9A-Za-z].
std::string newObjectId();

}  // namespace qserver
