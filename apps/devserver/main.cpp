// pigfarm-devserver: the local game server, asset server and world-time service.
// Started with no arguments it serves what the game's default settings point at.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apps/devserver/DevServer.h"

namespace {

const char* kUsage =
        "usage: pigfarm-devserver [options]\n"
        "  --host ADDRESS          address to listen on (default 127.0.0.1)\n"
        "  --port N                HTTPS port: game server and asset server (default 8081; 0 = any)\n"
        "  --http-port N           plain HTTP port: world-time service (default 8082; 0 = any)\n"
        "  --db FILE               SQLite file for the records (default devserver.db)\n"
        "  --cert FILE, --key FILE server certificate and key (default .deps/devcert/ in the repository)\n"
        "  --data DIR              files served under /lumo/ (DIR/master/check.json replaces the built-in settings)\n"
        "  --unixtime-offset N     seconds added to the clock in /api/ip answers\n";

// Wants the whole text to be a decimal number: "80x" stops at the x and an empty text leaves end
// at its start, so both are refused.
bool parseInt(const char* text, long long* value) {
    char* end = nullptr;
    *value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

}  // namespace

// Exit status 2 means a bad command line, 1 that the server could not start, and 0 a normal stop
// or --help.
int main(int argc, char** argv) {
    devserver::Options options;
    // Set before the options are read, so --cert and --key can each replace its own path and leave
    // the other at the default.
    const std::string certDir = std::string(PIGFARM_SOURCE_DIR) + "/.deps/devcert/";
    options.certFile = certDir + "server.crt";
    options.keyFile = certDir + "server.key";

    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Every option apart from the help flags takes a value. This test comes before the name is
        // looked at, so an unknown option in last place is reported as needing a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "pigfarm-devserver: %s needs a value\n%s", flag.c_str(), kUsage);
            return 2;
        }
        const char* value = argv[++i];
        long long number = 0;
        if (flag == "--host") {
            options.host = value;
        } else if (flag == "--port" || flag == "--http-port") {
            // The range is checked on the long long, before the cast to int: 70000 is refused
            // here. 0 is allowed and lets the system pick a port.
            if (!parseInt(value, &number) || number < 0 || number > 65535) {
                std::fprintf(stderr, "pigfarm-devserver: %s wants a port number, not %s\n", flag.c_str(), value);
                return 2;
            }
            (flag == "--port" ? options.httpsPort : options.httpPort) = static_cast<int>(number);
        } else if (flag == "--db") {
            options.dbPath = value;
        } else if (flag == "--cert") {
            options.certFile = value;
        } else if (flag == "--key") {
            options.keyFile = value;
        } else if (flag == "--data") {
            options.dataDir = value;
        } else if (flag == "--unixtime-offset") {
            if (!parseInt(value, &number)) {
                std::fprintf(stderr, "pigfarm-devserver: --unixtime-offset wants whole seconds, not %s\n", value);
                return 2;
            }
            options.unixtimeOffset = number;
        } else {
            std::fprintf(stderr, "pigfarm-devserver: unknown option %s\n%s", flag.c_str(), kUsage);
            return 2;
        }
    }

    // Signals are taken by sigwait below, not by whichever server thread they hit.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before start(): new threads inherit the mask of the thread that creates them, and
    // sigwait needs the signals blocked so that they stay pending for it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    devserver::DevServer server(options);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "pigfarm-devserver: %s\n", error.c_str());
        return 1;
    }
    // The ports come from the server and not from the options, since an option of 0 does not say
    // which port was bound.
    std::printf("pigfarm-devserver: https://%s:%d (game and assets), http://%s:%d (world time), records in %s\n",
                options.host.c_str(), server.httpsPort(), options.host.c_str(), server.httpPort(),
                options.dbPath.c_str());
    // Output to a pipe or file is buffered in blocks, so without the flush a program that started
    // the server would not see this line while main waits below.
    std::fflush(stdout);

    int received = 0;
    // Blocks the main thread until SIGINT or SIGTERM arrives; the requests are served on the
    // server's own threads meanwhile.
    sigwait(&signals, &received);
    std::printf("pigfarm-devserver: stopping\n");
    server.stop();
    return 0;
}
