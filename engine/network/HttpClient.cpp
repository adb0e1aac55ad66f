/*
 * Runs HTTP transfers on one background thread and hands their outcomes back as tasks to be run
 * elsewhere. send copies the current settings into a Transfer and queues it on the Worker, which
 * is created on first use. The worker configures a curl handle, drives it through the multi handle
 * and turns the result into an HttpResponse. That response travels in a closure through post, to
 * the dispatcher or into pending_. The client and the worker have a mutex each; where both are
 * needed, the client's is taken first. A shared token lets shutdown cancel closures already handed
 * out.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <deque>
#include <iterator>
#include <map>
#include <thread>
#include <utility>

#include "engine/platform/FileUtils.h"

namespace engine::network {

// ---------------------------------------------------------------------------
// One transfer: the request, the settings it was sent with, and what has arrived.
// ---------------------------------------------------------------------------
struct HttpClient::Transfer {
    // Keeps alive the body that easy points into, even if the caller drops its own reference.
    std::shared_ptr<HttpRequest> request;
    Settings settings;
    std::weak_ptr<int> alive;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // libcurl may write here until easy is cleaned up, so the buffer has to live as long as the
    // handle.
    char error[CURL_ERROR_SIZE] = {};
    std::vector<char> body;
    std::string header;
    // Set by onBody so that finish can tell a refused body from another write error.
    bool overLimit = false;

    // The easy handle goes first because it still refers to the header list. It is null when
    // finish has already cleaned it.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

// The curl set-up belongs to the process, not to one client, so clients made later skip it.
std::once_flag curlInitOnce;

}  // namespace

// ---------------------------------------------------------------------------
// The network thread: a libcurl multi handle running every active transfer at once.
// Only this thread touches the curl handles; other threads hand it transfers
// through the queue and wake it with curl_multi_wakeup.
// ---------------------------------------------------------------------------
class HttpClient::Worker {
public:
    // A limit of 0 is raised to 1, as nothing in the queue could start otherwise.
    Worker(HttpClient* owner, size_t maxConcurrent)
        : owner_(owner), maxConcurrent_(maxConcurrent == 0 ? 1 : maxConcurrent) {
        multi_ = curl_multi_init();
        cookieShare_ = curl_share_init();
        // The share has no lock callbacks, which works only while a single thread at a time uses
        // the handles attached to it.
        curl_share_setopt(cookieShare_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        // Started last: run uses multi_ at once, and cookieShare_ as soon as a transfer has
        // cookies enabled.
        thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        // Joining first gives this thread sole use of the curl handles. After that, easy handles
        // leave the multi handle before they are cleaned, and the share can be freed only once no
        // easy handle uses it.
        stop();
        for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
        active_.clear();  // cleans the easy handles, which also writes the cookie jars
        curl_share_cleanup(cookieShare_);
        curl_multi_cleanup(multi_);
    }

    void enqueue(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(transfer));
        }
        // A wakeup sent while the thread is not polling ends its next poll at once, so a transfer
        // queued just before the poll does not wait out the timeout.
        curl_multi_wakeup(multi_);
    }

    void setMaxConcurrent(size_t count) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            maxConcurrent_ = count == 0 ? 1 : count;
        }
        curl_multi_wakeup(multi_);
    }

    // Stops the thread; running transfers are abandoned without a response.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        if (thread_.joinable()) {
            curl_multi_wakeup(multi_);
            thread_.join();
        }
    }

private:
    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<HttpClient::Transfer*>(user);
        const size_t bytes = size * count;
        // A body exactly at the limit passes. With a limit of 10 and 8 bytes held, 2 more are
        // accepted, while 3 more would make 11 and are refused whole.
        if (transfer->body.size() + bytes > transfer->settings.maxResponseBytes) {
            transfer->overLimit = true;
            return 0;  // makes libcurl stop with a write error
        }
        transfer->body.insert(transfer->body.end(), data, data + bytes);
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<HttpClient::Transfer*>(user);
        transfer->header.append(data, size * count);
        return size * count;
    }

    // Each pass fills free slots from the queue, lets libcurl do what it can without blocking,
    // collects finished transfers, then sleeps until there is socket activity, a wakeup or 1000 ms
    // have gone by. stopping_ is checked once per pass, so stop waits for the current pass to end.
    void run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> starting;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stopping_) return;
                // Transfers picked in this pass count too: with a limit of 8, 6 active and 3
                // queued, 2 start and 1 stays. Lowering the limit interrupts nothing; queued
                // transfers wait until enough have ended.
                while (active_.size() + starting.size() < maxConcurrent_ && !queue_.empty()) {
                    starting.push_back(std::move(queue_.front()));
                    queue_.pop_front();
                }
            }
            // Done without mutex_, because begin can end in deliver, which takes the client's
            // mutex, while send holds the client's mutex as it takes this one. Holding it here
            // could deadlock.
            for (auto& transfer : starting) begin(std::move(transfer));

            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            bool finished = false;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    // Copied out first, because message is no longer valid once finish removes the
                    // handle.
                    CURL* easy = message->easy_handle;
                    CURLcode result = message->data.result;
                    finish(easy, result);
                    finished = true;
                }
            }
            // A finished transfer may have freed a slot for a queued one: start it at once.
            if (finished) continue;
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    // Ends with the transfer either in active_, where finish looks it up by handle, or passed to
    // deliver with response code 0, so a transfer that could not start still produces a response.
    void begin(std::unique_ptr<Transfer> transfer) {
        transfer->easy = curl_easy_init();
        if (!transfer->easy) {
            deliver(std::move(transfer), 0, "could not create a transfer handle");
            return;
        }
        configure(*transfer);
        CURL* easy = transfer->easy;
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            deliver(std::move(transfer), 0, "could not start the transfer");
            return;
        }
        active_.emplace(easy, std::move(transfer));
    }

    void configure(Transfer& transfer) {
        CURL* easy = transfer.easy;
        const HttpRequest& request = *transfer.request;
        const Settings& settings = transfer.settings;

        curl_easy_setopt(easy, CURLOPT_URL, request.getUrl().c_str());
        // Keeps libcurl from using signals for timeouts, which does not go well with several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        // The callbacks get the address of the Transfer itself, which stays the same when its
        // unique_ptr moves into active_.
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        // Seconds become milliseconds, 30 giving 30000. A 0 here selects libcurl's own default
        // connect timeout, unlike the next option, where it means no limit.
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout) * 1000L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.readTimeout) * 1000L);
        // Fails early when the server announces a larger size; onBody catches bodies whose size is
        // not known beforehand.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxResponseBytes));

        // Peers are always verified; only the trust anchors can be chosen.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());

        if (settings.cookiesEnabled) {
            // Each transfer has its own easy handle, so without the share a cookie set by one
            // response would not reach transfers running alongside it.
            curl_easy_setopt(easy, CURLOPT_SHARE, cookieShare_);
            curl_easy_setopt(easy, CURLOPT_COOKIEFILE, settings.cookieFile.c_str());
            if (!settings.cookieFile.empty()) curl_easy_setopt(easy, CURLOPT_COOKIEJAR, settings.cookieFile.c_str());
        }

        for (const std::string& line : request.getHeaders()) {
            transfer.headers = curl_slist_append(transfer.headers, line.c_str());
        }
        const auto& data = request.getRequestData();
        switch (request.getRequestType()) {
            case HttpRequest::Type::GET:
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                break;
            case HttpRequest::Type::POST:
            case HttpRequest::Type::PUT:
                // A body is sent in one go: no waiting for "100 Continue".
                transfer.headers = curl_slist_append(transfer.headers, "Expect:");
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
                // libcurl keeps this pointer, not a copy, so the request's data must stay
                // unchanged until the transfer ends. The explicit size allows zero bytes within
                // the body.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, data.data());
                if (request.getRequestType() == HttpRequest::Type::PUT) {
                    // Runs as a POST with only the method word replaced, so the body is handled
                    // the same way.
                    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
                }
                break;
            case HttpRequest::Type::DELETE:
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
                break;
        }
        if (transfer.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    }

    // Taking the transfer out of active_ frees its slot. The response code is read before the
    // handle is cleaned, since it is lost with it.
    void finish(CURL* easy, CURLcode result) {
        auto found = active_.find(easy);
        if (found == active_.end()) return;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        active_.erase(found);

        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        curl_multi_remove_handle(multi_, easy);
        // Cleaning the handle now writes the cookie jar before the caller hears back.
        curl_easy_cleanup(easy);
        transfer->easy = nullptr;

        // deliver reads an empty error as success, so a failed result must leave text here. The
        // limit message comes first, because libcurl itself would speak only of a write error;
        // then its detailed text, then the generic one.
        std::string error;
        if (result != CURLE_OK) {
            if (transfer->overLimit || result == CURLE_FILESIZE_EXCEEDED) {
                error = "response body exceeds the limit of " + std::to_string(transfer->settings.maxResponseBytes) +
                        " bytes";
                // Only this case drops the partial body; after other failures, such as a timeout,
                // the response keeps what had arrived.
                transfer->body.clear();
                transfer->body.shrink_to_fit();
            } else if (transfer->error[0] != '\0') {
                error = transfer->error;
            } else {
                error = curl_easy_strerror(result);
            }
        }
        deliver(std::move(transfer), code, error);
    }

    // Packs the outcome into a response and posts a closure that logs a failure and then calls the
    // callback. The closure holds the response, which holds the request, so both outlive the
    // Transfer, which is destroyed on return.
    void deliver(std::unique_ptr<Transfer> transfer, long code, const std::string& error) {
        auto response = std::make_shared<HttpResponse>(transfer->request);
        response->setResponseCode(code);
        response->setSucceed(error.empty());
        response->setErrorBuffer(error);
        response->setResponseData(std::move(transfer->body));
        response->setResponseHeader(std::move(transfer->header));

        std::weak_ptr<int> alive = transfer->alive;
        HttpClient* client = owner_;
        owner_->post([alive, client, response] {
            if (!alive.lock()) return;  // the client was shut down after this transfer ended
            HttpRequest* request = response->getHttpRequest();
            if (!response->isSucceed()) {
                Logger logger;
                {
                    // Copied so that the logger runs without the lock and can itself call the
                    // client.
                    std::lock_guard<std::mutex> lock(client->mutex_);
                    logger = client->logger_;
                }
                std::string line = std::string("HttpClient: ") + HttpRequest::typeName(request->getRequestType()) +
                                   " " + request->getUrl() + " failed: " + response->getErrorBuffer();
                if (logger) {
                    logger(line);
                } else {
                    std::fprintf(stderr, "%s\n", line.c_str());
                }
            }
            if (request->getResponseCallback()) request->getResponseCallback()(client, response.get());
        });
    }

    // Not owned. The client joins the thread before it goes away, so the pointer holds for as long
    // as run does.
    HttpClient* owner_;
    std::mutex mutex_;
    std::deque<std::unique_ptr<Transfer>> queue_;
    size_t maxConcurrent_;
    bool stopping_ = false;
    CURLM* multi_ = nullptr;
    CURLSH* cookieShare_ = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;  // network thread only
    std::thread thread_;
};

// ---------------------------------------------------------------------------
// The client.
// ---------------------------------------------------------------------------
namespace {
HttpClient* instance = nullptr;
}

// Creation is not locked, so the first call must not overlap with another one or with
// destroyInstance.
HttpClient* HttpClient::getInstance() {
    if (!instance) instance = new HttpClient();
    return instance;
}

void HttpClient::destroyInstance() {
    delete instance;
    instance = nullptr;
}

HttpClient::HttpClient() : alive_(std::make_shared<int>(0)) {
    std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::send(std::shared_ptr<HttpRequest> request) {
    if (!request) return;
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    std::lock_guard<std::mutex> lock(mutex_);
    // After a shutdown a new token is needed; closures from before it still watch the old one and
    // stay dead.
    if (!alive_) alive_ = std::make_shared<int>(0);
    transfer->settings = settings_;
    transfer->alive = alive_;
    if (!worker_) worker_ = std::make_unique<Worker>(this, maxConcurrent_);
    worker_->enqueue(std::move(transfer));
}

// Called on the network thread for each outcome, and by setDispatcher for those that waited. The
// dispatcher is copied and called outside the lock, so it can call back into the client.
void HttpClient::post(Task task) {
    Dispatcher dispatcher;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!dispatcher_) {
            pending_.push_back(std::move(task));
            return;
        }
        dispatcher = dispatcher_;
    }
    dispatcher(std::move(task));
}

void HttpClient::setDispatcher(Dispatcher dispatcher) {
    std::vector<Task> waiting;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dispatcher_ = std::move(dispatcher);
        // Swapped out because post takes the lock itself. Setting an empty dispatcher leaves the
        // waiting tasks in place.
        if (dispatcher_) waiting.swap(pending_);
    }
    // Responses that arrived before the dispatcher was set go through it now, in order.
    for (Task& task : waiting) post(std::move(task));
}

// The tasks run outside the lock, so callbacks can send again. Responses arriving meanwhile wait
// for the next call and are not counted.
size_t HttpClient::processPendingResponses() {
    std::vector<Task> waiting;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting.swap(pending_);
    }
    for (Task& task : waiting) task();
    return waiting.size();
}

void HttpClient::setLogger(Logger logger) {
    std::lock_guard<std::mutex> lock(mutex_);
    logger_ = std::move(logger);
}

void HttpClient::setTimeoutForConnect(int seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    settings_.connectTimeout = seconds < 0 ? 0 : seconds;
}

int HttpClient::getTimeoutForConnect() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_.connectTimeout;
}

void HttpClient::setTimeoutForRead(int seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    settings_.readTimeout = seconds < 0 ? 0 : seconds;
}

int HttpClient::getTimeoutForRead() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_.readTimeout;
}

// Read only when enableCookies runs with an empty path, so it must be set before that call.
void HttpClient::setDefaultCookieFile(std::string path) {
    std::lock_guard<std::mutex> lock(mutex_);
    defaultCookieFile_ = std::move(path);
}

void HttpClient::enableCookies(const std::string& cookieFile) {
    std::lock_guard<std::mutex> lock(mutex_);
    settings_.cookiesEnabled = true;
    settings_.cookieFile = cookieFile.empty() ? defaultCookieFile_ : cookieFile;
    // The jar holds the player's session: made private before the transfer library writes
    // it (it keeps the mode of a jar that exists).
    if (!settings_.cookieFile.empty()) FileUtils::getInstance()->createPrivateFile(settings_.cookieFile);
}

std::string HttpClient::getCookieFilename() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_.cookieFile;
}

void HttpClient::setSSLVerification(const std::string& caFile) {
    std::lock_guard<std::mutex> lock(mutex_);
    settings_.caFile = caFile;
}

std::string HttpClient::getSSLVerification() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_.caFile;
}

void HttpClient::setMaxResponseBytes(size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    settings_.maxResponseBytes = bytes;
}

size_t HttpClient::getMaxResponseBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_.maxResponseBytes;
}

void HttpClient::setMaxConcurrentTransfers(size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept here as well for a worker that a later send creates.
    maxConcurrent_ = count == 0 ? 1 : count;
    if (worker_) worker_->setMaxConcurrent(maxConcurrent_);
}

void HttpClient::shutdown() {
    std::unique_ptr<Worker> worker;
    // Declared outside the locked blocks so that the tasks are destroyed after the lock is
    // released.
    std::vector<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        worker = std::move(worker_);
        // Closures already with the dispatcher find the token gone and return without calling
        // back.
        alive_.reset();
        dropped.swap(pending_);
    }
    // Joined outside the lock: the network thread may be handing over a response.
    worker.reset();
    // What it handed over meanwhile is dead already. Freed outside the lock, since a
    // callback's captures may reach back into the client when they are destroyed.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.insert(dropped.end(), std::make_move_iterator(pending_.begin()),
                       std::make_move_iterator(pending_.end()));
        pending_.clear();
    }
}

}  // namespace engine::network
