// The engine's HTTP client against servers on loopback: a small plain-HTTP test server,
// ports that never answer, and the dev server for TLS.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "apps/devserver/DevServer.h"
#include "engine/network/HttpClient.h"
#include "tests/network/TestSupport.h"

namespace {

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;
using Type = HttpRequest::Type;

// What one response callback saw, copied out so that a test can check it after the callback has
// returned. The defaults look like a failed transfer (not succeeded, code 0, empty body), so calls
// is the field that tells a reported failure from a callback that never ran.
struct Outcome {
    int calls = 0;
    bool succeeded = false;
    long code = 0;
    std::string body;
    std::string error;
    std::string tag;
    std::thread::id thread;
};

// Builds a request whose callback fills in the outcome. The callback holds its own shared_ptr to
// it, so the outcome stays valid even if a test gives up waiting and leaves before the response is
// delivered.
std::shared_ptr<HttpRequest> makeRequest(Type type, const std::string& url, std::shared_ptr<Outcome> outcome,
                                         const std::string& tag = "") {
    auto request = HttpRequest::create();
    request->setRequestType(type);
    request->setUrl(url);
    request->setTag(tag);
    request->setResponseCallback([outcome](HttpClient*, HttpResponse* response) {
        // Counted up rather than set to 1, so that a second delivery of the same response shows up
        // in the tests that expect exactly one call.
        ++outcome->calls;
        outcome->succeeded = response->isSucceed();
        outcome->code = response->getResponseCode();
        outcome->body = response->getResponseDataString();
        outcome->error = response->getErrorBuffer();
        outcome->tag = response->getHttpRequest()->getTag();
        // Taken inside the callback, so it names the thread the callback ran on and not the one
        // that did the transfer.
        outcome->thread = std::this_thread::get_id();
    });
    return request;
}

// Accepts both usual spellings in any letter case: "Connection timed out" and "Timeout was
// reached" match, while "time out" in two words does not. The text is taken by value because it is
// lowercased in place.
bool mentionsTimeOut(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find("timed out") != std::string::npos || text.find("timeout") != std::string::npos;
}

// Gives each test its own queue, server and client. Responses go through the queue's dispatcher,
// so a callback runs only while the test itself runs the queue, and the tests can use plain
// variables in callbacks without locks.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        client.setDispatcher(queue.dispatcher());
        client.setLogger([this](const std::string& line) { logLines.push_back(line); });
        // Both values are in seconds. Tests that provoke a timeout lower the one they need, and
        // the other stays at this setting.
        client.setTimeoutForConnect(5);
        client.setTimeoutForRead(10);
    }

    // Sends and runs the main queue until the callback ran.
    std::shared_ptr<Outcome> fetch(std::shared_ptr<HttpRequest> request, std::shared_ptr<Outcome> outcome) {
        client.send(std::move(request));
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
        // function has to return one. If nothing arrives, the caller goes on with an untouched
        // outcome whose calls is still 0.
        EXPECT_TRUE(queue.runUntil([&] { return outcome->calls > 0; })) << "no response arrived";
        return outcome;
    }
    std::shared_ptr<Outcome> get(const std::string& url) {
        auto outcome = std::make_shared<Outcome>();
        return fetch(makeRequest(Type::GET, url, outcome), outcome);
    }

    // The order of these members matters: they are destroyed in reverse, so the client goes before
    // the server it talks to and before the queue it posts to.
    nettest::MainQueue queue;
    nettest::LocalHttpServer server;
    HttpClient client;
    std::vector<std::string> logLines;  // touched on the main thread only
};

// ---------------------------------------------------------------------------
// Round trips
// ---------------------------------------------------------------------------

