#include "server/http_server.h"

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "server/client_address.h"
#include "server/connection_slots.h"
#include "server/http_request.h"
#include "server/request_framing.h"

namespace qserver {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct Shared {
  HttpConfig config;
  Api& api;
  asio::thread_pool workers;
  asio::thread_pool readers;
  ConnectionSlots slots;
  Shared(HttpConfig c, Api& a)
      : config(std::move(c)),
        api(a),
        workers(static_cast<size_t>(config.workerThreads)),
        readers(static_cast<size_t>(std::max(1, config.readerThreads))),
        slots(config.maxConnections, config.maxConnectionsPerAddress) {}
};

/// A query of a record class: it only reads.
bool boardQuery(const http::request<http::string_body>& req) {
  const std::string_view target(req.target().data(), req.target().size());
  const std::string_view suffix = "/query";
  return req.method() == http::verb::post && target.rfind("/classes/", 0) == 0 &&
         target.size() > suffix.size() && target.substr(target.size() - suffix.size()) == suffix;
}

/// The peer's address, as the connection caps count it.
std::string peerAddress(const tcp::socket& socket) {
  beast::error_code ec;
  auto peer = socket.remote_endpoint(ec);
  return ec ? "unknown" : peer.address().to_string();
}

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  /// Holds one of the slots, taken for `client` by the acceptor.
  Connection(tcp::socket socket, Shared& shared, std::string client)
      : stream_(std::move(socket)),
        shared_(shared),
        client_(std::move(client)),
        deadline_(stream_.get_executor()) {}
  ~Connection() { shared_.slots.give(client_); }

  void start() { readHeader(); }

