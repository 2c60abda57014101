// The game's reading of backend answers: a scripted client answers each
// request with the fuzzer's status and body. Every operation reports once,
// with no error or a one-line message; records read from an answer show and
// save as the board does.
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/platform/http_client.h"
#include "engine/store/device_storage.h"
#include "game/online/backend.h"
#include "game/online/ranking_info.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Answer {
  int status = 0;
  std::string body;
};

// Answers every request at once with the same reply.
class ScriptedClient : public qv::HttpClient {
 public:
  explicit ScriptedClient(Answer* a) : answer_(a) {}
  void send(qv::HttpRequest, Callback done) override {
    qv::HttpResponse r;
    r.status = answer_->status;
    r.body = answer_->body;
    if (r.status == 0) r.transportError = "refused";
    done(r);
  }

 private:
  Answer* answer_;
};

// The statuses the client tells apart, and a few it does not.
constexpr int kStatuses[] = {0, 200, 201, 400, 401, 404, 409, 429, 500, 503, 302, 204};

void checkMessage(const std::optional<std::string>& error) {
  if (error) FUZZ_CHECK(fuzz::oneLine(*error), *error);
}

void showScores(const std::vector<online::ScoreRecord>& found) {
  for (const auto& rec : found) {
    for (const char* format : {"", "#,##0", "0.00", "0点"}) {
      online::NumberScore s(rec.score, format);
      (void)s.TextForDisplay();
      if (auto back = online::rankingBoard(0).BuildScore(s.TextForSave())) (void)back->TextForDisplay();
    }
  }
}

// Stored score text, read as each kind of board reads it.
void readStoredScore(const std::string& text) {
  for (auto type : {online::ScoreType::Number, online::ScoreType::Time}) {
    for (const char* format : {"", "#,##0", "mm:ss.fff", "yyyy/MM/dd H:mm:ss"}) {
      online::RankingInfo board;
      board.Type = type;
      board.CustomFormat = format;
      if (auto s = board.BuildScore(text)) {
        (void)s->TextForDisplay();
        (void)s->TextForSave();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Answer answer;
  static const bool ready = [] {
    qv::Log::setEcho(false);
    const auto dir =
        std::filesystem::temp_directory_path() / ("quiver-fuzz-backend-" + std::to_string(getpid()));
    qv::DeviceStorage::setDataDir(dir.string());
    qv::Http::install(std::make_unique<ScriptedClient>(&answer));
    return true;
  }();
  (void)ready;
  if (size < 2) return 0;
  const int op = data[0] % 7;
  answer.status = kStatuses[data[1] % std::size(kStatuses)];
  answer.body = fuzz::bytes(data + 2, size - 2);

  auto& backend = online::Backend::instance();
  int reports = 0;
  auto done = [&](const std::optional<std::string>& e) {
    ++reports;
    checkMessage(e);
  };
  switch (op) {
    case 0:
      backend.signUp("fuzz", "pw", done);
      break;
    case 1:
      backend.logIn("fuzz", "pw", done);
      break;
    case 2:
      backend.logOut(done);
      break;
    case 3:
      backend.refreshCurrentUser();
      ++reports;
      break;
    case 4:
      backend.findScores({"", "", 0, "-score", 100}, [&](const std::optional<std::string>& e,
                                                         const std::vector<online::ScoreRecord>& found) {
        ++reports;
        checkMessage(e);
        showScores(found);
      });
      break;
    case 5:
    case 6: {
      online::ScoreRecord rec;
      rec.name = "fuzz";
      rec.score = 120;
      if (op == 6) rec.objectId = "abcdefgh12345678";
      backend.saveScore(rec, "00", "",
                        [&](const std::optional<std::string>& e, const online::ScoreRecord& saved,
                            const std::string&, bool) {
                          ++reports;
                          checkMessage(e);
                          showScores({saved});
                        });
      break;
    }
  }
  FUZZ_CHECK(reports == 1, "an operation reported " + std::to_string(reports) + " times");
  readStoredScore(answer.body);
  (void)online::Backend::errorMessage({answer.status, answer.body, false, ""});
  qv::Log::clear();  // the kept lines would read as a leak to the fuzzer
  return 0;
}
