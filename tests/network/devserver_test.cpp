// The dev server: script bodies validated and recorded, canned error documents, the
// settings document and the world time.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "apps/devserver/DevServer.h"
#include "apps/devserver/Replies.h"
#include "tests/network/TestSupport.h"

namespace {

// The server's clock is pinned to this value, so recorded and served times can be compared exactly
// and not within a margin.
constexpr long long kServerTime = 1700000000;

// A complete valid sign-up. Numbers travel as strings except for lgtime, which is a JSON integer;
// the tests of bad bodies are built by altering this text.
const std::string kSignup =
        R"({"userId":"u-1","os":"android","mps":"1","point":"1","language":"ja","game_type":"8","name":"","comment":"","lgtime":1700000000})";
const std::string kLog =
        R"({"userId":"u-1","name":"","os":"android","game_type":"8","kind":"0","value":"2","value_str":"","version":"1.0.0","language":"ja","reset":"2","play_time":"3600","login_count":"1","movie_count":"0","inste_count":"0"})";

// Parse errors are not reported here. A text that is not JSON leaves no object in the document,
// which is what the IsObject() checks in the tests catch.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    return document;
}

class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override { startServer(devserver::Options{}); }

    // SetUp starts a default server through this, and a test may call it again to replace that
    // server with one that has other options. The clients are rebuilt as well, because each start
    // gets new ports.
    void startServer(devserver::Options options) {
        if (server) server->stop();
        options.httpsPort = 0;
        options.httpPort = 0;
        // Only the default path is redirected into the temporary folder; a path chosen by the test
        // is kept.
        if (options.dbPath == devserver::Options{}.dbPath) options.dbPath = dir.file("records.db");
        options.certFile = nettest::devCert().certFile;
        options.keyFile = nettest::devCert().keyFile;
        options.clock = [] { return kServerTime; };
        options.logRequests = false;
        server = std::make_unique<devserver::DevServer>(options);
        std::string error;
        // A failed ASSERT leaves only this function, so the clients below are not created for a
        // server that did not start.
        ASSERT_TRUE(server->start(&error)) << error;
        https = std::make_unique<httplib::SSLClient>("localhost", server->httpsPort());
        https->set_ca_cert_path(nettest::devCert().caFile.c_str());
        https->enable_server_certificate_verification(true);
        http = std::make_unique<httplib::Client>("127.0.0.1", server->httpPort());
    }

    // POSTs a script body the way the game does; returns status and body.
    std::pair<int, std::string> script(const std::string& name, const std::string& body,
                                       const std::string& reply = "") {
        // The header is sent only when a reply name is given; without it the script runs normally.
        httplib::Headers headers;
        if (!reply.empty()) headers.emplace("X-Devserver-Reply", reply);
        auto result = https->Post(("/master/" + name).c_str(), headers, body, "application/json; charset=utf-8");
        // -1 is no HTTP status, so a failed transfer cannot be mistaken for an answer from the
        // server. The error text takes the place of the body.
        if (!result) return {-1, httplib::to_string(result.error())};
        return {result->status, result->body};
    }

    std::string unixtimeAnswer() {
        auto result = http->Get("/api/ip");
        return result ? result->body : "no answer";
    }

    // Members are destroyed in reverse order: the clients first, then the server, and the folder
    // with the open database last.
    nettest::TempDir dir;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<httplib::SSLClient> https;
    std::unique_ptr<httplib::Client> http;
};

// ---------------------------------------------------------------------------
// Scripts
// ---------------------------------------------------------------------------

