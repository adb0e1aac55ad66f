// The headless environment every game-level fixture stands on keeps the game off any server
// the test did not start: the servers point at a port held closed, and tear-down stops the
// network client before the director goes, so no transfer outlives the test. (A client left
// running past the end of a test process crashed at exit whenever a server listened on the
// default ports.)
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "Classes/System/Network/NetworkSetup.h"
#include "Classes/System/Network/ServerSettings.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// Whether something answers a TCP connection on the loopback port.
bool answers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// A listener on a free loopback port that accepts and never replies.
class MuteServer {
public:
    MuteServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(fd_, 4) == 0 && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port_ = ntohs(address.sin_port);
    }
    ~MuteServer() {
        if (peer_ >= 0) ::close(peer_);
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return ok_; }
    int port() const { return port_; }
    // Waits (at most 20 s) for the client to connect.
    bool accept() {
        if (!readable(fd_)) return false;
        peer_ = ::accept(fd_, nullptr, nullptr);
        return peer_ >= 0;
    }
    // Waits (at most 20 s) for the client to hang up, reading what it sent.
    bool hungUp() {
        char buffer[4096];
        while (readable(peer_)) {
            const ssize_t n = ::recv(peer_, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
            if (n < 0) return false;
        }
        return false;
    }

private:
    static bool readable(int fd) {
        pollfd wait{fd, POLLIN, 0};
        return ::poll(&wait, 1, 20000) == 1;
    }

    int fd_ = -1;
    int peer_ = -1;
    int port_ = 0;
    bool ok_ = false;
};

TEST(HeadlessEnvironment, EveryServerPointsAtAPortThatRefusesConnections) {
    testsupport::HeadlessGameEnvironment environment;
    ASSERT_TRUE(environment.setUp({}));
    const int port = environment.closedPort();
    ASSERT_GT(port, 0);
    ServerSettings* settings = ServerSettings::getInstance();
    for (const ServerEndpoint& endpoint :
         {settings->getGameServer(), settings->getAssetServer(), settings->getWorldTime()}) {
        EXPECT_EQ(endpoint.host, "127.0.0.1");
        EXPECT_EQ(endpoint.port, port);
    }
    EXPECT_FALSE(answers(port));
    environment.tearDown();
    // Tear-down hands the defaults back.
    EXPECT_EQ(settings->getGameServer(), ServerSettings::defaultGameServer());
}

TEST(HeadlessEnvironment, TearDownStopsATransferStillInFlight) {
    MuteServer server;
    ASSERT_TRUE(server.ok());
    testsupport::HeadlessGameEnvironment environment;
    ASSERT_TRUE(environment.setUp({}));
    ServerSettings::getInstance()->setGameServer({"http", "127.0.0.1", server.port()});

    bool answered = false;
    auto request = engine::network::HttpRequest::create();
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    request->setUrl(ServerSettings::getInstance()->getGameServer().url("/never"));
    request->setResponseCallback(
            [&answered](engine::network::HttpClient*, engine::network::HttpResponse*) { answered = true; });
    NetworkSetup::send(request);
    ASSERT_TRUE(server.accept()) << "the request never reached the server";

    environment.tearDown();
    // The client cancelled the transfer and its thread is gone: the connection is closed and
    // nothing is outstanding or left to answer.
    EXPECT_TRUE(server.hungUp());
    EXPECT_EQ(NetworkSetup::outstanding(), 0);
    EXPECT_EQ(engine::network::HttpClient::getInstance()->processPendingResponses(), 0u);
    EXPECT_FALSE(answered);
    engine::network::HttpClient::destroyInstance();
}

}  // namespace