TEST_F(HttpClientTest, RoundTripsCarryMethodBodyHeadersAndTag) {
    // One request and what the echo server should report for it. expectBody is the body as it
    // appears inside the echoed JSON, so it is escaped once more: the raw string of the first POST
    // really contains a backslash before each quote, and that pair comes back as three backslashes
    // and a quote. The X-Test header must be the last in headers, because the loop reads it with
    // back().
    struct Case {
        Type type;
        std::string body;
        std::vector<std::string> headers;
        std::string expectMethod;
        std::string expectBody;
    };
    const std::vector<Case> cases = {
            {Type::GET, "", {"X-Test: from-get"}, "GET", ""},
            {Type::POST,
             R"({\"userId\":\"u1\"})",
             {"Content-Type: application/json; charset=utf-8", "X-Test: from-post"},
             "POST",
             R"({\\\"userId\\\":\\\"u1\\\"})"},
            {Type::POST, "", {"X-Test: empty-post"}, "POST", ""},
            {Type::PUT, "put body", {"X-Test: from-put"}, "PUT", "put body"},
            {Type::DELETE, "", {"X-Test: from-delete"}, "DELETE", ""},
    };
    const auto mainThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectMethod + " " + c.headers.back());
        auto outcome = std::make_shared<Outcome>();
        auto request = makeRequest(c.type, server.url("/echo"), outcome, "tag-" + c.expectMethod);
        request->setHeaders(c.headers);
        request->setRequestData(c.body);
        fetch(request, outcome);
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_TRUE(outcome->succeeded) << outcome->error;
        EXPECT_EQ(outcome->code, 200);
        EXPECT_EQ(outcome->tag, "tag-" + c.expectMethod);
        EXPECT_EQ(outcome->thread, mainThread);
        EXPECT_NE(outcome->body.find("\"method\":\"" + c.expectMethod + "\""), std::string::npos) << outcome->body;
        // The closing quote is part of the search text, so the whole body has to match. For an
        // empty expectBody the text is "body":"", which is found only if the server received no
        // body.
        EXPECT_NE(outcome->body.find("\"body\":\"" + c.expectBody + "\""), std::string::npos) << outcome->body;
        // Cuts off the eight characters of "X-Test: ", so "X-Test: from-get" leaves "from-get".
        const std::string xTest = c.headers.back().substr(std::string("X-Test: ").size());
        EXPECT_NE(outcome->body.find("\"x_test\":\"" + xTest + "\""), std::string::npos) << outcome->body;
    }
    // The script API's header arrives as given.
    auto outcome = std::make_shared<Outcome>();
    auto request = makeRequest(Type::POST, server.url("/echo"), outcome);
    request->setHeaders({"Content-Type: application/json; charset=utf-8"});
    request->setRequestData("{}");
    fetch(request, outcome);
    EXPECT_NE(outcome->body.find("\"content_type\":\"application/json; charset=utf-8\""), std::string::npos);
    // Covers all six requests above: a transfer that succeeds writes nothing to the log.
    EXPECT_TRUE(logLines.empty());
}

// Success here means that the transfer completed, whatever the server answered. A caller that
// cares about the HTTP status has to check the code as well, since a 404 arrives with its body and
// with no error text.
TEST_F(HttpClientTest, AnHttpErrorStatusIsASucceededTransferWithItsCode) {
    auto outcome = get(server.url("/status/404"));
    EXPECT_TRUE(outcome->succeeded);
    EXPECT_EQ(outcome->code, 404);
    EXPECT_EQ(outcome->body, "not here");
    EXPECT_STREQ(outcome->error.c_str(), "");
}

// ---------------------------------------------------------------------------
// Failures
// ---------------------------------------------------------------------------

TEST_F(HttpClientTest, AClosedPortFailsWithAnErrorTextOnTheMainThread) {
    // The url is kept in a variable because the log line is later searched for it.
    const std::string url = "http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/x";
    auto outcome = std::make_shared<Outcome>();
    client.send(makeRequest(Type::GET, url, outcome, "closed"));
    // Nothing runs behind the main thread's back: the callback waits in the queue.
    ASSERT_TRUE(queue.runUntil([&] { return outcome->calls > 0; }));
    EXPECT_EQ(outcome->thread, std::this_thread::get_id());
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->succeeded);
    // There was no HTTP answer, so the code stays 0. Since 0 is also the default in Outcome, it is
    // the call count above that shows the callback really reported it.
    EXPECT_EQ(outcome->code, 0);
    EXPECT_FALSE(outcome->error.empty());
    EXPECT_EQ(outcome->tag, "closed");
    // An ASSERT because the next lines index the first entry. The failure is logged exactly once,
    // and the line carries both the url and the same error text that the callback received.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(url), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find(outcome->error), std::string::npos) << logLines[0];
}

