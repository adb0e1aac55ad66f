/*
 * Binds a loopback socket without listening on it, and builds settings that send three services to
 * its port. The descriptor is held from constructor to destructor, which is what keeps the port
 * reserved.
 */
#include "tests/support/ClosedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace testsupport {

ClosedPort::ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one; getsockname then reads the choice back into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run for a constructor that throws, so the socket is closed here.
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error("no loopback port to hold closed");
    }
    port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() { ::close(fd_); }

std::string ClosedPort::settingsJson() const {
    const std::string port = std::to_string(port_);
    return R"({"game_server": {"scheme": "https", "host": "127.0.0.1", "port": )" + port +
           R"(}, "asset_server": {"scheme": "https", "host": "127.0.0.1", "port": )" + port +
           R"(}, "world_time": {"scheme": "http", "host": "127.0.0.1", "port": )" + port + "}}";
}

std::string ClosedPort::writeSettings(const std::string& path) const {
    // The temporary stream is closed at the end of this statement, so the file is written out
    // before the path is returned.
    std::ofstream(path) << settingsJson();
    return path;
}

}  // namespace testsupport
