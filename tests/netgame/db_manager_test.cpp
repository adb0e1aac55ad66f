// The server script queue against the dev server: one command in flight, the transport
// judgement and its eight silent resends, quiet and retry-only commands, the alerts of the
// server's error documents in their order, dropping the queue, lgtime, and the user id.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/DB/DBData.h"
#include "Classes/System/DB/DBManager.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "Classes/System/Network/ServerSettings.h"
#include "engine/network/HttpRequest.h"
#include "tests/netgame/NetFixture.h"

namespace nettest {
namespace {

// The outer braces are left out because DBData::buildRequest adds them, along with lgtime where
// asked.
constexpr const char* kSignupBody =
        R"("userId":"%s","os":"android","mps":"1","point":"1","language":"ja","game_type":"8","name":"","comment":"")";

// The two characters of "%s" are replaced by the id as it stands, without JSON escaping, so test
// ids must hold no quotes or backslashes.
std::string signupBody(const std::string& userId) {
    std::string body = kSignupBody;
    body.replace(body.find("%s"), 2, userId);
    return body;
}

std::string logBody(const std::string& userId) {
    return R"("userId":")" + userId +
           R"(","name":"","os":"android","game_type":"8","kind":"0","value":"1","value_str":"","version":"1.0.0",)"
           R"("language":"ja","reset":"1","play_time":"10","login_count":"1","movie_count":"0","inste_count":"0")";
}

// What the actions of the queued commands received, in the order they ran.
struct Outcomes {
    // Each entry is the command's name and its result, such as "A failed 500" or "A ok " followed
    // by the first 14 characters of the reply. Fourteen is just enough for {"result":"ok", which
    // keeps ids and other varying fields out. The actions capture this object's address, so it
    // must outlive the commands that hold them.
    std::vector<std::string> events;
    std::function<void(std::string)> success(const std::string& name) {
        return [this, name](std::string response) { events.push_back(name + " ok " + response.substr(0, 14)); };
    }
    std::function<void(int)> failure(const std::string& name) {
        return [this, name](int code) { events.push_back(name + " failed " + std::to_string(code)); };
    }
};

class DBManagerTest : public NetTest {
protected:
    // The base comes first because the manager needs the network and settings in place. The retain
    // is matched by the release in TearDown and keeps the manager through the frames a test runs.
    void SetUp() override {
        NetTest::SetUp();
        manager = DBManager::create();
        ASSERT_NE(manager, nullptr);
        manager->retain();
    }
    // The manager is released while the network is still up; it is null if SetUp failed before
    // creating it.
    void TearDown() override {
        if (manager) manager->release();
        NetTest::TearDown();
    }

    // The sign-up as the game queues it: POST, lgtime, not quiet, retry-only.
    void pushSignup(const std::string& userId, const std::string& name) {
        // The 1 selects POST, and the three flags at the end are lgtime, quiet and retry-only, in
        // that order.
        manager->pushScriptApi("signup.js", signupBody(userId), 1, outcomes.success(name), outcomes.failure(name), true,
                               false, true);
    }
    // The event record: POST, no lgtime, quiet.
    void pushLog(const std::string& userId, const std::string& name) {
        manager->pushScriptApi("log.js", logBody(userId), 1, outcomes.success(name), outcomes.failure(name), false,
                               true, false);
    }
    // A command stays at the front while it is in flight, being resent or held on an alert, so an
    // empty queue means that all of them have ended, by success or by failure.
    bool idle() const { return manager->getQueue().empty(); }
    // Counts the alerts shown since the recorder was last cleared, including those already
    // answered.
    size_t alertCount() const { return alerts().size(); }
    // Requests the game server received (a resend is not logged, so the log cannot count them).
    int sends(const std::string& script) const { return server->requestCount(script); }

    DBManager* manager = nullptr;
    Outcomes outcomes;
};

// ---------------------------------------------------------------------------------------------
// The queue
// ---------------------------------------------------------------------------------------------