TEST_F(HttpClientTest, UnusableUrlsFailCleanly) {
    // An empty url, one without a scheme, two well-formed ones whose scheme is not HTTP, and an
    // IPv6 address with its bracket left open. Each has to be reported through the callback like
    // any other failure, not dropped or thrown.
    const std::vector<std::string> urls = {"", "not a url", "ftp://127.0.0.1/file", "file:///etc/passwd",
                                           "http://[::1"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        auto outcome = get(url);
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_FALSE(outcome->succeeded);
        EXPECT_FALSE(outcome->error.empty());
        // Matters most for the file url: the contents of a local file must not come back as a
        // response body.
        EXPECT_TRUE(outcome->body.empty());
    }
}

TEST_F(HttpClientTest, AnUnansweredHandshakeRunsIntoTheConnectTimeOut) {
    nettest::BlackHoleListener blackHole;
    client.setTimeoutForConnect(1);
    EXPECT_EQ(client.getTimeoutForConnect(), 1);
    const auto started = std::chrono::steady_clock::now();
    auto outcome = get("http://127.0.0.1:" + std::to_string(blackHole.port()) + "/x");
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_TRUE(mentionsTimeOut(outcome->error)) << outcome->error;
    // The lower bound shows that the client really waited instead of failing at once. It is 900 ms
    // for a timeout of 1 second, which leaves some room for timer inaccuracy.
    EXPECT_GE(waited, std::chrono::milliseconds(900));
}

TEST_F(HttpClientTest, AnUnansweredRequestRunsIntoTheReadTimeOut) {
    nettest::SilentListener silent;
    // Only the read timeout is lowered. The connect timeout stays at the fixture's 5 seconds, so
    // this covers a peer that accepts the connection and then sends nothing.
    client.setTimeoutForRead(1);
    auto outcome = get("http://127.0.0.1:" + std::to_string(silent.port()) + "/x");
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_TRUE(mentionsTimeOut(outcome->error)) << outcome->error;
}

// The limit is inclusive: with 256 * 1024, a body of 262144 bytes passes and one of 262145 fails.
// Each side is tried with and without an announced length, and both ways have to end in the same
// error text. An oversized response yields an empty body, not a truncated one.
TEST_F(HttpClientTest, ABodyOverTheLimitFailsAndKeepsNothing) {
    const size_t limit = 256 * 1024;
    client.setMaxResponseBytes(limit);
    struct Case {
        size_t bytes;
        bool chunked;  // no length announced: the limit is found while receiving
        bool fits;
    };
    const std::vector<Case> cases = {
            {limit, false, true},     {limit, true, true},       {limit + 1, false, false},
            {limit + 1, true, false}, {limit * 16, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + (c.chunked ? " chunked" : " with length"));
        auto outcome = get(server.url("/big?bytes=" + std::to_string(c.bytes) + (c.chunked ? "&chunked=1" : "")));
        EXPECT_EQ(outcome->succeeded, c.fits) << outcome->error;
        if (c.fits) {
            EXPECT_EQ(outcome->body.size(), c.bytes);
        } else {
            EXPECT_TRUE(outcome->body.empty());
            EXPECT_NE(outcome->error.find("exceeds the limit of " + std::to_string(limit) + " bytes"),
                      std::string::npos)
                    << outcome->error;
        }
    }
}

// ---------------------------------------------------------------------------
// Cookies
// ---------------------------------------------------------------------------