 private:
  void readHeader() {
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(shared_.config.maxHeaderBytes));
    // The parser checks Content-Length against its body limit as the header
    // ends, before the route is known: it gets the largest any route takes,
    // and onHeader() holds each request to its own route's.
    parser_->body_limit(largestBody());
    // Bytes already here (a pipelined request) are the first byte.
    if (buffer_.size() > 0) return readHeaderBytes();
    arm(shared_.config.firstByteTimeout);
    stream_.socket().async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code ec) {
      // Silent until the deadline: no answer, the socket just closes.
      if (ec || self->timedOut_) {
        self->disarm();
        return self->close();
      }
      self->readHeaderBytes();
    });
  }

  void readHeaderBytes() {
    arm(shared_.config.headerTimeout);
    headerBytes_ = 0;
    awaitHeader();
  }

  /// Feeds the header to the parser as it arrives, under a cap on its whole
  /// size (see feedHeader), then goes on with onHeader.
  void awaitHeader() {
    const size_t limit = shared_.config.maxHeaderBytes;
    const beast::error_code ec = feedHeader(*parser_, buffer_, headerBytes_, limit);
    if (!ec) return onHeader(ec);
    if (ec != http::error::need_more) return refuse(ec);
    stream_.async_read_some(buffer_.prepare(limit - headerBytes_ - buffer_.size()),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                              if (ec) return self->refuse(ec);
                              self->buffer_.commit(n);
                              self->awaitHeader();
                            });
  }

  /// The read deadline. beast's own stream expiry closes the socket, which
  /// leaves no way to say 408, so reads run under this timer instead.
  void arm(std::chrono::milliseconds d) {
    const uint64_t gen = ++generation_;
    timedOut_ = false;
    deadline_.expires_after(d);
    deadline_.async_wait([weak = weak_from_this(), gen](beast::error_code ec) {
      auto self = weak.lock();
      if (ec || !self || self->generation_ != gen) return;
      self->timedOut_ = true;
      beast::error_code ignored;
      // A byte that lands as the timer fires completes the pending read before
      // cancel() can reach it, and the read that follows would go on unbounded:
      // shutting the receiving side ends that one too.
      self->stream_.socket().cancel(ignored);
      self->stream_.socket().shutdown(tcp::socket::shutdown_receive, ignored);
    });
  }
  void disarm() {
    ++generation_;
    deadline_.cancel();
  }

  size_t largestBody() const {
    return std::max(shared_.config.maxBodyBytes, shared_.config.maxSaveBodyBytes);
  }

  void onHeader(beast::error_code ec) {
    if (ec) return refuse(ec);
    if (auto bad = framingRefusal(parser_->get())) {
      disarm();
      return send(std::move(*bad), false);
    }
    // Record saves carry a replay: their bodies may be larger than any other request's.
    const auto& head = parser_->get();
    const std::string_view target(head.target().data(), head.target().size());
    const bool save = (head.method() == http::verb::post || head.method() == http::verb::put) &&
                      target.rfind("/classes/", 0) == 0 && target.find("/query") == std::string_view::npos;
    const size_t limit = save ? largestBody() : shared_.config.maxBodyBytes;
    if (const auto length = parser_->content_length(); length && *length > limit)
      return refuse(http::error::body_limit);
    if (parser_->is_done()) return dispatch();
    parser_->body_limit(limit);  // a chunked body is counted as it comes
    arm(shared_.config.bodyTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->onBody(ec); });
  }

  void onBody(beast::error_code ec) {
    if (ec) return refuse(ec);
    dispatch();
  }

  /// A read that failed: a clear answer where one helps, then the socket closes.
  void refuse(beast::error_code ec) {
    const bool timedOut = timedOut_;
    disarm();
    if (timedOut) {
      // An idle keep-alive connection just ends; a half-sent request hears why.
      if (buffer_.size() == 0 && !parser_->got_some()) return close();
      return send(apiError(408, "timeout"), false);
    }
    if (ec == http::error::end_of_stream || ec == asio::error::connection_reset || ec == asio::error::eof ||
        ec == asio::error::operation_aborted)
      return close();
    send(framingError(ec), false);
  }

  // The request's origin when it is one the server lets call it, else empty.
  std::string allowedOrigin(const http::request<http::string_body>& req) const {
    const auto origin = req.find(http::field::origin);
    if (origin == req.end()) return {};
    const std::string o(origin->value());
    const auto& allowed = shared_.config.allowedOrigins;
    return std::find(allowed.begin(), allowed.end(), o) != allowed.end() ? o : std::string();
  }

  void dispatch() {
    disarm();
    auto& req = parser_->get();
    const bool keepAlive = req.keep_alive();
    std::string origin = allowedOrigin(req);
    if (req.method() == http::verb::options) {
      // A browser asks before a call with a JSON body or a log-in token; only
      // allowed origins hear yes. Nothing reaches the API.
      ApiResponse res = origin.empty() ? apiError(403, "origin") : ApiResponse{204, ""};
      return send(std::move(res), keepAlive, origin, true);
    }
    const bool read = boardQuery(req);
    ApiRequest r = apiRequestFrom(req, client_, shared_.config.trustedProxies);
    // An unchanged board is answered here, without a hop to a worker.
    if (auto kept = shared_.api.cachedAnswer(r)) return send(std::move(*kept), keepAlive, origin);
    asio::post(read ? shared_.readers : shared_.workers, [self = shared_from_this(), r = std::move(r),
                                                          keepAlive, origin] {
      // A save whose replay is checked answers later, from a verifier thread,
      // so no request thread waits on a replay.
      self->shared_.api.handleAsync(r, [self, keepAlive, origin](ApiResponse res) {
        asio::post(self->stream_.get_executor(), [self, res = std::move(res), keepAlive, origin]() mutable {
          self->send(std::move(res), keepAlive, origin);
        });
      });
    });
  }

  void send(ApiResponse res, bool keepAlive, const std::string& origin = {}, bool preflight = false) {
    auto msg = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(res.status), 11);
    msg->set(http::field::server, "quiver-server");
    if (!res.body.empty() || res.status != 204)
      msg->set(http::field::content_type, "application/json; charset=utf-8");
    msg->set(http::field::cache_control, "no-store");
    if (!shared_.config.allowedOrigins.empty()) msg->set(http::field::vary, "Origin");
    if (!origin.empty()) {
      msg->set(http::field::access_control_allow_origin, origin);
      if (preflight) {
        msg->set(http::field::access_control_allow_methods, "GET, POST, PUT, DELETE");
        msg->set(http::field::access_control_allow_headers, "Content-Type, Accept, Authorization");
        msg->set(http::field::access_control_max_age, "600");
      }
    }
    if (res.retryAfter > 0) msg->set(http::field::retry_after, std::to_string(res.retryAfter));
    msg->keep_alive(keepAlive);
    msg->body() = std::move(res.body);
    msg->prepare_payload();
    stream_.expires_after(shared_.config.writeTimeout);
    http::async_write(stream_, *msg,
                      [self = shared_from_this(), msg, keepAlive](beast::error_code ec, size_t) {
                        if (ec || !keepAlive) return self->close();
                        self->stream_.expires_never();
                        self->readHeader();
                      });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  Shared& shared_;
  std::string client_;  // the TCP peer; behind a trusted proxy the request names the client
  beast::flat_buffer buffer_{std::max<size_t>(16 * 1024, shared_.config.maxHeaderBytes)};
  std::optional<http::request_parser<http::string_body>> parser_;
  asio::steady_timer deadline_;
  uint64_t generation_ = 0;
  bool timedOut_ = false;
  size_t headerBytes_ = 0;  // of the request being read, consumed by the parser
};

