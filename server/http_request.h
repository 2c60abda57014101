#pragma once
// One parsed HTTP request as the API sees it: the connection and the request
// fuzzer both go through here, so the fuzzer reads requests the way the server does.
#include <boost/beast/http.hpp>
#include <string>
#include <vector>

#include "server/api.h"

namespace qserver {

using HttpRequestMessage = boost::beast::http::request<boost::beast::http::string_body>;

/// The method, the path without its query string, the bearer header and the
/// body, and the client address the rate limits count by: the peer's, or the
/// one a trusted proxy forwarded (see client_address.h).
ApiRequest apiRequestFrom(HttpRequestMessage& req, const std::string& peer,
                          const std::vector<std::string>& trustedProxies = {});

}  // namespace qserver