TEST_F(HttpClientTest, CookiesArePersistedToTheFileAndSentBack) {
    nettest::TempDir dir;
    const std::string jar = dir.file("cookies.txt");
    client.enableCookies(jar);
    EXPECT_EQ(client.getCookieFilename(), jar);

    EXPECT_TRUE(get(server.url("/cookie/set"))->succeeded);
    // Read while the client is still alive, so the cookie has to be in the file by the time the
    // callback has run. Writing it only at shutdown would fail here.
    const std::string stored = nettest::readFile(jar);
    // Name and value are neighbouring tab-separated fields in the cookie file.
    EXPECT_NE(stored.find("session\tabc123"), std::string::npos) << stored;

    auto echoed = get(server.url("/echo"));
    EXPECT_NE(echoed->body.find("\"cookie\":\"session=abc123\""), std::string::npos) << echoed->body;

    // A new client (the next start of the game) reads the cookie back from the file.
    HttpClient next;
    next.setDispatcher(queue.dispatcher());
    // The first client still exists at this point, but the two share nothing except the queue and
    // this file, so the cookie sent below can only come from the file.
    next.enableCookies(jar);
    auto outcome = std::make_shared<Outcome>();
    next.send(makeRequest(Type::GET, server.url("/echo"), outcome));
    ASSERT_TRUE(queue.runUntil([&] { return outcome->calls > 0; }));
    EXPECT_NE(outcome->body.find("\"cookie\":\"session=abc123\""), std::string::npos) << outcome->body;
}

TEST_F(HttpClientTest, CookiesWithoutAPathUseTheDefaultCookieFile) {
    nettest::TempDir dir;
    // Set before cookies are enabled, so that enableCookies without an argument has a path to take
    // up.
    client.setDefaultCookieFile(dir.file("default-cookies.txt"));
    client.enableCookies();
    EXPECT_EQ(client.getCookieFilename(), dir.file("default-cookies.txt"));
    EXPECT_TRUE(get(server.url("/cookie/set"))->succeeded);
    EXPECT_NE(nettest::readFile(dir.file("default-cookies.txt")).find("abc123"), std::string::npos);
}

TEST_F(HttpClientTest, WithoutCookiesEnabledNothingIsKept) {
    EXPECT_TRUE(get(server.url("/cookie/set"))->succeeded);
    auto echoed = get(server.url("/echo"));
    // The closing quote directly after the opening one shows that the second request carried no
    // cookie at all.
    EXPECT_NE(echoed->body.find("\"cookie\":\"\""), std::string::npos) << echoed->body;
}

// ---------------------------------------------------------------------------
// Many transfers, dispatching and shutdown
// ---------------------------------------------------------------------------

TEST_F(HttpClientTest, ManyRequestsInFlightAllCompleteOnce) {
    // Far fewer slots than requests: with 4 at a time, the other 60 of the 64 have to wait their
    // turn and must still all be delivered.
    client.setMaxConcurrentTransfers(4);
    const int count = 64;
    std::map<std::string, int> calls;
    std::set<std::string> bodies;
    for (int i = 0; i < count; ++i) {
        auto request = HttpRequest::create();
        request->setRequestType(Type::POST);
        request->setUrl(server.url("/echo"));
        request->setRequestData("request " + std::to_string(i));
        request->setTag("t" + std::to_string(i));
        // Captures locals by reference without a lock, which works because the callbacks run
        // inside runUntil below, on this same thread.
        request->setResponseCallback([&](HttpClient* from, HttpResponse* response) {
            EXPECT_EQ(from, &client);
            EXPECT_TRUE(response->isSucceed()) << response->getErrorBuffer();
            ++calls[response->getHttpRequest()->getTag()];
            bodies.insert(response->getResponseDataString());
        });
        client.send(request);
    }
    // The map's size counts distinct tags, so a duplicate callback cannot stand in for a missing
    // one. Duplicates are caught by the check of each count that follows.
    ASSERT_TRUE(queue.runUntil([&] { return calls.size() == count; }, std::chrono::seconds(30)));
    for (const auto& [tag, n] : calls) EXPECT_EQ(n, 1) << tag;
    // Each request sent a different body, so 64 distinct echoes show that no response was handed
    // to the wrong request.
    EXPECT_EQ(bodies.size(), static_cast<size_t>(count));
    EXPECT_EQ(queue.posted(), static_cast<size_t>(count));
}

