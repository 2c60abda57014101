/*
 * Hashes and checks passwords with libsodium, makes random secrets and ids, and seals write keys
 * under an idempotency key. initCredentials() has to come first: it starts libsodium and computes
 * the dummy hash, so the first log-in with an unknown name does not spend an extra hashing on it.
 * Sealing and unsealing are the same XOR, so each undoes the other.
 */
#include "server/credentials.h"

#include <sodium.h>

#include <atomic>
#include <cctype>
#include <stdexcept>

#include "server/storage_backends.h"

namespace qserver {
namespace {

constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 19u * 1024u * 1024u;
std::atomic<uint64_t> checks{0};

std::string toHex(const unsigned char* p, size_t n) {
  // One character more than the digits, for the NUL that sodium_bin2hex writes; pop_back() drops
  // it again.
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), p, n);
  out.pop_back();
  return out;
}

const std::string& dummyHash() {
  static const std::string h = hashPassword("quiver-no-such-user");
  return h;
}

}  // namespace

bool initCredentials() {
  // A repeated sodium_init() returns 1, which is no failure.
  if (sodium_init() < 0) return false;
  dummyHash();
  return true;
}

std::string hashPassword(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), kOpsLimit, kMemLimit) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return out;
}

bool verifyPassword(const std::string& hash, const std::string& password) {
  // A hash that does not parse is refused without any argon2 work, so it does not count.
  if (crypto_pwhash_str_needs_rehash(hash.c_str(), kOpsLimit, kMemLimit) != -1) ++checks;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

uint64_t passwordChecks() { return checks.load(); }

void verifyAgainstDummy(const std::string& password) { verifyPassword(dummyHash(), password); }

std::string randomSecret() {
  unsigned char b[32];
  randombytes_buf(b, sizeof b);
  return toHex(b, sizeof b);
}

std::string secretHash(const std::string& secret) {
  unsigned char h[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
  return toHex(h, sizeof h);
}

std::string newObjectId() {
  static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string id(16, '0');
  // randombytes_uniform() picks each character evenly; a random byte modulo 62 would favour the
  // first ones.
  for (auto& c : id) c = kAlphabet[randombytes_uniform(62)];
  return id;
}

bool sameHash(const std::string& a, const std::string& b) {
  // sodium_memcmp() takes the same time wherever the strings differ, but needs equal lengths,
  // hence the size test first.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace qserver

namespace qserver {
namespace {

std::string sealWith(const std::string& hex, const std::string& idempotencyKey) {
  unsigned char bytes[32];
  size_t n = 0;
  if (hex.size() != 64 ||
      sodium_hex2bin(bytes, sizeof bytes, hex.data(), hex.size(), nullptr, &n, nullptr) != 0 || n != 32)
    throw std::runtime_error("a kept write key is not 64 hex digits");
  // The prefix makes the pad differ from secretHash(idempotencyKey), so that hash does not reveal
  // it.
  const std::string padInput = "write-key-seal\n" + idempotencyKey;
  unsigned char pad[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(pad, reinterpret_cast<const unsigned char*>(padInput.data()), padInput.size());
  for (size_t i = 0; i < 32; ++i) bytes[i] ^= pad[i];
  return toHex(bytes, 32);
}

}  // namespace

std::string sealWriteKey(const std::string& writeKey, const std::string& idempotencyKey) {
  return sealWith(writeKey, idempotencyKey);
}

std::string unsealWriteKey(const std::string& sealed, const std::string& idempotencyKey) {
  return sealWith(sealed, idempotencyKey);
}

bool idempotencyKeyIsValid(const std::string& key) {
  if (key.size() < 32 || key.size() > 128) return false;
  // The cast matters where char is signed: isalnum() is undefined for negative values other than
  // EOF.
  for (const char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

}  // namespace qserver