/// Over the connection cap: one short answer, then the socket closes.
void turnAway(tcp::socket socket) {
  static const std::string kBusy = [] {
    const std::string body = apiError(503, "busy").body;
    return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
           "Connection: close\r\nRetry-After: 1\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
  }();
  auto s = std::make_shared<tcp::socket>(std::move(socket));
  asio::async_write(*s, asio::buffer(kBusy), [s](boost::system::error_code, size_t) {
    boost::system::error_code ignored;
    s->shutdown(tcp::socket::shutdown_both, ignored);
    s->close(ignored);
  });
}

}  // namespace

struct HttpServer::Impl {
  Shared shared;
  asio::io_context ioc;
  tcp::acceptor acceptor{ioc};
  asio::signal_set signals{ioc, SIGINT, SIGTERM};

  Impl(HttpConfig c, Api& api) : shared(std::move(c), api) {}

  void accept() {
    acceptor.async_accept(asio::make_strand(ioc), [this](boost::system::error_code ec, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (!ec) {
        std::string client = peerAddress(socket);
        const auto& proxies = shared.config.trustedProxies;
        const std::string canonical = canonicalAddress(client).value_or(client);
        const bool proxy = std::find(proxies.begin(), proxies.end(), canonical) != proxies.end();
        if (!shared.slots.take(client, !proxy))
          turnAway(std::move(socket));
        else
          std::make_shared<Connection>(std::move(socket), shared, std::move(client))->start();
      }
      accept();
    });
  }
};

HttpServer::HttpServer(HttpConfig config, Api& api) : impl_(std::make_unique<Impl>(std::move(config), api)) {}
HttpServer::~HttpServer() {
  impl_->shared.workers.join();
  impl_->shared.readers.join();
}

void HttpServer::listen() {
  const auto& c = impl_->shared.config;
  tcp::endpoint ep(asio::ip::make_address(c.address), c.port);
  auto& a = impl_->acceptor;
  a.open(ep.protocol());
  a.set_option(asio::socket_base::reuse_address(true));
  a.bind(ep);
  a.listen(asio::socket_base::max_listen_connections);
}

uint16_t HttpServer::port() const { return impl_->acceptor.local_endpoint().port(); }

void HttpServer::run() {
  impl_->signals.async_wait([this](boost::system::error_code, int) { stop(); });
  impl_->accept();
  std::vector<std::thread> threads;
  for (int i = 1; i < impl_->shared.config.ioThreads; ++i) threads.emplace_back([this] { impl_->ioc.run(); });
  impl_->ioc.run();
  for (auto& t : threads) t.join();
}

void HttpServer::stop() {
  asio::post(impl_->ioc, [this] {
    boost::system::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->signals.cancel(ignored);
    impl_->ioc.stop();
  });
}

}  // namespace qserver