TEST_F(HttpClientTest, ShutdownWithRequestsInFlightNeitherHangsNorCallsBack) {
    nettest::SilentListener silent;
    client.setTimeoutForRead(0);  // only the shutdown can end these
    // Leaves room for all 13 requests at once. With a limit of 12 or less, the silent ones would
    // hold every slot and the request to the echo server could never finish.
    client.setMaxConcurrentTransfers(16);
    int calls = 0;
    auto count = [&calls](HttpClient*, HttpResponse*) { ++calls; };
    for (int i = 0; i < 12; ++i) {
        auto request = HttpRequest::create();
        request->setUrl("http://127.0.0.1:" + std::to_string(silent.port()) + "/wait");
        request->setResponseCallback(count);
        client.send(request);
    }
    // One finished response already waits in the main queue when the shutdown comes.
    auto finished = HttpRequest::create();
    finished->setUrl(server.url("/echo"));
    finished->setResponseCallback(count);
    client.send(finished);
    // Waits until the response has been posted but does not run it, so the shutdown finds it still
    // in the queue.
    ASSERT_TRUE(queue.waitPosted(1));

    client.shutdown();
    // The posted task is still in the queue and runs, hence the 1, but after the shutdown it must
    // not call the request's callback. So the calls stay at 0 for the finished request as well as
    // for the twelve silent ones.
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(calls, 0);

    // The client works again after a shutdown.
    auto outcome = get(server.url("/echo"));
    EXPECT_TRUE(outcome->succeeded) << outcome->error;
}

// Like the shutdown test, but the destructor has to end the transfers. The read timeout of 0 means
// they would not end by themselves, so a destructor that waited for them would hang at the end of
// the inner block.
TEST_F(HttpClientTest, DestroyingAClientWithRequestsInFlightCallsNothingBack) {
    nettest::SilentListener silent;
    bool called = false;
    {
        auto doomed = std::make_unique<HttpClient>();
        doomed->setDispatcher(queue.dispatcher());
        doomed->setTimeoutForRead(0);
        for (int i = 0; i < 4; ++i) {
            auto request = HttpRequest::create();
            request->setUrl("http://127.0.0.1:" + std::to_string(silent.port()) + "/wait");
            request->setResponseCallback([&called](HttpClient*, HttpResponse*) { called = true; });
            doomed->send(request);
        }
    }
    // Runs whatever the client may have posted before it was destroyed. Such a task must cope with
    // the client being gone.
    queue.drain();
    EXPECT_FALSE(called);
}

// Without a dispatcher the client keeps finished responses until processPendingResponses is
// called. That call runs their callbacks on the calling thread and returns how many it ran.
TEST(HttpClientDispatch, WithoutADispatcherResponsesWaitForTheMainThread) {
    nettest::LocalHttpServer server;
    HttpClient client;
    std::thread::id ranOn;
    int calls = 0;
    auto request = HttpRequest::create();
    request->setUrl(server.url("/echo"));
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        EXPECT_TRUE(response->isSucceed());
        ranOn = std::this_thread::get_id();
        ++calls;
    });
    client.send(request);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    size_t ran = 0;
    // Polls because nothing signals that a response is ready. The deadline turns a lost response
    // into a failed check below instead of an endless loop.
    while (ran == 0 && std::chrono::steady_clock::now() < deadline) {
        ran = client.processPendingResponses();
        if (ran == 0) std::this_thread::yield();
    }
    EXPECT_EQ(ran, 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(HttpClientDispatch, ASingleProcessWideInstance) {
    HttpClient* first = HttpClient::getInstance();
    EXPECT_EQ(first, HttpClient::getInstance());
    HttpClient::destroyInstance();
    // The new pointer is not compared with the first one, because the allocator may hand out the
    // same address again.
    HttpClient* second = HttpClient::getInstance();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->getTimeoutForConnect(), HttpClient::kDefaultConnectTimeout);
    // Leaves no instance behind for tests that run later in the same process.
    HttpClient::destroyInstance();
}

// ---------------------------------------------------------------------------
// TLS: peers are always verified
// ---------------------------------------------------------------------------

