/*
 * Checks the bridge through which game code calls its host by method name and signature, using
 * free functions that go to whichever host was last set. One kind of host answers from a table of
 * functions filled by the test, the other records calls and gives back prepared answers. Void
 * calls that find no method do nothing, while queries fall back to false or an empty optional. The
 * current host is shared by the whole process, so a test sets its own before calling and the
 * fixture clears it afterwards.
 */
#include <gtest/gtest.h>

#include <thread>

#include "host/Contract.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"

namespace {

class HostBridgeTest : public ::testing::Test {
protected:
    // Without this the next test in the process would start with the host of the last one.
    void TearDown() override { host::setHost(nullptr); }
};

TEST_F(HostBridgeTest, WithoutAHostEveryCallIsHarmless) {
    host::setHost(nullptr);
    host::callVoid("showMovie", "(I)V", {int32_t{0}});
    EXPECT_FALSE(host::callBool("isMovie", "()Z"));
    EXPECT_FALSE(host::callString("createUserId", "()Ljava/lang/String;").has_value());
}

TEST_F(HostBridgeTest, MethodsAreFoundByNameAndSignatureTogether) {
    auto table = std::make_shared<host::TableHost>();
    int shown = -1;
    table->define("showMovie", "(I)V", [&](const host::Args& args) {
        shown = std::get<int32_t>(args.at(0));
        return host::Value{};
    });
    table->define("isMovie", "()Z", [](const host::Args&) { return host::Value{true}; });
    host::setHost(table);

    host::callVoid("showMovie", "(I)V", {int32_t{7}});
    EXPECT_EQ(shown, 7);
    EXPECT_TRUE(host::callBool("isMovie", "()Z"));
    // The same name with another signature is another method, which this host lacks.
    shown = -1;
    host::callVoid("showMovie", "()V");
    EXPECT_EQ(shown, -1);
    EXPECT_FALSE(host::callBool("isMovie", "(I)Z"));
}

TEST_F(HostBridgeTest, QueriesOfTheWrongTypeYieldNothing) {
    auto table = std::make_shared<host::TableHost>();
    // The integer 1 is not converted to true: an answer counts only when it holds the type asked
    // for. The empty value below is likewise no string.
    table->define("isMovie", "()Z", [](const host::Args&) { return host::Value{int32_t{1}}; });
    table->define("createUserId", "()Ljava/lang/String;", [](const host::Args&) { return host::Value{}; });
    host::setHost(table);
    EXPECT_FALSE(host::callBool("isMovie", "()Z"));
    EXPECT_FALSE(host::callString("createUserId", "()Ljava/lang/String;").has_value());
}

TEST_F(HostBridgeTest, RecordingHostRecordsEveryContractCallAndAnswersAsTold) {
    auto recording = std::make_shared<host::RecordingHost>();
    host::setHost(recording);
    // The recording host must start with a method for each entry of the contract, or calls to it
    // would be lost unseen.
    for (const auto& method : host::kContract) {
        EXPECT_NE(recording->find(std::string(method.name), std::string(method.signature)), nullptr) << method.name;
    }
    EXPECT_FALSE(host::callBool("isInterstitial", "()Z"));
    recording->answer("isInterstitial", true);
    recording->answer("createUserId", std::string("user-1"));
    EXPECT_TRUE(host::callBool("isInterstitial", "()Z"));
    EXPECT_EQ(host::callString("createUserId", "()Ljava/lang/String;").value_or(""), "user-1");

    host::callVoid("sendEvent", "(Ljava/lang/String;Z)V", {std::string("start"), false});
    auto events = recording->callsTo("sendEvent");
    ASSERT_EQ(events.size(), 1u);
    // toString puts strings in quotes, so the text "false" and the boolean false stay distinct.
    EXPECT_EQ(host::toString(events[0].args.at(0)), "\"start\"");
    EXPECT_EQ(host::toString(events[0].args.at(1)), "false");
    // One query came before the answer was set and one after. Queries are recorded just as void
    // calls are.
    EXPECT_EQ(recording->count("isInterstitial"), 2u);

    // A removed method is no longer found, so the call is dropped before anything could record it.
    recording->remove("showMovie");
    host::callVoid("showMovie", "(I)V", {int32_t{0}});
    EXPECT_EQ(recording->count("showMovie"), 0u);
}

TEST_F(HostBridgeTest, RecordingHostKeepsCallsFromManyThreads) {
    auto recording = std::make_shared<host::RecordingHost>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&recording] {
            // Each thread looks the method up once and calls it directly, so this exercises the
            // recording itself and not the bridge.
            const host::Method* method = recording->find("feedBack", "()V");
            for (int i = 0; i < 500; ++i) (*method)({});
        });
    }
    // All threads must be joined before the count is read: 8 x 500 = 4000 calls. They also hold a
    // reference to the local pointer, which has to outlive them.
    for (auto& t : threads) t.join();
    EXPECT_EQ(recording->count("feedBack"), 4000u);
}

}  // namespace
