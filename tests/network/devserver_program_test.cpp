// The pigfarm-devserver program itself: flags, start-up line, serving, clean stop.
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>

#include <ctime>
#include <regex>

#include "tests/network/TestSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

using testsupport::ChildProcess;

const std::string kProgram = std::string(PIGFARM_BINARY_DIR) + "/pigfarm-devserver";

TEST(DevServerProgram, ServesOnTheGivenPortsAndStopsOnTerm) {
    nettest::TempDir dir;
    // Called for its side effect: the child gets no --cert flag here, so the files must already be
    // in place when it starts.
    nettest::devCert();
    ChildProcess child = ChildProcess::start(
            {kProgram, "--port", "0", "--http-port", "0", "--db", dir.file("records.db"), "--unixtime-offset", "-300"});
    ASSERT_TRUE(child.started());
    // Both ports were given as 0, so the line the child prints is the only way to learn which ones
    // it got.
    const std::string banner = child.readLine();
    std::smatch ports;
    ASSERT_TRUE(
            std::regex_search(banner, ports, std::regex(R"(https://127\.0\.0\.1:(\d+).*http://127\.0\.0\.1:(\d+))")))
            << banner;

    httplib::Client http("127.0.0.1", std::stoi(ports[2]));
    auto answer = http.Get("/api/ip");
    ASSERT_TRUE(answer);
    const long long now = static_cast<long long>(::time(nullptr));
    // The pattern covers the whole body and leaves only the captured digits. If it does not match,
    // the body stays as it is and stoll throws, which fails the test.
    const long long served =
            std::stoll(std::regex_replace(answer->body, std::regex(R"(.*"unixtime":(-?\d+).*)"), "$1"));
    // The two clocks are read at slightly different moments, so 5 s of slack is allowed. That is
    // far less than the offset of 300 s, so an ignored flag would still be noticed.
    EXPECT_NEAR(static_cast<double>(served), static_cast<double>(now - 300), 5.0) << answer->body;

    // The server is addressed by name because verification compares the certificate with the host
    // the client asked for.
    httplib::SSLClient https("localhost", std::stoi(ports[1]));
    https.set_ca_cert_path(nettest::devCert().caFile.c_str());
    https.enable_server_certificate_verification(true);
    auto settings = https.Get("/lumo/master/check.json");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->status, 200);

    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(), 0);
}

TEST(DevServerProgram, BadFlagsAndAMissingCertificateEndWithAMessage) {
    nettest::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string expect;
    };
    // Mistakes in the flags end with 2, while flags that are fine but name a missing certificate
    // end with 1. 70000 is a number but lies above 65535, the highest port, so it gets the same
    // message as "http".
    const std::vector<Case> cases = {
            {{"--port", "http"}, 2, "wants a port number"},
            {{"--port", "70000"}, 2, "wants a port number"},
            {{"--frobnicate", "1"}, 2, "unknown option"},
            {{"--db"}, 2, "needs a value"},
            {{"--port", "0", "--http-port", "0", "--db", dir.file("r.db"), "--cert", dir.file("none.crt")},
             1,
             "not found"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {kProgram};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[0]);
        const testsupport::ProgramRun run = testsupport::runProgram(args);
        EXPECT_EQ(run.status, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.expect), std::string::npos) << run.output;
    }
}

}  // namespace
