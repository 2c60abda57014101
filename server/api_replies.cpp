/*
 * Shared steps of a request handler: parse the body, read fields and the token, build the reply.
 * The parsing helpers report bad input through their results, while guarded() wraps the work and
 * turns exceptions into replies.
 */
#include "server/api_replies.h"

#include <cctype>
#include <chrono>
#include <iostream>

#include "server/storage.h"

namespace qserver {

using nlohmann::json;

int64_t unixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

ApiResponse replyJson(int status, const json& body) { return ApiResponse{status, body.dump()}; }

ApiResponse rateLimited(int retryAfter) {
  ApiResponse r = apiError(429, "rate_limited");
  r.retryAfter = retryAfter;
  return r;
}

std::optional<ApiResponse> parseObject(const std::string& body, const std::set<std::string>& allowed,
                                       json& out) {
  // An empty body counts as {}, so operations without required fields accept it. The false
  // argument makes malformed text come back as a discarded value instead of an exception.
  out = json::parse(body.empty() ? "{}" : body, nullptr, false);
  if (out.is_discarded() || !out.is_object()) return apiError(400, "bad_json");
  for (const auto& [key, value] : out.items())
    if (!allowed.count(key)) return apiError(400, "unknown_field");
  return std::nullopt;
}

bool readString(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

std::string bearerToken(const std::string& header) {
  static const std::string kPrefix = "Bearer ";
  if (header.rfind(kPrefix, 0) != 0) return "";
  std::string t = header.substr(kPrefix.size());
  // The length is checked after the exact, case-sensitive prefix is cut, so a trailing space
  // already makes the token "".
  if (t.size() != 64) return "";
  for (char c : t)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
  return t;
}

ApiResponse guarded(const ApiRequest& req, const std::function<ApiResponse()>& work) {
  try {
    return work();
  } catch (const StorageError& e) {
    // Database messages name tables and keys, never passwords or tokens.
    std::cerr << "quiver-server: storage: " << e.what() << std::endl;
    // The client gets just the general code; the exception's text goes to the log.
    return apiError(503, "unavailable");
  } catch (const std::exception& e) {
    std::cerr << "quiver-server: " << req.method << " " << req.path << ": " << e.what() << std::endl;
    return apiError(500, "internal");
  }
}

}  // namespace qserver