TEST_F(DBManagerTest, SecondCommandIsSentOnlyAfterTheFirstSucceeded) {
    // Only one error reply is queued, so the retry further down gets the server's real answer.
    ASSERT_TRUE(server->queueReply("signup.js", "error-status", 1));
    pushSignup("user-a", "A");
    pushLog("user-a", "B");
    // Pushing sends the first command but does not take it out: it leaves the queue only once it
    // has ended.
    EXPECT_EQ(manager->getQueue().size(), 2u);
    ASSERT_TRUE(pumpUntil([&] { return alertCount() == 1; }));
    // The first is held on its alert; the second has not been sent.
    EXPECT_EQ(sends("log.js"), 0);
    EXPECT_EQ(manager->getQueue().size(), 2u);
    EXPECT_TRUE(outcomes.events.empty());

    press(alerts()[0], 1);  // "リトライ"
    ASSERT_TRUE(pumpUntil([&] { return idle(); }));
    ASSERT_EQ(outcomes.events.size(), 2u);
    // With position 0, rfind can match only at the start of the string, so a result of 0 means
    // "begins with".
    EXPECT_EQ(outcomes.events[0].rfind("A ok", 0), 0u) << outcomes.events[0];
    EXPECT_EQ(outcomes.events[1].rfind("B ok", 0), 0u) << outcomes.events[1];
    // The second request went out after the first one's success, and only once.
    const int firstSuccess = gameLogIndex("スクリプトの実行に成功");
    ASSERT_GE(firstSuccess, 0);
    EXPECT_GT(gameLogIndex("/master/log.js"), firstSuccess);
    EXPECT_EQ(sends("log.js"), 1);
    // The refused first try stored nothing, so the retry leaves exactly one record.
    EXPECT_EQ(server->records().count("signup"), 1);
    EXPECT_EQ(server->records().count("log"), 1);
}

TEST_F(DBManagerTest, CancelCallsOnlyTheFrontsFailureAndEmptiesTheQueue) {
    ASSERT_TRUE(server->queueReply("signup.js", "error-status", 1));
    pushSignup("user-a", "A");
    pushLog("user-a", "B");
    pushLog("user-a", "C");
    ASSERT_TRUE(pumpUntil([&] { return alertCount() == 1; }));
    ShownAlert alert = alerts()[0];
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"キャンセル", "リトライ"}));
    press(alert, 0);
    // The front command gets the status of the error document, 500, as its code. B and C are
    // dropped without a call to either of their actions.
    EXPECT_EQ(outcomes.events, (std::vector<std::string>{"A failed 500"}));
    EXPECT_TRUE(idle());
    // A few more frames would let a wrongly sent B or C show up in the server's count.
    frames(5);
    EXPECT_EQ(sends("log.js"), 0);
    // A later "リトライ" on an answered alert, or on an empty queue, sends nothing.
    manager->reScript();
    manager->nextScript("late");
    manager->skipScript();
    manager->errorScript(3);
    EXPECT_EQ(outcomes.events.size(), 1u);
}

// The action pushes to the queue from inside the handling of A's reply. B must be neither lost
// when A is removed nor sent twice, once by the push and once by the step to the next command.
TEST_F(DBManagerTest, SuccessActionMayQueueTheNextCommand) {
    manager->pushScriptApi(
            "signup.js", signupBody("user-a"), 1,
            [this](std::string) {
                outcomes.events.push_back("A ok");
                pushLog("user-a", "B");
            },
            outcomes.failure("A"), true, false, true);
    ASSERT_TRUE(pumpUntil([&] { return outcomes.events.size() == 2; }));
    EXPECT_EQ(outcomes.events[0], "A ok");
    EXPECT_EQ(outcomes.events[1].rfind("B ok", 0), 0u);
    EXPECT_EQ(sends("log.js"), 1);
    EXPECT_TRUE(idle());
}

// ---------------------------------------------------------------------------------------------
// Failed transfers
// ---------------------------------------------------------------------------------------------

