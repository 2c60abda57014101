#pragma once
// The address a request counts against in every per-address limit. Behind a
// reverse proxy every peer is the proxy, so the client is read from
// X-Forwarded-For, but only from a peer named as a trusted proxy: anyone else
// could write any address there.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qserver {

/// Addresses in one textual form, so that "::ffff:10.0.0.1" and "10.0.0.1"
/// are one peer; none when `text` is no IP address (a port may follow it).
std::optional<std::string> canonicalAddress(std::string_view text);

/// The peer itself, unless it is one of `trustedProxies`; then the rightmost
/// X-Forwarded-For entry that is not a trusted proxy (entries to its left were
/// written by the client and prove nothing). `forwardedFor` holds the field's
/// values in the order they came. Falls back to the peer when the field is
/// missing or unreadable.
std::string clientAddress(const std::string& peer, const std::vector<std::string_view>& forwardedFor,
                          const std::vector<std::string>& trustedProxies);

}  // namespace qserver
