// The HTTP front of the server, in this order: what every connection shares
// (config, API, worker and reader pools, connection caps), the Connection (one
// per socket, on its own I/O thread's io_context: read with a deadline, route,
// answer as bytes, keep-alive), turning away past the caps, then HttpServer
// (one io_context per I/O thread, the acceptor, run and graceful stop).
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
#include "server/response_bytes.h"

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

/// One io_context per I/O thread, each run by that thread alone: a connection
/// lives on one of them, so its handlers need no strand and its socket,
/// timer and buffers no lock.
using Executor = asio::io_context::executor_type;
using Socket = asio::basic_stream_socket<tcp, Executor>;
using Clock = std::chrono::steady_clock;
using Timer = asio::basic_waitable_timer<Clock, asio::wait_traits<Clock>, Executor>;

/// The peer's address, as the connection caps count it.
std::string peerAddress(const Socket& socket) {
  beast::error_code ec;
  auto peer = socket.remote_endpoint(ec);
  return ec ? "unknown" : peer.address().to_string();
}

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  /// Holds one of the slots, taken for `client` by the acceptor.
  Connection(Socket socket, Shared& shared, std::string client)
      : socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        shared_(shared),
        client_(std::move(client)) {}
  ~Connection() { shared_.slots.give(client_); }

  void start() {
    // Answers are first written at once (see send); a full send buffer says so instead of blocking.
    beast::error_code ignored;
    socket_.non_blocking(true, ignored);
    readRequest();
  }

 private:
  void readRequest() {
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(shared_.config.maxHeaderBytes));
    // The parser checks Content-Length against its body limit as the header
    // ends, before the route is known: it gets the largest any route takes,
    // and onHeader() holds each request to its own route's.
    parser_->body_limit(largestBody());
    headerBytes_ = 0;
    // Bytes already here (a pipelined request) are the first byte.
    awaitingFirstByte_ = buffer_.size() == 0;
    arm(awaitingFirstByte_ ? shared_.config.firstByteTimeout : shared_.config.headerTimeout);
    parseHeader();
  }

  /// Feeds the header to the parser as it arrives, under a cap on its whole
  /// size (see feedHeader), then goes on with onHeader.
  void parseHeader() {
    const size_t limit = shared_.config.maxHeaderBytes;
    if (buffer_.size() > 0) {
      const beast::error_code ec = feedHeader(*parser_, buffer_, headerBytes_, limit);
      if (!ec) return onHeader();
      if (ec != http::error::need_more) return refuse(ec);
      if (awaitingFirstByte_) {
        // The header's own time runs from its first byte.
        awaitingFirstByte_ = false;
        arm(shared_.config.headerTimeout);
      }
    }
    socket_.async_read_some(buffer_.prepare(limit - headerBytes_ - buffer_.size()),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                              // Silent until the deadline: refuse() closes without an answer.
                              if (ec) return self->refuse(ec);
                              self->buffer_.commit(n);
                              self->parseHeader();
                            });
  }

  /// The deadline of the read or write under way. beast's own stream expiry
  /// closes the socket, which leaves no way to say 408, so I/O runs under
  /// this timer instead. Moving a deadline later only stores it: the timer
  /// is set again when it fires early, so a request costs no timer operation.
  void arm(std::chrono::milliseconds d, bool writing = false) {
    timedOut_ = false;
    writing_ = writing;
    deadline_ = Clock::now() + d;
    if (!timerSet_ || deadline_ < timerAt_) setTimer();
  }
  void disarm() { deadline_ = Clock::time_point::max(); }

  void setTimer() {
    timerSet_ = true;
    timerAt_ = deadline_;
    timer_.expires_at(deadline_);  // a wait still pending ends with operation_aborted
    timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
      if (ec) return;  // set again, or the connection is gone
      if (auto self = weak.lock()) self->onTimer();
    });
  }

  void onTimer() {
    timerSet_ = false;
    if (deadline_ == Clock::time_point::max()) return;  // waiting on the API: no deadline runs
    if (Clock::now() < deadline_) return setTimer();
    timedOut_ = true;
    beast::error_code ignored;
    if (writing_) {
      // A client that reads nothing holds no slot past the write's deadline.
      socket_.close(ignored);
      return;
    }
    // A byte that lands as the timer fires completes the pending read before
    // cancel() can reach it, and the read that follows would go on unbounded:
    // shutting the receiving side ends that one too.
    socket_.cancel(ignored);
    socket_.shutdown(tcp::socket::shutdown_receive, ignored);
  }

  size_t largestBody() const {
    return std::max(shared_.config.maxBodyBytes, shared_.config.maxSaveBodyBytes);
  }

  void onHeader() {
    if (auto bad = framingRefusal(parser_->get())) {
      disarm();
      return send(*bad, false);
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
    parseBody();
  }

  /// The body from the bytes already read, then from the socket until it is whole.
  void parseBody() {
    while (!parser_->is_done() && buffer_.size() > 0) {
      beast::error_code ec;
      const size_t used = parser_->put(buffer_.data(), ec);
      buffer_.consume(used);
      if (ec == http::error::need_more) break;
      if (ec) return refuse(ec);
      if (used == 0) break;
    }
    if (parser_->is_done()) return dispatch();
    const size_t size = beast::read_size(buffer_, 65536);
    if (size == 0) return refuse(beast::http::error::buffer_overflow);
    socket_.async_read_some(buffer_.prepare(size),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                              if (ec == asio::error::eof) {
                                // The request ends with the stream: whole only if the parser says so.
                                beast::error_code end;
                                self->parser_->put_eof(end);
                                return end ? self->refuse(end) : self->dispatch();
                              }
                              if (ec) return self->refuse(ec);
                              self->buffer_.commit(n);
                              self->parseBody();
                            });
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
  std::string_view allowedOrigin(const http::request<http::string_body>& req) const {
    const auto origin = req.find(http::field::origin);
    if (origin == req.end()) return {};
    const std::string_view o(origin->value().data(), origin->value().size());
    const auto& allowed = shared_.config.allowedOrigins;
    const auto found = std::find(allowed.begin(), allowed.end(), o);
    return found != allowed.end() ? std::string_view(*found) : std::string_view();
  }

  void dispatch() {
    disarm();
    auto& req = parser_->get();
    const bool keepAlive = req.keep_alive();
    const std::string_view origin = allowedOrigin(req);  // held by the config, which outlives the connection
    if (req.method() == http::verb::options) {
      // A browser asks before a call with a JSON body or a log-in token; only
      // allowed origins hear yes. Nothing reaches the API.
      ApiResponse res = origin.empty() ? apiError(403, "origin") : ApiResponse{204, ""};
      return send(res, keepAlive, origin, true);
    }
    // An unchanged board is answered here, without a hop to a worker.
    const std::string_view target(req.target().data(), req.target().size());
    const std::string_view method(req.method_string().data(), req.method_string().size());
    if (auto kept = shared_.api.keptAnswer(method, target.substr(0, target.find('?')), req.body()))
      return send(responseHead(200, keepAlive, origin), *kept);
    const bool read = boardQuery(req);
    ApiRequest r = apiRequestFrom(req, client_, shared_.config.trustedProxies);
    asio::post(read ? shared_.readers : shared_.workers,
               [self = shared_from_this(), r = std::move(r), keepAlive, origin] {
                 // A save whose replay is checked answers later, from a verifier thread,
                 // so no request thread waits on a replay.
                 self->shared_.api.handleAsync(r, [self, keepAlive, origin](ApiResponse res) {
                   asio::post(self->socket_.get_executor(), [self, res = std::move(res), keepAlive, origin] {
                     self->send(res, keepAlive, origin);
                   });
                 });
               });
  }

  ResponseHead responseHead(int status, bool keepAlive, std::string_view origin,
                            bool preflight = false) const {
    return ResponseHead{status, keepAlive, origin, preflight, !shared_.config.allowedOrigins.empty()};
  }

  void send(const ApiResponse& res, bool keepAlive, std::string_view origin = {}, bool preflight = false) {
    ResponseHead h = responseHead(res.status, keepAlive, origin, preflight);
    h.retryAfter = res.retryAfter;
    send(h, res.body);
  }

  void send(const ResponseHead& h, std::string_view body) {
    writeResponse(out_, h, body);
    keepAlive_ = h.keepAlive;
    // An answer that fits the socket's send buffer is written here at once:
    // no write operation, no deadline, no hop through the io_context.
    beast::error_code ec;
    const size_t n = socket_.write_some(asio::buffer(out_), ec);
    if (!ec && n == out_.size()) return written();
    if (ec && ec != asio::error::would_block && ec != asio::error::try_again) return close();
    arm(shared_.config.writeTimeout, true);
    asio::async_write(socket_, asio::buffer(out_.data() + n, out_.size() - n),
                      [self = shared_from_this()](beast::error_code ec, size_t) {
                        self->disarm();
                        if (ec) return self->close();
                        self->written();
                      });
  }

  void written() {
    if (!keepAlive_) return close();
    // A pipelined request waits its turn on the io_context, so a burst of
    // them never nests calls.
    if (buffer_.size() > 0)
      return asio::post(socket_.get_executor(), [self = shared_from_this()] { self->readRequest(); });
    readRequest();
  }

  void close() {
    disarm();
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    socket_.close(ignored);
  }

  Socket socket_;
  Timer timer_;
  Shared& shared_;
  std::string client_;  // the TCP peer; behind a trusted proxy the request names the client
  beast::flat_buffer buffer_{std::max<size_t>(16 * 1024, shared_.config.maxHeaderBytes)};
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string out_;  // the answer being written, its capacity kept across requests
  Clock::time_point deadline_ = Clock::time_point::max(), timerAt_{};
  bool timerSet_ = false;
  bool writing_ = false;  // the deadline is a write's
  bool timedOut_ = false;
  bool awaitingFirstByte_ = false;
  bool keepAlive_ = true;
  size_t headerBytes_ = 0;  // of the request being read, consumed by the parser
};