TEST_F(DBManagerTest, TwoByteReplyIsAFailedTransferResentEightTimesThenRetryOnly) {
    // Nine bad replies cover the first try and its eight resends, so the tenth request is the
    // first to get a real answer.
    ASSERT_TRUE(server->queueReply("signup.js", "short", 9));
    pushSignup("user-a", "A");
    ASSERT_TRUE(pumpUntil([&] { return alertCount() == 1; }));
    EXPECT_EQ(sends("signup.js"), 9);
    // Pauses doubling from 0.1 s, as frames of the scheduler: 0.1 + 0.2 + ... + 12.8 = 25.5 s.
    EXPECT_GE(pumpedFrames, 1525);
    EXPECT_LT(pumpedFrames, 1600);
    // The first try is logged, its eight resends are not.
    EXPECT_EQ(gameLogCount("/master/signup.js"), 1);
    // The code is the HTTP status: the transfer ended with 200 and was judged failed by its
    // two-byte body.
    EXPECT_EQ(gameLogCount("error code 200"), 1);
    // The count is back at 0 while the alert is up, so a retry by hand starts with a full set of
    // resends.
    EXPECT_EQ(DBData::getRetryCount(), 0);
    const ShownAlert alert = alerts()[0];
    EXPECT_EQ(alert.title, "通信エラー:200");
    EXPECT_EQ(alert.message, "");  // the client's error text: the transfer itself worked
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"リトライ"}));
    EXPECT_TRUE(outcomes.events.empty());
    EXPECT_EQ(server->records().count("signup"), 0);

    // The only button is at position 0 and resends the same command, which still holds its
    // actions: A succeeds once and has seen no failure.
    press(alert, 0);
    ASSERT_TRUE(pumpUntil([&] { return idle(); }));
    EXPECT_EQ(sends("signup.js"), 10);
    ASSERT_EQ(outcomes.events.size(), 1u);
    EXPECT_EQ(outcomes.events[0].rfind("A ok {\"result\"", 0), 0u) << outcomes.events[0];
    EXPECT_EQ(server->records().count("signup"), 1);
}

// One way for the transfer to fail, with the title and buttons that the alert must show once the
// resends are used up.
struct TransportCase {
    const char* name;
    const char* reply;  // canned reply, or null for a closed port
    bool retryOnly;
    const char* title;
    std::vector<std::string> buttons;
};

