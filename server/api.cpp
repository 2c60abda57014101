/*
 * Routes parsed requests to the domain objects that answer them. The constructor builds the
 * domains, wires them together and fills one ordered table; match() looks a request up there and
 * yields a route or a refusal. handle() and handleAsync() first offer the request to the route's
 * start, where it has one, and otherwise use answer(), which runs the route on the caller's
 * thread. keptAnswer() skips the table walk for board reads whose text is already held.
 */
#include "server/api.h"

#include <future>

#include "common/hiscore_schema.h"
#include "server/accounts.h"
#include "server/api_replies.h"
#include "server/board_cache.h"
#include "server/checked_saves.h"
#include "server/record_reads.h"
#include "server/record_saves.h"
#include "server/run_tickets.h"

namespace qserver {
namespace {

constexpr std::string_view kClassPrefix = "/classes/";

/// `path` against a route's pattern, segment by segment; a ":id" segment
/// takes any one non-empty segment into `id`.
bool pathMatches(std::string_view pattern, std::string_view path, std::string& id) {
  // A leading '/' gives an empty first segment on both sides. With "/classes/HiScore/:id", the
  // path "/classes/HiScore/ab" sets id to "ab". A later segment can still fail after id was set,
  // so id means something only when the result is true.
  while (true) {
    const size_t p = pattern.find('/'), q = path.find('/');
    const std::string_view want = pattern.substr(0, p), got = path.substr(0, q);
    if (want == ":id") {
      if (got.empty()) return false;
      id = got;
    } else if (want != got) {
      return false;
    }
    // True only when both ended at this segment: "/health/" has one segment more than "/health"
    // and does not match it.
    if (p == std::string_view::npos || q == std::string_view::npos) return p == q;
    pattern.remove_prefix(p + 1);
    path.remove_prefix(q + 1);
  }
}

}  // namespace

// Members are built in the order the header declares them, not the order listed here, so board_,
// tickets_ and saves_ must stay declared ahead of the domains that take references to them.
Api::Api(Storage& storage, ApiLimits limits)
    : storage_(storage),
      board_(std::make_unique<BoardCache>(storage, limits.boardRefresh)),
      tickets_(std::make_unique<RunTickets>(storage, limits)),
      accounts_(std::make_unique<Accounts>(storage, limits)),
      reads_(std::make_unique<RecordReads>(storage, *board_)),
      saves_(std::make_unique<RecordSaves>(storage, limits, *tickets_, *board_)),
      checks_(std::make_unique<CheckedSaves>(storage, *saves_, *tickets_)) {
  using Req = const ApiRequest&;
  using Id = const std::string&;
  const std::string hiScores = std::string(kClassPrefix) + records::kHiScoreClass;
  // The first route whose path matches decides: another method there is 405.
  routes_ = {
      {"GET", "/health", [this](Req, Id) { return health(); }},
      {"POST", "/users", [this](Req r, Id) { return accounts_->signUp(r); },
       [this](Req r, Id, const Reply& done) { return accounts_->signUpApart(r, done); }},
      {"POST", "/login", [this](Req r, Id) { return accounts_->logIn(r); },
       [this](Req r, Id, const Reply& done) { return accounts_->logInApart(r, done); }},
      {"POST", "/logout", [this](Req r, Id) { return accounts_->logOut(r); }},
      {"GET", "/users/me", [this](Req r, Id) { return accounts_->currentUser(r); }},
      {"POST", "/tickets", [this](Req r, Id) { return tickets_->issue(r); }},
      {"POST", hiScores, [this](Req r, Id) { return saves_->create(r); },
       [this](Req r, Id, const Reply& done) { return checks_->save(r, "", done); }},
      {"POST", hiScores + "/query", [this](Req r, Id) { return reads_->query(r); }},
      {"GET", hiScores + "/:id/replay", [this](Req, Id id) { return reads_->replay(id); }},
      {"PUT", hiScores + "/:id", [this](Req r, Id id) { return saves_->update(r, id); },
       [this](Req r, Id id, const Reply& done) { return checks_->save(r, id, done); }},
  };
  // Done once the table is complete: boardQuery_ and the route in a Match point into routes_, and
  // growing the vector later could leave them dangling.
  for (const Route& r : routes_)
    if (r.path == hiScores + "/query") boardQuery_ = &r;
}

// Defined here because the header only forward-declares the domains, and unique_ptr needs their
// full types to delete them.
Api::~Api() = default;

ApiResponse Api::health() {
  storage_.ping();  // a database out of reach answers 503, so a balancer stops sending here
  return replyJson(200, {{"status", "ok"}});
}

Api::Match Api::match(const ApiRequest& req) const {
  const std::string_view path = req.path;
  if (path.substr(0, kClassPrefix.size()) == kClassPrefix) {
    const std::string_view rest = path.substr(kClassPrefix.size());
    // For "/classes/Foo/x" this compares "Foo"; without a further slash the whole rest is
    // compared. It runs ahead of the table so that an unknown class gets its own code instead of
    // not_found.
    if (rest.substr(0, rest.find('/')) != records::kHiScoreClass)
      return Match{nullptr, "", 404, "unknown_class"};
  }
  for (const Route& r : routes_) {
    std::string id;
    if (!pathMatches(r.path, path, id)) continue;
    // A PUT to the query path ends here with 405, because that route comes before the ":id" one,
    // which would otherwise take "query" as a record's id.
    if (req.method != r.method) return Match{nullptr, "", 405, "method"};
    return Match{&r, std::move(id)};
  }
  return Match{nullptr, "", 404, "not_found"};
}

ApiResponse Api::answer(const ApiRequest& req, const Match& m) {
  if (!m.route) return apiError(m.status, m.code);
  return guarded(req, [&] { return m.route->run(req, m.id); });
}

ApiResponse Api::handle(const ApiRequest& req) {
  const Match m = match(req);
  if (m.route && m.route->start) {
    // The domain answers from its own thread; this caller waits for it.
    std::promise<ApiResponse> reply;
    auto later = reply.get_future();
    // True promises one reply, so get() can block for it while the promise stays alive in this
    // frame. On false nothing was started and run answers below.
    if (m.route->start(req, m.id, [&reply](ApiResponse r) { reply.set_value(std::move(r)); }))
      return later.get();
  }
  return answer(req, m);
}

void Api::handleAsync(const ApiRequest& req, Reply done) {
  const Match m = match(req);
  // A start that returns false must not have called done, or the request would be answered twice.
  if (m.route && m.route->start && m.route->start(req, m.id, done)) return;
  done(answer(req, m));
}

std::optional<std::string_view> Api::keptAnswer(std::string_view method, std::string_view path,
                                                std::string_view body) const {
  // The board's route has no ":id" and no route before it takes its path.
  if (method != boardQuery_->method || path != boardQuery_->path) return std::nullopt;
  return reads_->keptAnswer(body);
}

void Api::setVerifier(ReplayVerifier* verifier) { checks_->setVerifier(verifier); }
void Api::setHashPool(HashPool* pool) { accounts_->setHashPool(pool); }
bool Api::verifying() const { return checks_->active(); }

}  // namespace qserver
