#pragma once
// How the connection finds where one request ends, beyond what the HTTP
// parser checks: the header's total size and the body's transfer coding.
// A request whose length cannot be told for sure is refused and its connection
// closed, so that no part of it is read as a request of its own.
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <cstddef>
#include <optional>
#include <string_view>

#include "server/api.h"

namespace qserver {

/// Where the header in `buffered` ends (one past its blank line), looking from
/// `scanned` on (the bytes before it were searched already); none while it has
/// not ended yet.
std::optional<size_t> headerEnd(std::string_view buffered, size_t scanned);

/// The refusal of a header whose body the server cannot delimit: a transfer
/// coding other than a lone "chunked"; none when the framing is sound.
std::optional<ApiResponse> framingRefusal(const boost::beast::http::fields& header);

/// The answer to a read that failed on the request's form (not a timeout or
/// a closed socket): 413 for a body over its cap, 431 for a header over its,
/// 400 "bad_request" for everything else.
ApiResponse framingError(const boost::beast::error_code& ec);

}  // namespace qserver