TEST_F(DBManagerTest, RepeatedTransportFailuresEndInTheAlertOfTheirKind) {
    // The retry-only flag decides the alert: without it the title is general and cancelling is
    // possible, with it the title carries the code and only a retry is offered. The code is the
    // HTTP status, or 0 when no server answered.
    const TransportCase cases[] = {
            {"status 500", "http-500", false, "通信失敗", {"リトライ", "キャンセル"}},
            {"status 500, retry-only", "http-500", true, "通信エラー:500", {"リトライ"}},
            {"no server", nullptr, false, "通信失敗", {"リトライ", "キャンセル"}},
            {"no server, retry-only", nullptr, true, "通信エラー:0", {"リトライ"}},
    };
    for (const TransportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder, alerts, frame count and outcomes all live on between cases. Without this,
        // alertCount would already be 1 and the frames of the last case would meet the bound
        // below.
        recorder->clear();
        AlertViewManager::getInstance()->resetForTests();
        pumpedFrames = 0;
        outcomes.events.clear();
        // Undoes the cut that an earlier case may have made.
        ServerSettings::getInstance()->setGameServer({"https", "127.0.0.1", server->httpsPort()});
        if (c.reply)
            ASSERT_TRUE(server->queueReply("signup.js", c.reply, 9));
        else
            cutGameServer();
        // A user id of its own: a retried sign-up reaches the server's records.
        manager->pushScriptApi("signup.js", signupBody(std::string("user-") + c.name), 1, outcomes.success("A"),
                               outcomes.failure("A"), true, false, c.retryOnly);
        ASSERT_TRUE(pumpUntil([&] { return alertCount() == 1; }));
        EXPECT_GE(pumpedFrames, 1525);  // eight growing pauses
        const ShownAlert alert = alerts()[0];
        EXPECT_EQ(alert.title, c.title);
        EXPECT_EQ(alert.buttons, c.buttons);
        // The wording comes from the network client and may differ between systems, so only its
        // presence is checked.
        if (c.retryOnly && !c.reply) {
            EXPECT_FALSE(alert.message.empty());  // the client's reason
        }
        if (!c.retryOnly) {
            EXPECT_EQ(alert.message, "通信に失敗しました\n電波を確認してみてください。\n");
        }
        if (c.retryOnly) {
            // Only a retry is offered: answer it with the server back, so the queue drains.
            ServerSettings::getInstance()->setGameServer({"https", "127.0.0.1", server->httpsPort()});
            // The nine canned replies are used up by now, or the server is reachable again, so
            // this send succeeds.
            press(alert, 0);
            ASSERT_TRUE(pumpUntil([&] { return idle(); }));
            EXPECT_EQ(outcomes.events.size(), 1u);
        } else {
            // The buttons stand the other way round here than on the error document alerts, so
            // cancel is 1. The failure gets 0 even when the server had answered 500.
            press(alert, 1);  // "キャンセル"
            EXPECT_EQ(outcomes.events, (std::vector<std::string>{"A failed 0"}));
            EXPECT_TRUE(idle());
        }
        server->resetControls();
    }
}

TEST_F(DBManagerTest, QuietCommandIsSkippedAtOnceAndTheNextIsSent) {
    ASSERT_TRUE(server->queueReply("log.js", "short", 1));
    pushLog("user-a", "A");
    pushSignup("user-b", "B");
    ASSERT_TRUE(pumpUntil([&] { return idle(); }));
    ASSERT_EQ(outcomes.events.size(), 2u);
    // A quiet command that is not retry-only gives up at its first failed transfer: code 0, no
    // resend, no alert, and the queue moves on to B.
    EXPECT_EQ(outcomes.events[0], "A failed 0");
    EXPECT_EQ(outcomes.events[1].rfind("B ok", 0), 0u);
    EXPECT_EQ(sends("log.js"), 1);
    EXPECT_EQ(alertCount(), 0u);
}

// Retry-only outweighs quiet: the same short reply that ends a plain quiet command at once is here
// followed by resends until the command succeeds.
TEST_F(DBManagerTest, QuietRetryOnlyCommandIsResentLikeAnyOther) {
    ASSERT_TRUE(server->queueReply("log.js", "short", 2));
    manager->pushScriptApi("log.js", logBody("user-a"), 1, outcomes.success("A"), outcomes.failure("A"), false, true,
                           true);
    ASSERT_TRUE(pumpUntil([&] { return idle(); }));
    // 0.3 s at 60 frames a second is 18 frames; the two short replies and the good one make three
    // sends.
    EXPECT_GE(pumpedFrames, 18);  // 0.1 s and 0.2 s
    EXPECT_EQ(sends("log.js"), 3);
    ASSERT_EQ(outcomes.events.size(), 1u);
    EXPECT_EQ(outcomes.events[0].rfind("A ok", 0), 0u);
}

TEST_F(DBManagerTest, RepliesThatAreNoObjectAreResentUntilOneReads) {
    // Two replies that do not parse and one that parses to something other than an object: three
    // failures, then the real answer on the fourth send.
    ASSERT_TRUE(server->queueReply("signup.js", "not-json", 2));
    ASSERT_TRUE(server->queueReply("signup.js", "not-object", 1));
    pushSignup("user-a", "A");
    ASSERT_TRUE(pumpUntil([&] { return idle(); }));
    EXPECT_EQ(sends("signup.js"), 4);
    // 0.7 s at 60 frames a second is 42 frames.
    EXPECT_GE(pumpedFrames, 42);  // 0.1 + 0.2 + 0.4 s
    // The failing run is logged at its first failure and when it ends.
    EXPECT_EQ(gameLogCount("parse error!!"), 1);
    // The third bad reply is of the other kind, yet it adds no line of its own because the failing
    // run has already been logged.
    EXPECT_EQ(gameLogCount("invalid!"), 0);
    EXPECT_EQ(gameLogCount("signup.js went through after 3 resends"), 1);
    EXPECT_EQ(alertCount(), 0u);
    EXPECT_EQ(outcomes.events.size(), 1u);
}