/// Over the connection cap: one short answer, then the socket closes.
void turnAway(Socket socket) {
  static const std::string kBusy = [] {
    const std::string body = apiError(503, "busy").body;
    return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
           "Connection: close\r\nRetry-After: 1\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
  }();
  auto s = std::make_shared<Socket>(std::move(socket));
  asio::async_write(*s, asio::buffer(kBusy), [s](boost::system::error_code, size_t) {
    boost::system::error_code ignored;
    s->shutdown(tcp::socket::shutdown_both, ignored);
    s->close(ignored);
  });
}

std::vector<std::unique_ptr<asio::io_context>> ioContexts(int n) {
  std::vector<std::unique_ptr<asio::io_context>> v;
  for (int i = 0; i < std::max(1, n); ++i) v.push_back(std::make_unique<asio::io_context>(1));
  return v;
}

}  // namespace

struct HttpServer::Impl {
  Shared shared;
  std::vector<std::unique_ptr<asio::io_context>> contexts;   // one per I/O thread
  std::vector<asio::executor_work_guard<Executor>> running;  // keeps a context with no sockets yet serving
  tcp::acceptor acceptor;
  asio::signal_set signals;
  size_t nextContext = 0;

  Impl(HttpConfig c, Api& api)
      : shared(std::move(c), api),
        contexts(ioContexts(shared.config.ioThreads)),
        acceptor(*contexts[0]),
        signals(*contexts[0], SIGINT, SIGTERM) {
    for (auto& c : contexts) running.push_back(asio::make_work_guard(*c));
  }