class HttpClientTlsTest : public HttpClientTest {
protected:
    void SetUp() override {
        HttpClientTest::SetUp();
        devserver::Options options;
        // Port 0 lets the system pick a free port, which url() then reads back through
        // httpsPort(). Test runs side by side therefore do not compete for a fixed port.
        options.httpsPort = 0;
        options.httpPort = 0;
        options.dbPath = dir.file("records.db");
        options.certFile = nettest::devCert().certFile;
        options.keyFile = nettest::devCert().keyFile;
        options.logRequests = false;
        devServer = std::make_unique<devserver::DevServer>(options);
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(devServer->start(&error)) << error;
    }
    // The client lets go of its kept-alive connections before the server stops.
    void TearDown() override { client.shutdown(); }

    std::string url(const std::string& host) const {
        return "https://" + host + ":" + std::to_string(devServer->httpsPort()) + "/lumo/master/check.json";
    }

    // Declared before the server so that it is destroyed after it, as the server's database lies
    // in this directory. Both are destroyed before the client, which belongs to the base class,
    // and that is why TearDown has to shut the client down first.
    nettest::TempDir dir;
    std::unique_ptr<devserver::DevServer> devServer;
};

TEST_F(HttpClientTlsTest, OnlyAPeerChainingToTheGivenCaIsAccepted) {
    // The CA file is the only trust setting that changes between cases, and an empty one stands
    // for the system store. A missing file has to make the transfer fail, not fall back to another
    // store.
    struct Case {
        std::string name;
        std::string caFile;
        std::string host;
        bool accepted;
    };
    const std::vector<Case> cases = {
            {"our CA, by name", nettest::devCert().caFile, "localhost", true},
            {"our CA, by address", nettest::devCert().caFile, "127.0.0.1", true},
            {"the system store", "", "localhost", false},
            {"the system bundle named explicitly", "/etc/ssl/certs/ca-certificates.crt", "localhost", false},
            {"a CA file that does not exist", dir.file("missing.pem"), "localhost", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same client serves all cases. It reaches localhost in the first and must be refused
        // there in the third, so a new setting has to take effect even if a connection from an
        // earlier case was kept open.
        client.setSSLVerification(c.caFile);
        EXPECT_EQ(client.getSSLVerification(), c.caFile);
        auto outcome = get(url(c.host));
        EXPECT_EQ(outcome->succeeded, c.accepted) << outcome->error;
        if (c.accepted) {
            EXPECT_EQ(outcome->code, 200);
            EXPECT_EQ(outcome->body, devServer->settingsDocument());
        } else {
            // A refused peer must leave no trace of an HTTP answer: neither a status nor any part
            // of the body reaches the caller.
            EXPECT_EQ(outcome->code, 0);
            EXPECT_TRUE(outcome->body.empty());
            EXPECT_FALSE(outcome->error.empty());
        }
    }
    EXPECT_EQ(devServer->records().count("signup"), 0);
}

TEST_F(HttpClientTlsTest, AScriptPostAsTheGameSendsItIsRecorded) {
    client.setSSLVerification(nettest::devCert().caFile);
    client.enableCookies(dir.file("cookies.txt"));
    auto outcome = std::make_shared<Outcome>();
    auto request =
            makeRequest(Type::POST, "https://localhost:" + std::to_string(devServer->httpsPort()) + "/master/signup.js",
                        outcome, "signup.js");
    request->setHeaders({"Content-Type: application/json; charset=utf-8"});
    request->setRequestData(
            R"({"userId":"u-9","os":"android","mps":"1","point":"1","language":"ja","game_type":"8","name":"","comment":"","lgtime":1700000000})");
    fetch(request, outcome);
    EXPECT_TRUE(outcome->succeeded) << outcome->error;
    EXPECT_EQ(outcome->code, 200);
    EXPECT_EQ(outcome->tag, "signup.js");
    EXPECT_NE(outcome->body.find("\"result\":\"ok\""), std::string::npos) << outcome->body;
    // Looks at the server's own records instead of relying on the reply, so the test shows that
    // the posted JSON was parsed and stored and not merely acknowledged.
    auto rows = devServer->records().rows("signup");
    // An ASSERT because the next line reads the first row. Exactly one row also means that the
    // request was not sent twice.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["userId"], "u-9");
}

}  // namespace