TEST_F(DBManagerTest, CaptivePortalPageIsResentAfterGrowingPausesAndLoggedOnce) {
    // A portal answers every request with its own page, "200 OK" in HTML.
    ASSERT_TRUE(server->queueReply("signup.js", "not-json", 13));
    pushSignup("user-a", "A");
    // Waiting for isResending as well makes sure that the first failure has been handled and its
    // log lines written before they are counted.
    ASSERT_TRUE(pumpUntil([&] { return sends("signup.js") == 1 && manager->isResending(); }));
    const size_t linesAfterFirstFailure = gameLogs().size();
    // The first entry is the frame where the first pause starts, the later ones the frame where
    // each resend was seen at the server.
    std::vector<long> sentAt = {pumpedFrames};
    for (int n = 2; n <= 14; ++n) {
        ASSERT_TRUE(pumpUntil([&] { return sends("signup.js") == n; })) << n;
        sentAt.push_back(pumpedFrames);
        // Frames go on between tries: the main thread never waits for the pause.
        EXPECT_EQ(alertCount(), 0u);
    }
    // Each pause doubles from 0.1 s until it stops at a minute.
    const double expected[] = {0.1, 0.2, 0.4, 0.8, 1.6, 3.2, 6.4, 12.8, 25.6, 51.2, 60, 60, 60};
    for (size_t i = 0; i + 1 < sentAt.size(); ++i) {
        const long gap = sentAt[i + 1] - sentAt[i];
        // A pause of 0.1 s is 6 frames, so 5 to 10 are accepted: one fewer for rounding, up to
        // four more for the reply and the handling around it.
        EXPECT_GE(gap, static_cast<long>(expected[i] * 60) - 1) << i;
        EXPECT_LE(gap, static_cast<long>(expected[i] * 60) + 4) << i;
    }
    ASSERT_TRUE(pumpUntil([&] { return idle(); }));
    // Thirteen failed tries wrote no more lines than the first one did: only the closing line.
    EXPECT_EQ(gameLogs().size(), linesAfterFirstFailure + 2);  // "went through", "スクリプトの実行に成功"
    EXPECT_EQ(gameLogCount("parse error!!"), 1);
    EXPECT_EQ(gameLogCount("res:<html>"), 1);
    EXPECT_EQ(outcomes.events.size(), 1u);
    EXPECT_EQ(server->records().count("signup"), 1);
}

TEST_F(DBManagerTest, ReplyForAReplacedManagerIsIgnored) {
    // The request is already under way when the second manager is made, so its reply has to find
    // out that its sender is no longer the current one.
    pushLog("user-a", "A");
    // A reset builds a new main scene, and with it a new manager, before the reply arrives.
    DBManager* fresh = DBManager::create();
    // The old manager is still retained by the fixture at this point: the reply is ignored because
    // another manager took over, not because the old one is gone.
    fresh->retain();
    Outcomes freshOutcomes;
    ASSERT_TRUE(pumpUntil([&] { return gameLogCount("arrives late") == 1; }));
    // Neither action of A runs, and the new manager's queue is not touched by a reply it never
    // asked for.
    EXPECT_TRUE(outcomes.events.empty());
    EXPECT_TRUE(fresh->getQueue().empty());
    EXPECT_EQ(server->records().count("log"), 1);  // the record still reached the server
    fresh->release();
}