TEST_F(DevServerTest, ASignupIsRecordedInTheDatabaseFile) {
    auto [status, body] = script("signup.js", kSignup);
    EXPECT_EQ(status, 200);
    auto reply = parse(body);
    ASSERT_TRUE(reply.IsObject()) << body;
    EXPECT_STREQ(reply["result"].GetString(), "ok");
    EXPECT_STREQ(reply["userId"].GetString(), "u-1");
    // A successful reply carries none of the error members the game looks for.
    for (const char* member : {"status", "code", "message"}) EXPECT_FALSE(reply.HasMember(member)) << member;
    // Five bytes is the bound that the "short" canned reply stays under, so an ordinary reply must
    // not fall below it.
    EXPECT_GE(body.size(), 5u);

    // Read the file itself, not the server's view of it.
    sqlite3* db = nullptr;
    // A second, read-only connection shows that the row has reached the file while the server is
    // still running.
    ASSERT_EQ(sqlite3_open_v2(dir.file("records.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, R"(SELECT "userId", "os", "mps", "lgtime", received FROM signup)", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "u-1");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "android");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)), "1");
    EXPECT_EQ(sqlite3_column_int64(statement, 3), 1700000000);
    // lgtime comes from the body and received from the server's clock. Both are 1700000000 in this
    // test.
    EXPECT_EQ(sqlite3_column_int64(statement, 4), kServerTime);
    // A further step must find nothing, which proves that there is exactly one row.
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // open statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(DevServerTest, ASecondSignupOfTheSameUserIsADuplicateEntry) {
    ASSERT_EQ(script("signup.js", kSignup).first, 200);
    auto [status, body] = script("signup.js", kSignup);
    // The duplicate is reported inside the document and not by the status, so a caller that looks
    // at the status alone would take it for a success.
    EXPECT_EQ(status, 200);
    auto reply = parse(body);
    ASSERT_TRUE(reply.IsObject()) << body;
    EXPECT_STREQ(reply["code"].GetString(), "ER_DUP_ENTRY");
    EXPECT_TRUE(reply["sqlMessage"].IsString());
    EXPECT_EQ(server->records().count("signup"), 1);
}

TEST_F(DevServerTest, LogEventsAreRecordedEachTime) {
    // The same user and body are sent three times. Unlike sign-ups, log rows are not unique per
    // user, so each one adds a row.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(script("log.js", kLog).first, 200);
    auto rows = server->records().rows("log");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["kind"], "0");
    EXPECT_EQ(rows[0]["reset"], "2");
    EXPECT_EQ(rows[2]["play_time"], "3600");
    EXPECT_EQ(rows[0]["lgtime"], "");  // the log is sent without a time stamp
}

TEST_F(DevServerTest, BadBodiesGetAnErrorDocumentAndRecordNothing) {
    struct Case {
        std::string script;
        std::string body;
        std::string expect;  // part of the message
    };
    std::string pointAsNumber = kSignup;
    // 11 is the length of "point":"1" with its quotes, so exactly that member is replaced and the
    // rest of the body stays valid.
    pointAsNumber.replace(pointAsNumber.find(R"("point":"1")"), 11, R"("point":1)");
    std::string timeAsText = kSignup;
    timeAsText.replace(timeAsText.find("1700000000"), 10, "\"soon\"");
    std::string noUser = kLog;
    // The 15 characters include the comma after the member, so what is left is still valid JSON
    // and fails only for the missing user.
    noUser.replace(noUser.find(R"("userId":"u-1",)"), 15, "");
    // The cases go from text that does not parse, through JSON of the wrong kind, to single bad
    // members. A null userId counts as missing, not as a wrong type.
    const std::vector<Case> cases = {
            {"signup.js", "", "invalid JSON"},
            {"signup.js", R"({"userId":"u-1",)", "invalid JSON"},
            {"signup.js", "<xml/>", "invalid JSON"},
            {"signup.js", R"(["userId"])", "not a JSON object"},
            {"signup.js", "{}", "missing member \"userId\""},
            {"signup.js", pointAsNumber, "\"point\" must be a string of decimal digits"},
            {"signup.js", timeAsText, "\"lgtime\" must be an integer"},
            {"log.js", noUser, "missing member \"userId\""},
            {"log.js", R"({"userId":null})", "missing member \"userId\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + " " + c.body);
        auto [status, body] = script(c.script, c.body);
        EXPECT_EQ(status, 200);
        auto reply = parse(body);
        ASSERT_TRUE(reply.IsObject()) << body;
        ASSERT_TRUE(reply.HasMember("message") && reply["message"].IsString()) << body;
        EXPECT_NE(std::string(reply["message"].GetString()).find(c.expect), std::string::npos) << body;
    }
    EXPECT_EQ(server->records().count("signup"), 0);
    EXPECT_EQ(server->records().count("log"), 0);
}

TEST_F(DevServerTest, AnOversizedBodyIsRefusedUnread) {
    std::string huge = kLog;
    // The 14 characters of the empty "value_str" member are exchanged for one holding 102400
    // bytes. The body is otherwise valid, so its size is the only ground for the 413.
    huge.replace(huge.find(R"("value_str":"")"), 14, "\"value_str\":\"" + std::string(100 * 1024, 'x') + "\"");
    EXPECT_EQ(script("log.js", huge).first, 413);
    EXPECT_EQ(server->records().count("log"), 0);
}

TEST_F(DevServerTest, AnUnknownScriptIsNotFound) {
    EXPECT_EQ(script("drop_tables.js", "{}").first, 404);
    // %2F is an encoded slash. The name must not be resolved to signup.js, even though the body
    // would be accepted there.
    EXPECT_EQ(script("..%2Fsignup.js", kSignup).first, 404);
}

// ---------------------------------------------------------------------------
// Canned replies for tests
// ---------------------------------------------------------------------------

TEST_F(DevServerTest, EveryCannedReplyCanBeAskedForByHeader) {
    for (const devserver::CannedReply& canned : devserver::cannedReplies()) {
        SCOPED_TRACE(canned.name);
        auto [status, body] = script("signup.js", kSignup, canned.name);
        EXPECT_EQ(status, canned.httpStatus);
        // A canned reply without a body stands for the normal case, in which the script runs and
        // writes its own answer.
        if (canned.body) {
            EXPECT_EQ(body, canned.body);
        } else {
            EXPECT_STREQ(parse(body)["result"].GetString(), "ok") << body;
        }
    }
    // Only the normal reply ran the script.
    EXPECT_EQ(server->records().count("signup"), 1);
    EXPECT_EQ(script("signup.js", kSignup, "no-such-reply").first, 400);
}

TEST_F(DevServerTest, TheErrorDocumentsHaveTheShapesTheGameReads) {
    auto all = parse(devserver::findReply("error-all")->body);
    EXPECT_TRUE(all["status"].IsInt());
    EXPECT_TRUE(all["code"].IsString());
    EXPECT_TRUE(all["sqlMessage"].IsString());
    EXPECT_TRUE(all["message"].IsString());
    EXPECT_STREQ(parse(devserver::findReply("error-dup")->body)["code"].GetString(), "ER_DUP_ENTRY");
    EXPECT_TRUE(parse(devserver::findReply("error-message-null")->body)["message"].IsNull());
    EXPECT_LT(std::string(devserver::findReply("short")->body).size(), 5u);
}

TEST_F(DevServerTest, QueuedRepliesAnswerTheNextRequestsOfThatScriptOnly) {
    // Queues two error replies for log.js. The sign-up sent next must not use one up, the next two
    // log requests get them, and the third runs the script again.
    auto control = http->Post("/devserver/reply", R"({"script":"log.js","reply":"error-status","count":2})",
                              "application/json");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->status, 200) << control->body;
    EXPECT_EQ(script("signup.js", kSignup).first, 200);
    EXPECT_EQ(script("log.js", kLog).second, R"({"status":500})");
    EXPECT_EQ(script("log.js", kLog).second, R"({"status":500})");
    EXPECT_STREQ(parse(script("log.js", kLog).second)["result"].GetString(), "ok");

    struct Case {
        std::string body;
        int status;
    };
    // One case each for an unknown reply name, an unknown script, a count below 1 and a body that
    // is not JSON.
    const std::vector<Case> refused = {
            {R"({"script":"log.js","reply":"nonsense"})", 400},
            {R"({"script":"other.js","reply":"short"})", 400},
            {R"({"script":"log.js","reply":"short","count":0})", 400},
            {"not json", 400},
    };
    for (const Case& c : refused) {
        auto result = http->Post("/devserver/reply", c.body, "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << c.body;
    }
    auto counts = http->Get("/devserver/records");
    ASSERT_TRUE(counts);
    // Three log requests were sent but only the last reached the script, so the count is 1.
    // Refused control requests leave no trace either.
    EXPECT_EQ(counts->body, R"({"signup":1,"log":1})");
}

// ---------------------------------------------------------------------------
// Settings document and world time
// ---------------------------------------------------------------------------

TEST_F(DevServerTest, TheSettingsDocumentIsAnObjectWithTheReviewVersion) {
    auto result = https->Get("/lumo/master/check.json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    auto document = parse(result->body);
    ASSERT_TRUE(document.IsObject());
    ASSERT_TRUE(document.HasMember("review_version"));
    EXPECT_TRUE(document["review_version"].IsString());
}

TEST_F(DevServerTest, ADataFolderReplacesTheSettingsDocument) {
    // The folder has to exist before the start, which fails on a missing data folder. Its layout
    // follows the URL below /lumo, so master/check.json answers /lumo/master/check.json.
    std::filesystem::create_directories(dir.file("data/master"));
    std::ofstream(dir.file("data/master/check.json")) << R"({"review_version":"9.9.9"})";
    devserver::Options options;
    options.dataDir = dir.file("data");
    startServer(options);
    auto result = https->Get("/lumo/master/check.json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, R"({"review_version":"9.9.9"})");
}

TEST_F(DevServerTest, WorldTimeAnswersTheClockWithItsOffsetOrFixedTime) {
    EXPECT_EQ(parse(unixtimeAnswer())["unixtime"].GetInt64(), kServerTime);

    struct Case {
        std::string control;
        std::string expectMember;  // "unixtime" value as text, "absent" or "null"
    };
    // The order matters, because each request changes the state left by the one before. A new
    // offset replaces the old one: 299 and then -300 gives kServerTime - 300, not -1. The fixed
    // time 1234 holds until a null clears it, and the offset is set to 0 in the same request, so
    // "normal" at the end gives the plain clock.
    const std::vector<Case> cases = {
            {R"({"offset":299})", std::to_string(kServerTime + 299)},
            {R"({"offset":-300})", std::to_string(kServerTime - 300)},
            {R"({"unixtime":1234})", "1234"},
            {R"({"unixtime":null,"offset":0})", std::to_string(kServerTime)},
            {R"({"reply":"missing"})", "absent"},
            {R"({"reply":"null"})", "null"},
            {R"({"reply":"normal"})", std::to_string(kServerTime)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto result = http->Post("/devserver/time", c.control, "application/json");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
        auto answer = parse(unixtimeAnswer());
        ASSERT_TRUE(answer.IsObject());
        if (c.expectMember == "absent") {
            EXPECT_FALSE(answer.HasMember("unixtime"));
        } else if (c.expectMember == "null") {
            EXPECT_TRUE(answer["unixtime"].IsNull());
        } else {
            // Values are compared as text, so that one field can hold a number as well as the
            // words "absent" and "null".
            EXPECT_EQ(std::to_string(answer["unixtime"].GetInt64()), c.expectMember);
        }
    }
    for (const std::string bad : {R"({"offset":"x"})", R"({"unixtime":"x"})", R"({"reply":"later"})"}) {
        auto result = http->Post("/devserver/time", bad, "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << bad;
    }
    // The offset is set directly on the server and cleared over HTTP. Had the reset done nothing,
    // the time would be kServerTime + 5.
    server->setUnixtimeOffset(5);
    http->Post("/devserver/reset", "", "application/json");
    EXPECT_EQ(server->unixtime(), kServerTime);
}

TEST_F(DevServerTest, TheWorldTimeIsPlainHttpAndTheScriptsAreHttpsOnly) {
    // The body is a valid sign-up, so the 404 can come only from asking on the plain HTTP port.
    auto overHttp = http->Post("/master/signup.js", kSignup, "application/json");
    ASSERT_TRUE(overHttp);
    EXPECT_EQ(overHttp->status, 404);
    EXPECT_EQ(server->records().count("signup"), 0);
}

// ---------------------------------------------------------------------------
// Start-up errors
// ---------------------------------------------------------------------------

TEST(DevServerStart, RefusesToStartWithoutItsCertificateOrPort) {
    nettest::TempDir dir;
    devserver::Options base;
    base.httpsPort = 0;
    base.httpPort = 0;
    base.dbPath = dir.file("records.db");
    base.certFile = nettest::devCert().certFile;
    base.keyFile = nettest::devCert().keyFile;
    base.logRequests = false;

    // This server stays up for the whole test. It proves that the base options work, and it holds
    // the port that the "port in use" case asks for.
    devserver::DevServer first(base);
    std::string error;
    ASSERT_TRUE(first.start(&error)) << error;

    struct Case {
        std::string name;
        devserver::Options options;
        std::string expect;
    };
    std::vector<Case> cases;
    // Each case starts as a copy of the working options and then gets one field changed, so there
    // is one cause for each refusal.
    cases.push_back({"missing certificate", base, "not found"});
    cases.back().options.certFile = dir.file("none.crt");
    cases.push_back({"key that is not a key", base, "cannot load"});
    // The CA certificate is a file that exists but holds no private key, so the start gets past
    // the check for missing files and fails while loading.
    cases.back().options.keyFile = nettest::devCert().caFile;
    cases.push_back({"port in use", base, "cannot listen"});
    cases.back().options.httpsPort = first.httpsPort();
    cases.push_back({"database in a missing folder", base, "cannot open database"});
    // The parent folders are missing too, so the database file cannot be created there.
    cases.back().options.dbPath = dir.file("no/such/folder/records.db");
    cases.push_back({"missing data folder", base, "data folder"});
    cases.back().options.dataDir = dir.file("no-data");
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        devserver::DevServer server(c.options);
        std::string why;
        EXPECT_FALSE(server.start(&why));
        // start() must fill in the reason as well as return false, and the expected part shows
        // that it failed at the intended step and not earlier.
        EXPECT_NE(why.find(c.expect), std::string::npos) << why;
    }
}

}  // namespace
