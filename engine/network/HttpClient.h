#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine::network {

// The engine's HTTP(S) client. Transfers run on a network thread of the client's own;
// every response is handed to the dispatcher, which runs it on the main thread (the
// program sets it to the scheduler's run-on-main-thread queue). Settings are read when
// a request is sent, so changing them affects later requests only.
//
// TLS peers are always verified, against the system's trust store or against the CA
// file given to setSSLVerification; there is no way to switch verification off.
class HttpClient {
public:
    using Task = std::function<void()>;
    using Dispatcher = std::function<void(Task)>;
    using Logger = std::function<void(const std::string&)>;

    static constexpr int kDefaultConnectTimeout = 30;
    static constexpr int kDefaultReadTimeout = 60;
    static constexpr size_t kDefaultMaxResponseBytes = 16u * 1024u * 1024u;
    static constexpr size_t kDefaultMaxConcurrentTransfers = 8;

    // The process-wide client, created on first use.
    static HttpClient* getInstance();
    // Shuts the process-wide client down and deletes it; getInstance makes a new one.
    static void destroyInstance();

    HttpClient();
    // Cancels what is in flight and joins the network thread; no callback runs afterwards.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a transfer. Its callback runs later on the main thread, exactly once,
    // unless the client is shut down first.
    void send(std::shared_ptr<HttpRequest> request);

    // Where finished transfers are handed for running on the main thread. Without one,
    // they wait until the main thread calls processPendingResponses.
    void setDispatcher(Dispatcher dispatcher);
    // Runs the responses that arrived while no dispatcher was set; returns how many.
    size_t processPendingResponses();

    // Receives one line for each failed transfer, on the main thread (stderr by default).
    void setLogger(Logger logger);

    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    // Longest time a whole transfer may take; 0 means no limit.
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;

    // The file used when enableCookies is given no path (the program sets it to a file
    // in the writable directory).
    void setDefaultCookieFile(std::string path);
    // Keeps cookies across requests and persists them to the file (the default cookie
    // file when the path is empty; in memory only when there is no default either).
    void enableCookies(const std::string& cookieFile = std::string());
    std::string getCookieFilename() const;

    // CA certificates (PEM file) that TLS peers must chain to; empty means the system's
    // trust store.
    void setSSLVerification(const std::string& caFile);
    std::string getSSLVerification() const;

    // A response body larger than this fails the transfer instead of filling memory.
    void setMaxResponseBytes(size_t bytes);
    size_t getMaxResponseBytes() const;

    // Transfers beyond this many wait in the queue until one finishes.
    void setMaxConcurrentTransfers(size_t count);

    // Cancels queued and running transfers, joins the network thread and drops every
    // response not yet delivered. Sending again afterwards starts a fresh thread.
    void shutdown();

private:
    struct Settings {
        int connectTimeout = kDefaultConnectTimeout;
        int readTimeout = kDefaultReadTimeout;
        bool cookiesEnabled = false;
        std::string cookieFile;
        std::string caFile;
        size_t maxResponseBytes = kDefaultMaxResponseBytes;
    };
    struct Transfer;
    class Worker;

    void post(Task task);

    mutable std::mutex mutex_;
    Settings settings_;
    std::string defaultCookieFile_;
    size_t maxConcurrent_ = kDefaultMaxConcurrentTransfers;
    Dispatcher dispatcher_;
    Logger logger_;
    std::vector<Task> pending_;
    // Closures handed to the dispatcher hold a weak reference; resetting it on shutdown
    // turns every undelivered response into a no-op.
    std::shared_ptr<int> alive_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine::network