// ---------------------------------------------------------------------------------------------
// The server's error documents
// ---------------------------------------------------------------------------------------------

TEST_F(DBManagerTest, ErrorDocumentWithStatusCodeAndMessageRaisesThreeAlertsInOrder) {
    // This reply has a status, a code and a message at once; each raises its own alert, in that
    // order, without waiting for an answer to the one before.
    ASSERT_TRUE(server->queueReply("signup.js", "error-all", 1));
    pushSignup("user-a", "A");
    ASSERT_TRUE(pumpUntil([&] { return alertCount() == 3; }));
    // Three more frames would bring out a fourth alert, which the exact size below would then
    // catch.
    frames(3);
    const std::vector<ShownAlert> shown = alerts();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "通信エラー:500");
    EXPECT_EQ(shown[0].message, "データのダウンロードに失敗しました\n電波を確認してみてください\n");
    EXPECT_EQ(shown[1].title, "通信エラー:ER_LOCK_WAIT_TIMEOUT");
    EXPECT_EQ(shown[1].message, "Lock wait timeout exceeded; try restarting transaction");
    EXPECT_EQ(shown[1].buttons, (std::vector<std::string>{"キャンセル", "リトライ"}));
    EXPECT_EQ(shown[2].title, "エラー");
    EXPECT_EQ(shown[2].message, "The server is under maintenance.");
    EXPECT_EQ(shown[2].buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(gameLogCount("通信エラー"), 1);  // the log line of the handled error (titles are not logged)
    // "OK" on the message drops the command with 0.
    press(shown[2], 0);
    EXPECT_EQ(outcomes.events, (std::vector<std::string>{"A failed 0"}));
    EXPECT_TRUE(idle());
}

TEST_F(DBManagerTest, DuplicateSignupOffersOnlyOkWhichDropsWithOne) {
    pushSignup("user-a", "A");
    ASSERT_TRUE(pumpUntil([&] { return idle(); }));
    // The same user id again, which the server refuses as a duplicate of the record made by A. A
    // retry would meet the same record, and the alert offers none.
    pushSignup("user-a", "B");
    ASSERT_TRUE(pumpUntil([&] { return alertCount() == 1; }));
    const ShownAlert alert = alerts()[0];
    EXPECT_EQ(alert.title, "通信エラー:ER_DUP_ENTRY");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"OK"}));
    press(alert, 0);
    // The code is 1 here and 0 when a message alert is closed, so the failure action can tell the
    // two apart. The list also holds A's success, hence back().
    EXPECT_EQ(outcomes.events.back(), "B failed 1");
    EXPECT_TRUE(idle());
}

// A document given straight to errorCheck. The handled flag is the expected return value: false
// means that nothing in it counts as an error. True with no alerts is the mark of a document that
// cannot be read as an object.
struct DocumentCase {
    const char* name;
    std::string document;
    bool handled;
    std::vector<std::vector<std::string>> alerts;  // title, message, buttons...
};

// Puts an alert in the form of the table's rows. The id is left out, as the table does not fix it.
std::vector<std::string> flatten(const ShownAlert& alert) {
    std::vector<std::string> row{alert.title, alert.message};
    row.insert(row.end(), alert.buttons.begin(), alert.buttons.end());
    return row;
}

