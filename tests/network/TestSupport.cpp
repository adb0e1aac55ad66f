#include "tests/network/TestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/ClosedPort.h"

namespace nettest {

// ---------------------------------------------------------------------------
// MainQueue
// ---------------------------------------------------------------------------

std::function<void(Task)> MainQueue::dispatcher() {
    // The returned function holds a plain pointer to the queue, so the queue must outlive every
    // thread that may still post.
    return [this](Task task) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(std::move(task));
            // This counts every task ever posted and is not lowered when tasks run, which lets
            // waitPosted() look at totals.
            ++posted_;
        }
        // All waiters are woken because runUntil() and waitPosted() wait on the same variable for
        // different conditions; waking one alone could pick the wrong one.
        ready_.notify_all();
    };
}

// Runs posted tasks on the calling thread until done() holds, and returns its last value when the
// limit passes. done() is asked again only after a task arrives or time runs out, so it should
// depend on what the tasks do.
bool MainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        drain();
        if (done()) return true;
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate looks at the queue itself, so a task posted between drain() and this lock
        // is seen at once and not slept through.
        if (!ready_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) {
            // drain() takes the same mutex, which is not recursive, so it has to be released
            // first. The last drain catches a task that arrived right at the deadline.
            lock.unlock();
            drain();
            return done();
        }
    }
}

// The tasks are moved out under the lock and run without it, so a task may post another one
// without a deadlock. Such a new task waits for the next drain and is not in the returned count.
size_t MainQueue::drain() {
    std::deque<Task> tasks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks.swap(tasks_);
    }
    for (Task& task : tasks) task();
    return tasks.size();
}

// Only waits and runs nothing, so a test can know that work was posted while it is still undone.
// The count is over the life of the queue and includes tasks that have already run.
bool MainQueue::waitPosted(size_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return ready_.wait_for(lock, limit, [&] { return posted_ >= count; });
}

size_t MainQueue::posted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return posted_;
}

// ---------------------------------------------------------------------------
// LocalHttpServer
// ---------------------------------------------------------------------------

namespace {

// Puts a backslash before quotes and backslashes, so a body such as {"a":1} can stand inside the
// echoed JSON string as {\"a\":1}.
std::string jsonEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Binds to port 0 on loopback, which makes the kernel choose a free port, and reads that port back
// with getsockname. The caller owns the returned descriptor and has to close it.
int loopbackSocket(int* port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<httplib::Server>()) {
    auto echo = [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("{\"method\":\"" + request.method + "\",\"body\":\"" + jsonEscape(request.body) +
                                     "\",\"x_test\":\"" + jsonEscape(request.get_header_value("X-Test")) +
                                     "\",\"cookie\":\"" + jsonEscape(request.get_header_value("Cookie")) +
                                     "\",\"content_type\":\"" + jsonEscape(request.get_header_value("Content-Type")) +
                                     "\"}",
                             "application/json");
    };
    server_->Get("/echo", echo);
    server_->Post("/echo", echo);
    server_->Put("/echo", echo);
    server_->Delete("/echo", echo);
    server_->Get("/cookie/set", [](const httplib::Request&, httplib::Response& response) {
        // A client that keeps cookies sends this one back, and /echo then shows it in its "cookie"
        // member.
        response.set_header("Set-Cookie", "session=abc123; Path=/; Max-Age=3600");
        response.set_content("cookie set", "text/plain");
    });
    server_->Get("/big", [](const httplib::Request& request, httplib::Response& response) {
        const size_t bytes = std::stoul(request.get_param_value("bytes"));
        if (request.get_param_value("chunked") == "1") {
            response.set_chunked_content_provider(
                    "application/octet-stream", [bytes](size_t offset, httplib::DataSink& sink) {
                        // offset is the number of bytes already sent. For bytes=100000 the first
                        // call sends 65536 and the second 34464, which reaches the total and ends
                        // the body. For bytes=0 the block is empty and the body ends at once.
                        const std::string block(std::min<size_t>(64 * 1024, bytes - offset), 'x');
                        if (!block.empty()) sink.write(block.data(), block.size());
                        if (offset + block.size() >= bytes) sink.done();
                        return true;
                    });
        } else {
            response.set_content(std::string(bytes, 'x'), "application/octet-stream");
        }
    });
    server_->Get("/status/404", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("not here", "text/plain");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server cannot bind");
    // The port is bound before the thread starts, so url() is valid from the constructor on. The
    // loop after this waits until the server runs, so that a stop() straight afterwards meets a
    // running server.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
}

LocalHttpServer::~LocalHttpServer() {
    // stop() makes listen_after_bind() return; joining without it would wait forever.
    server_->stop();
    thread_.join();
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// ---------------------------------------------------------------------------
// Listeners that never answer
// ---------------------------------------------------------------------------

SilentListener::SilentListener() {
    // Nothing ever calls accept. The kernel still completes the handshake for queued connections,
    // so a client connects, sends its request and then waits for an answer.
    fd_ = loopbackSocket(&port_);
    ::listen(fd_, 64);
}

SilentListener::~SilentListener() { ::close(fd_); }

BlackHoleListener::BlackHoleListener() {
    fd_ = loopbackSocket(&port_);
    ::listen(fd_, 0);
    // The first connection fills the queue of a listener with backlog 0; the kernel then
    // drops further handshakes. A few extra fillers make sure the queue stays full.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    for (int i = 0; i < 3; ++i) {
        // The sockets are non-blocking because a connect to the full queue would otherwise hold up
        // this constructor. They are kept open, since closing them could make room in the queue.
        int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers_.push_back(filler);
    }
}

BlackHoleListener::~BlackHoleListener() {
    for (int filler : fillers_) ::close(filler);
    ::close(fd_);
}

int closedPort() {
    // Held for the whole run, so no other program can come to listen there.
    static const testsupport::ClosedPort port;
    return port.port();
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pigfarm-network-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so the path is copied only after the
    // call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code does not throw on a failed removal, which matters because an
    // exception leaving a destructor ends the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Returns the bytes unchanged. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes sure the CA and server certificate files exist and returns their paths. The static is
// initialised once even with several threads; if the script fails, the exception leaves it
// uninitialised and the next call tries again. One missing file out of the three is enough to run
// the script.
const DevCert& devCert() {
    static const DevCert cert = [] {
        const std::string root = PIGFARM_SOURCE_DIR;
        DevCert made{root + "/.deps/devcert/ca.crt", root + "/.deps/devcert/server.crt",
                     root + "/.deps/devcert/server.key"};
        if (!std::filesystem::exists(made.caFile) || !std::filesystem::exists(made.certFile) ||
            !std::filesystem::exists(made.keyFile)) {
            const std::string command = root + "/scripts/setup.d/devcert";
            if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot generate the dev certificate");
        }
        return made;
    }();
    return cert;
}

}  // namespace nettest
