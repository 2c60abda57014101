/*
 * Reduces address text to one canonical spelling and uses it to decide which address a request
 * belongs to. canonicalAddress() tries the whole text as an address and looks for brackets or a
 * port only when that fails. clientAddress() compares canonical spellings with the trusted list as
 * plain strings, so an entry of that list matches only if it is written in the same form.
 */
#include "server/client_address.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>

namespace qserver {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<std::string> parse(std::string_view text) {
  boost::system::error_code ec;
  auto a = boost::asio::ip::make_address(std::string(text), ec);
  if (ec) return std::nullopt;
  if (a.is_v6() && a.to_v6().is_v4_mapped())
    a = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, a.to_v6());
  return a.to_string();
}

}  // namespace

std::optional<std::string> canonicalAddress(std::string_view text) {
  text = trim(text);
  // Tried whole first, so that a bare IPv6 address such as "::1" is not cut at a colon.
  if (auto a = parse(text)) return a;
  // "[v6]:port" or "v4:port", as some proxies write them.
  if (text.size() > 2 && text.front() == '[') {
    const size_t close = text.find(']');
    if (close != std::string_view::npos && (close + 1 == text.size() || text[close + 1] == ':'))
      return parse(text.substr(1, close - 1));
    return std::nullopt;
  }
  const size_t colon = text.find(':');
  if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos)
    return parse(text.substr(0, colon));
  return std::nullopt;
}

std::string clientAddress(const std::string& peer, const std::vector<std::string_view>& forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
  const std::string self = canonicalAddress(peer).value_or(peer);
  auto trusted = [&](const std::string& a) {
    return std::find(trustedProxies.begin(), trustedProxies.end(), a) != trustedProxies.end();
  };
  if (!trusted(self)) return self;
  // Walk the hops from the nearest: each trusted proxy vouches for the one before it.
  for (auto field = forwardedFor.rbegin(); field != forwardedFor.rend(); ++field) {
    std::string_view rest = *field;
    while (!rest.empty()) {
      const size_t comma = rest.rfind(',');
      const std::string_view entry = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
      if (trim(entry).empty()) continue;
      const auto hop = canonicalAddress(entry);
      if (!hop) return self;  // a trusted proxy wrote something that is no address
      if (!trusted(*hop)) return *hop;
    }
  }
  // Every entry was a trusted proxy, or there were none.
  return self;
}

}  // namespace qserver