TEST_F(DBManagerTest, ErrorCheckReadsEachDocumentByItsRules) {
    const std::vector<std::string> retry{"キャンセル", "リトライ"};
    const std::string statusMessage = "データのダウンロードに失敗しました\n電波を確認してみてください\n";
    // A status counts only as a whole number that fits an int, so 2147483648, one above the
    // largest, is passed over like text or a fraction. A null status or code is taken as absent,
    // but a null message is an error with a text of its own. The NUL case gives its length, 17,
    // because a string built from the bare literal would end at the NUL. The deep nesting cases
    // check that 200000 levels are turned down without running out of stack.
    const DocumentCase cases[] = {
            {"success", R"({"result":"ok","id":1})", false, {}},
            {"message null", R"({"message":null})", true, {{"通信エラー", "Unknown Error", "キャンセル", "リトライ"}}},
            {"message string", R"({"message":"down"})", true, {{"エラー", "down", "OK"}}},
            {"duplicate",
             R"({"code":"ER_DUP_ENTRY","sqlMessage":"dup"})",
             true,
             {{"通信エラー:ER_DUP_ENTRY", "dup", "OK"}}},
            {"code without detail", R"({"code":"ER_X"})", true, {{"通信エラー:ER_X", "", "キャンセル", "リトライ"}}},
            {"status and message",
             R"({"message":"m","status":503})",
             true,
             {{"通信エラー:503", statusMessage, "キャンセル", "リトライ"}, {"エラー", "m", "OK"}}},
            {"nulls are absent", R"({"status":null,"code":null})", false, {}},
            {"status as text", R"({"status":"500"})", false, {}},
            {"status beyond int", R"({"status":2147483648})", false, {}},
            {"status fraction", R"({"status":1.5})", false, {}},
            {"code as number, message as array", R"({"code":7,"message":[1]})", false, {}},
            {"detail as number",
             R"({"code":"ER_X","sqlMessage":5})",
             true,
             {{"通信エラー:ER_X", "", "キャンセル", "リトライ"}}},
            {"not JSON", "<html>busy</html>", true, {}},
            {"not an object", "[1,2,3]", true, {}},
            {"text after the object", R"({"message":"m"} x)", true, {}},
            {"invalid UTF-8", "{\"message\":\"\xff\xfe\"}", true, {}},
            {"NUL inside", std::string("{\"message\":\"a\0b\"}", 17), true, {}},
            {"deep nesting", std::string(200000, '[') + std::string(200000, ']'), true, {}},
            {"unterminated nesting", std::string(200000, '{'), true, {}},
            {"empty", "", true, {}},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->clear();
        AlertViewManager::getInstance()->resetForTests();
        // Called directly with nothing in the queue, so only the reading of the document and its
        // alerts are tested, not what becomes of a command.
        EXPECT_EQ(manager->errorCheck(c.document), c.handled);
        std::vector<std::vector<std::string>> shown;
        for (const ShownAlert& alert : alerts()) shown.push_back(flatten(alert));
        EXPECT_EQ(shown, c.alerts);
    }
}

TEST_F(DBManagerTest, AlertTextsPassThroughTheLanguageTableBeforeFormatting) {
    LocalizeManager* table = LocalizeManager::getInstance();
    // A copy, not a reference, since initMap replaces the contents of the shared table.
    const auto saved = table->getMap();
    table->initMap({{"通信エラー:%d", "Network error %d"},
                    {"通信エラー:%s", "Network error %s"},
                    {"キャンセル", "Cancel"},
                    {"リトライ", "Retry"},
                    {"down", "Down for maintenance"}});
    // The table's entries are the format strings themselves, so the lookup has to come before the
    // number goes in: "通信エラー:500" would not be found.
    manager->errorCheck(R"({"status":500,"code":"ER_X","message":"down"})");
    // Put back before the first assertion that can leave the test, or later tests would see the
    // English texts.
    table->initMap(saved);
    const std::vector<ShownAlert> shown = alerts();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "Network error 500");
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Cancel", "Retry"}));
    EXPECT_EQ(shown[1].title, "Network error ER_X");
    EXPECT_EQ(shown[2].message, "Down for maintenance");
}

// ---------------------------------------------------------------------------------------------
// The request
// ---------------------------------------------------------------------------------------------

std::string bodyOf(const engine::network::HttpRequest& request) {
    return std::string(request.getRequestData().begin(), request.getRequestData().end());
}

