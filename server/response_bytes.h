#pragma once
// An answer's bytes on the wire, written straight into a buffer the
// connection keeps: the same head Beast's serialiser writes for these fields,
// without building a message (its fields and serialiser cost allocations and
// time on every read of the board).
#include <string>
#include <string_view>

namespace qserver {

struct ResponseHead {
  int status = 200;
  bool keepAlive = true;
  /// Where not empty, the allowed origin the answer names (CORS).
  std::string_view origin;
  bool preflight = false;   // the answer to a CORS preflight: the methods and headers allowed
  bool varyOrigin = false;  // some origins are allowed: caches must tell answers apart by Origin
  int retryAfter = 0;       // seconds, for 429 and 503; 0: none
};

/// Replaces `out` with the HTTP/1.1 answer: status line, head, then `body`,
/// always with its Content-Length (0 for a 204, as Beast writes it).
void writeResponse(std::string& out, const ResponseHead& head, std::string_view body);

}  // namespace qserver
