#pragma once
// Helpers every domain's handlers share: reading a JSON body the strict way,
// answering with JSON or a rate limit, the bearer token, and the guard that
// turns a storage fault into 503.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "server/api_types.h"

namespace qserver {

/// Seconds since the Unix epoch: what expiry times and record dates count in.
int64_t unixNow();

ApiResponse replyJson(int status, const nlohmann::json& body);
/// 429 `rate_limited`, to be tried again after `retryAfter` seconds.
ApiResponse rateLimited(int retryAfter);

/// Parses a JSON object whose keys all come from `allowed`; the refusal otherwise.
std::optional<ApiResponse> parseObject(const std::string& body, const std::set<std::string>& allowed,
                                       nlohmann::json& out);
/// False when `key` is missing or not a string.
bool readString(const nlohmann::json& j, const char* key, std::string& out);

/// The session token of an `Authorization: Bearer` header; "" when the header
/// holds none of the shape tokens are made in (64 hex digits).
std::string bearerToken(const std::string& header);

/// Runs `work`: storage faults answer 503 `unavailable`, any other throw 500
/// `internal`, each with one log line (never a secret).
ApiResponse guarded(const ApiRequest& req, const std::function<ApiResponse()>& work);

}  // namespace qserver