TEST_F(DBManagerTest, RequestsCarryTheirBodyUrlAndLgtime) {
    // The port changes from run to run, so the expected address is put together from the running
    // server.
    const std::string base = "https://127.0.0.1:" + std::to_string(server->httpsPort()) + "/master/";
    // The arguments after the body are the method (1 for POST, 0 for GET), whether to add lgtime,
    // and the time to use. The time goes last in the object, as a number without quotes.
    auto post = DBData::buildRequest("signup.js", R"("a":"1")", 1, true, 1790000123);
    EXPECT_EQ(post->getUrl(), base + "signup.js");
    EXPECT_EQ(post->getRequestType(), engine::network::HttpRequest::Type::POST);
    EXPECT_EQ(post->getHeaders(), (std::vector<std::string>{"Content-Type: application/json; charset=utf-8"}));
    EXPECT_EQ(bodyOf(*post), R"({"a":"1","lgtime":1790000123})");
    EXPECT_EQ(post->getTag(), "signup.js");

    auto plain = DBData::buildRequest("log.js", R"("a":"1")", 1, false, 1790000123);
    EXPECT_EQ(bodyOf(*plain), R"({"a":"1"})");
    // With an empty body, lgtime stands alone and must not be preceded by a comma.
    auto bare = DBData::buildRequest("log.js", "", 1, true, 5);
    EXPECT_EQ(bodyOf(*bare), R"({"lgtime":5})");

    // For a GET the same argument is the query: it is joined to the address, lgtime follows after
    // "&", and the request has no data.
    auto get = DBData::buildRequest("info.js", "?id=3", 0, true, 1790000123);
    EXPECT_EQ(get->getRequestType(), engine::network::HttpRequest::Type::GET);
    EXPECT_EQ(get->getUrl(), base + "info.js?id=3&lgtime=1790000123");
    EXPECT_TRUE(get->getRequestData().empty());
}

TEST_F(DBManagerTest, SignupStoredByTheServerCarriesTheDeviceTime) {
    pushSignup("user-a", "A");
    ASSERT_TRUE(pumpUntil([&] { return idle(); }));
    auto rows = server->records().rows("signup");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["userId"], "user-a");
    // The record gives its columns as text, so the number is compared in that form. It is the
    // environment's clock, 1790000000, not the time of the machine.
    EXPECT_EQ(rows[0]["lgtime"], std::to_string(static_cast<long long>(deviceTime)));
    const std::vector<std::string> lines = gameLogs();
    // Only one command was sent, so the first body line in the log is the sign-up's. The check for
    // -1 has to come before the result is used as an index.
    const int bodyLine = gameLogIndex("body:{");
    ASSERT_GE(bodyLine, 0);
    // The closing brace in the searched text makes sure that lgtime is the last field.
    EXPECT_NE(lines[bodyLine].find(",\"lgtime\":" + std::to_string(static_cast<long long>(deviceTime)) + "}"),
              std::string::npos);
}

struct UserIdCase {
    const char* name;
    std::string stored;
    std::optional<std::string> host;  // what "createUserId" answers; nullopt: the host lacks it
    std::string expected;
};

TEST_F(DBManagerTest, UserIdComesFromTheStoreThenTheHostElseNg) {
    // The first case has both a stored id and a willing host, which shows that the store wins; the
    // others take the store and then the host away.
    const UserIdCase cases[] = {
            {"stored", "kept-id", std::string("new-id"), "kept-id"},
            {"from the host", "", std::string("new-id"), "new-id"},
            {"no host method", "", std::nullopt, "ng"},
    };
    for (const UserIdCase& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaultCache::getInstance()->setStringForKey("login_user_id", c.stored);
        // A host that lacks the method is played by removing the answer, since the earlier cases
        // have set one.
        if (c.host)
            recorder->answer("createUserId", *c.host);
        else
            recorder->remove("createUserId");
        EXPECT_EQ(DBData::createUserId(), c.expected);
        // The id is not stored here.
        EXPECT_EQ(UserDefaultCache::getInstance()->getStringForKey("login_user_id", ""), c.stored);
    }
}

}  // namespace
}  // namespace nettest
