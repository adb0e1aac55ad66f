// The pigfarm-devserver program itself: flags, start-up line, serving, clean stop.
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

#include "tests/network/TestSupport.h"

namespace {

struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;
};

// Starts the program with its output on a pipe.
Child spawn(const std::vector<std::string>& args) {
    // Everything the child needs is made before the fork: it may only exec.
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    return {pid, ::fdopen(pipeFds[0], "r")};
}

std::string readLine(FILE* in) {
    char line[1024];
    return std::fgets(line, sizeof line, in) ? std::string(line) : std::string();
}

int waitExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kProgram = std::string(PIGFARM_BINARY_DIR) + "/pigfarm-devserver";

TEST(DevServerProgram, ServesOnTheGivenPortsAndStopsOnTerm) {
    nettest::TempDir dir;
    nettest::devCert();
    Child child = spawn(
            {kProgram, "--port", "0", "--http-port", "0", "--db", dir.file("records.db"), "--unixtime-offset", "-300"});
    ASSERT_GT(child.pid, 0);
    const std::string banner = readLine(child.out);
    std::smatch ports;
    ASSERT_TRUE(
            std::regex_search(banner, ports, std::regex(R"(https://127\.0\.0\.1:(\d+).*http://127\.0\.0\.1:(\d+))")))
            << banner;

    httplib::Client http("127.0.0.1", std::stoi(ports[2]));
    auto answer = http.Get("/api/ip");
    ASSERT_TRUE(answer);
    const long long now = static_cast<long long>(::time(nullptr));
    const long long served =
            std::stoll(std::regex_replace(answer->body, std::regex(R"(.*"unixtime":(-?\d+).*)"), "$1"));
    EXPECT_NEAR(static_cast<double>(served), static_cast<double>(now - 300), 5.0) << answer->body;

    httplib::SSLClient https("localhost", std::stoi(ports[1]));
    https.set_ca_cert_path(nettest::devCert().caFile.c_str());
    https.enable_server_certificate_verification(true);
    auto settings = https.Get("/lumo/master/check.json");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->status, 200);

    ::kill(child.pid, SIGTERM);
    EXPECT_EQ(waitExit(child.pid), 0);
    std::fclose(child.out);
}

TEST(DevServerProgram, BadFlagsAndAMissingCertificateEndWithAMessage) {
    nettest::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string expect;
    };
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
        Child child = spawn(args);
        ASSERT_GT(child.pid, 0);
        std::string output;
        for (std::string line = readLine(child.out); !line.empty(); line = readLine(child.out)) output += line;
        EXPECT_EQ(waitExit(child.pid), c.exitCode) << output;
        EXPECT_NE(output.find(c.expect), std::string::npos) << output;
        std::fclose(child.out);
    }
}

}  // namespace
