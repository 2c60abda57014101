// The game's client reading answers no real server gives: wrong types, missing
// fields, not JSON at all. Each operation reports once with the player's
// message; nothing throws out of a reply callback (which would end the game).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/http_client.h"
#include "engine/store/device_storage.h"
#include "game/online/backend.h"

namespace {

// Feeds the backend canned HTTP answers and checks what each operation reports. The fake client
// replies inside send, on the calling thread, so a test can count reports as soon as the operation
// returns, with no waiting. It ignores the request and gives the same answer to whatever is asked,
// so a test installs the answer it wants before calling the backend. The fixture removes the
// client again and deletes the data folder.
class OneAnswer : public qv::HttpClient {
 public:
  OneAnswer(int status, std::string body) : status_(status), body_(std::move(body)) {}
  void send(qv::HttpRequest, Callback done) override {
    qv::HttpResponse r;
    r.status = status_;
    r.body = body_;
    done(r);
  }

 private:
  int status_;
  std::string body_;
};

class BackendAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::Log::setEcho(false);
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("quiver_answers_" + std::to_string(getpid()));
    qv::DeviceStorage::setDataDir(dir_.string());
  }
  void TearDown() override {
    qv::Http::install(nullptr);
    // The store is closed before its folder is deleted below.
    qv::DeviceStorage::close();
    qv::DeviceStorage::setDataDir("");
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

constexpr const char* kStrange = "サーバーから正しくない応答が返りました。";

}  // namespace

TEST_F(BackendAnswers, RowsWithWrongTypesReadAsEmptyFieldsInsteadOfThrowing) {
  // Three entries go in and two come out. The bare 5 is not an object and is dropped, while the
  // first entry keeps its place with an empty id, an empty name and score 0, since its text "12"
  // is not read as a number.
  qv::Http::install(std::make_unique<OneAnswer>(
      200,
      R"({"results":[{"objectId":7,"name":null,"score":"12"},{"objectId":"a","name":"b","score":3}, 5]})"));
  int reports = 0;
  std::vector<online::ScoreRecord> got;
  online::Backend::instance().findScores({}, [&](const auto& error, const auto& found) {
    ++reports;
    EXPECT_FALSE(error);
    got = found;
  });
  ASSERT_EQ(reports, 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].objectId, "");
  EXPECT_EQ(got[0].name, "");
  EXPECT_EQ(got[0].score, 0);
  EXPECT_EQ(got[1].name, "b");
  EXPECT_EQ(got[1].score, 3);
}

TEST_F(BackendAnswers, MalformedSuccessRepliesAreReportedAsStrange) {
  struct Case {
    const char* what;
    int status;
    const char* body;
    std::function<void(online::Backend::Done)> call;
  };
  auto& b = online::Backend::instance();
  // Builds a save call that fits Case. With create the id stays empty, which asks for a new
  // record; without it the id is set, which asks for an update. Only the error is passed on to the
  // counter.
  auto save = [&b](bool create) {
    return [&b, create](online::Backend::Done done) {
      online::ScoreRecord r;
      r.name = "x";
      if (!create) r.objectId = "abcdefgh12345678";
      b.saveScore(r, "00", "", [done](const auto& e, const auto&, const auto&, bool) { done(e); });
    };
  };
  const Case cases[] = {
      {"log-in token not a string", 200, R"({"username":"a","sessionToken":5})",
       [&b](auto d) { b.logIn("a", "pw", d); }},
      {"log-in reply not JSON", 200, "<html>", [&b](auto d) { b.logIn("a", "pw", d); }},
      {"created record without its key", 201, R"({"objectId":"abcdefgh12345678"})", save(true)},
      {"refusal without a message", 400, R"({"code":"bad_value","error":7})", save(false)},
  };
  for (const Case& c : cases) {
    // Each case replaces the client of the one before, so no answer carries over.
    qv::Http::install(std::make_unique<OneAnswer>(c.status, c.body));
    int reports = 0;
    c.call([&](const std::optional<std::string>& error) {
      ++reports;
      // A missing error turns into an empty text, so an operation that wrongly reports success
      // fails here as well.
      EXPECT_EQ(error.value_or(""), kStrange) << c.what;
    });
    EXPECT_EQ(reports, 1) << c.what;
  }
}