  void accept() {
    // New connections go round the I/O threads.
    asio::io_context& home = *contexts[nextContext++ % contexts.size()];
    acceptor.async_accept(home.get_executor(), [this, &home](boost::system::error_code ec, Socket socket) {
      if (!acceptor.is_open()) return;
      if (!ec) {
        std::string client = peerAddress(socket);
        const auto& proxies = shared.config.trustedProxies;
        const std::string canonical = canonicalAddress(client).value_or(client);
        const bool proxy = std::find(proxies.begin(), proxies.end(), canonical) != proxies.end();
        if (!shared.slots.take(client, !proxy)) {
          turnAway(std::move(socket));
        } else {
          // Started on its own thread, which alone touches it from then on.
          auto connection = std::make_shared<Connection>(std::move(socket), shared, std::move(client));
          asio::post(home, [connection] { connection->start(); });
        }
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

// With port 0 configured, this gives the port the system chose; it throws before listen().
uint16_t HttpServer::port() const { return impl_->acceptor.local_endpoint().port(); }

void HttpServer::run() {
  impl_->signals.async_wait([this](boost::system::error_code, int) { stop(); });
  impl_->accept();
  std::vector<std::thread> threads;
  for (size_t i = 1; i < impl_->contexts.size(); ++i)
    threads.emplace_back([this, i] { impl_->contexts[i]->run(); });
  impl_->contexts[0]->run();
  for (auto& t : threads) t.join();
}

void HttpServer::stop() {
  asio::post(*impl_->contexts[0], [this] {
    boost::system::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->signals.cancel(ignored);
    for (auto& c : impl_->contexts) c->stop();
  });
}

}  // namespace qserver
