#pragma once
// How the connection finds where one request ends, beyond what the HTTP
// parser checks: the header's total size and the body's transfer coding.
// A request whose length cannot be told for sure is refused and its connection
// closed, so that no part of it is read as a request of its own.
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/message.hpp>
#include <cstddef>
#include <optional>

#include "server/api.h"

namespace qserver {

/// Gives the parser what `buffer` holds of a request's header, adding the
/// bytes it consumes to `headerBytes`. Beast bounds only the header bytes it
/// has not consumed yet, so lines that arrive a few at a time would pass any
/// cap: here the whole header, read and pending, stays within `limit`.
/// Returns none once the header is whole, need_more while it is not, else
/// header_limit or the parser's error.
boost::beast::error_code feedHeader(boost::beast::http::basic_parser<true>& parser,
                                    boost::beast::flat_buffer& buffer, size_t& headerBytes, size_t limit);

/// The refusal of a header whose body the server cannot delimit: a transfer
/// coding other than a lone "chunked"; none when the framing is sound.
std::optional<ApiResponse> framingRefusal(const boost::beast::http::fields& header);

/// The answer to a read that failed on the request's form (not a timeout or
/// a closed socket): 413 for a body over its cap, 431 for a header over its,
/// 400 "bad_request" for everything else.
ApiResponse framingError(const boost::beast::error_code& ec);

}  // namespace qserver
