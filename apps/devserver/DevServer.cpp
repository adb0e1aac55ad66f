#include "apps/devserver/DevServer.h"

#include <httplib.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "apps/devserver/Replies.h"

namespace devserver {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
// Applied to both servers as the payload limit, 65536 bytes.
constexpr size_t kMaxBodyBytes = 64 * 1024;  // a script body is a few hundred bytes

// The settings document served as "init.json": the game reads "review_version".
constexpr const char* kSettingsDocument = R"({"review_version":"1.0.0"})";

// Accepts regular files only, so a folder given as certificate or key is refused before the TLS
// setup sees it.
bool fileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// {"message": text}: the error document the game shows as a plain message.
std::string messageDocument(const std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("message");
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    writer.EndObject();
    return buffer.GetString();
}

// The answer for an insert that stored nothing. The writer escapes the detail, so quotes in a
// storage error cannot break the document.
std::string codeDocument(const char* code, const std::string& detail) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("code");
    writer.String(code);
    writer.Key("sqlMessage");
    writer.String(detail.c_str(), static_cast<rapidjson::SizeType>(detail.size()));
    writer.EndObject();
    return buffer.GetString();
}

// Echoes userId when the request carried it as a string and leaves it out otherwise. `body` must
// be a JSON object, since FindMember works on nothing else.
std::string successDocument(long long id, const rapidjson::Value& body) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("result");
    writer.String("ok");
    writer.Key("id");
    writer.Int64(id);
    auto user = body.FindMember("userId");
    if (user != body.MemberEnd() && user->value.IsString()) {
        writer.Key("userId");
        writer.String(user->value.GetString(), user->value.GetStringLength());
    }
    writer.EndObject();
    return buffer.GetString();
}

long long systemUnixtime() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Port 0 lets the system pick a free one, and `bound` receives the real number; a failed pick
// comes back as a value that is not positive.
bool bindServer(httplib::Server& server, const std::string& host, int requested, int* bound) {
    if (requested == 0) {
        *bound = server.bind_to_any_port(host);
        return *bound > 0;
    }
    *bound = requested;
    return server.bind_to_port(host, requested);
}

}  // namespace

// offset_ is read from the options_ member, not from the moved parameter, so options_ must stay
// declared before offset_ in the class.
DevServer::DevServer(Options options) : options_(std::move(options)), offset_(options_.unixtimeOffset) {}

// The accept threads use this object, and destroying a std::thread that is still joinable ends the
// program, so both are joined first.
DevServer::~DevServer() { stop(); }

// Opens the store, loads the certificate, adds the routes, binds both ports and only then starts
// the threads. It returns true once both accept loops run; on false, `error` holds the reason if
// the caller passed one.
bool DevServer::start(std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        // Works at whatever stage the start failed, because stop() skips servers not yet created
        // and threads not yet started.
        stop();
        return false;
    };
    std::string why;
    if (!records_.open(options_.dbPath, &why)) return fail(why);
    if (!fileExists(options_.certFile) || !fileExists(options_.keyFile)) {
        return fail("certificate " + options_.certFile + " or key " + options_.keyFile +
                    " not found (scripts/setup generates them)");
    }
    https_ = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
    // The constructor does not throw for a bad certificate or key; this is where such a failure
    // shows.
    if (!https_->is_valid()) {
        return fail("cannot load certificate " + options_.certFile + " with key " + options_.keyFile);
    }
    http_ = std::make_unique<httplib::Server>();
    // Routes are added before the threads exist, so the handler tables do not change while
    // requests are being served.
    addRoutes(*https_, true);
    addRoutes(*http_, false);
    if (!options_.dataDir.empty() && !https_->set_mount_point("/lumo", options_.dataDir)) {
        return fail("data folder " + options_.dataDir + " not found");
    }
    // Binding on the caller's thread lets a port already in use be reported from start(), and
    // makes the chosen port known before it returns.
    if (!bindServer(*https_, options_.host, options_.httpsPort, &httpsPort_)) {
        return fail("cannot listen on " + options_.host + ":" + std::to_string(options_.httpsPort));
    }
    if (!bindServer(*http_, options_.host, options_.httpPort, &httpPort_)) {
        return fail("cannot listen on " + options_.host + ":" + std::to_string(options_.httpPort));
    }
    // Cleared before the threads start: a flag left true by an earlier run would make the check
    // below report a failure.
    httpsEnded_ = false;
    httpEnded_ = false;
    httpsThread_ = std::thread([this] {
        https_->listen_after_bind();
        // Set once listening returns, for whatever reason; without it the wait below would spin
        // forever on a listener that never came up.
        httpsEnded_ = true;
    });
    httpThread_ = std::thread([this] {
        http_->listen_after_bind();
        httpEnded_ = true;
    });
    // A stop() before the accept loops run would be lost; wait for them to come up.
    // Connections made meanwhile already queue on the bound sockets.
    while ((!https_->is_running() && !httpsEnded_) || (!http_->is_running() && !httpEnded_)) {
        std::this_thread::yield();
    }
    // One ended listener is enough to fail, and the other is then stopped too, so the server never
    // stays up on a single port.
    if (httpsEnded_ || httpEnded_) return fail("the server stopped right after it started");
    return true;
}

// Tells both servers to stop before joining either thread, so their shutdowns overlap. A second
// call finds nothing left to join. Do not call it from a request handler: the join would wait for
// the very request that is calling.
void DevServer::stop() {
    if (https_) https_->stop();
    if (http_) http_->stop();
    if (httpsThread_.joinable()) httpsThread_.join();
    if (httpThread_.joinable()) httpThread_.join();
}

// ---------------------------------------------------------------------------
// Routes
// ---------------------------------------------------------------------------

void DevServer::addRoutes(httplib::Server& server, bool secure) {
    server.set_payload_max_length(kMaxBodyBytes);
    // stop() waits for idle kept-alive connections to time out; keep that wait short.
    server.set_keep_alive_timeout(1);
    // Address reuse for quick restarts, but no port sharing: a second server on the same
    // port must fail instead of silently splitting the requests with the first.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (options_.logRequests) {
        server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            std::printf("devserver: %s %s -> %d\n", request.method.c_str(), request.path.c_str(), response.status);
            // Output to a pipe or file is buffered in blocks; the flush makes each request show up
            // at once.
            std::fflush(stdout);
        });
    }
    server.Get("/api/ip", [this](const httplib::Request& q, httplib::Response& r) { handleTime(q, r); });
    server.Get(R"(/devserver/(\w+))", [this](const httplib::Request& q, httplib::Response& r) { handleControl(q, r); });
    server.Post(R"(/devserver/(\w+))",
                [this](const httplib::Request& q, httplib::Response& r) { handleControl(q, r); });
    // From here on the routes belong to HTTPS alone; plain HTTP answers just the time and control
    // calls.
    if (!secure) return;
    // Matches one path segment with dots allowed, so "signup.js" arrives whole as matches[1].
    server.Post(R"(/master/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { handleScript(q, r); });
    server.Get("/lumo/master/check.json",
               [this](const httplib::Request&, httplib::Response& r) { r.set_content(settingsDocument(), kJson); });
}

std::string DevServer::settingsDocument() const { return kSettingsDocument; }

// Looks the name up without adding it; a script not yet called gives 0.
int DevServer::requestCount(const std::string& script) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = requestCounts_.find(script);
    return it == requestCounts_.end() ? 0 : it->second;
}

// The first step that produces an answer ends the call. An unknown script gives 404 and an unknown
// reply name 400, and a canned reply brings its own status. Parse, validation and storage failures
// leave the status alone, so the client has to read them from the document.
void DevServer::handleScript(const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.matches[1];
    {
        // Counted before the name is checked, so unknown scripts and refused bodies count too. The
        // lock ends with this block because takeQueuedReply() and unixtime() lock the same mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        ++requestCounts_[name];
    }
    const Script* script = findScript(name);
    if (!script) {
        response.status = 404;
        response.set_content(messageDocument("no script named " + name), kJson);
        return;
    }

    std::string replyName = request.get_header_value("X-Devserver-Reply");
    // The header wins, and the queue is then not touched: a queued reply waits for the next
    // request without the header.
    if (replyName.empty()) replyName = takeQueuedReply(name);
    if (!replyName.empty()) {
        const CannedReply* reply = findReply(replyName);
        if (!reply) {
            response.status = 400;
            response.set_content(messageDocument("unknown reply " + replyName), kJson);
            return;
        }
        // A reply without a body of its own falls through to normal handling. Queued, it uses up
        // one turn and lets that request be stored.
        if (reply->body) {
            response.status = reply->httpStatus;
            response.set_content(reply->body, reply->contentType);
            return;
        }
    }

    rapidjson::Document body;
    body.Parse(request.body.c_str(), request.body.size());
    if (body.HasParseError()) {
        response.set_content(
                messageDocument(std::string("invalid JSON body: ") + rapidjson::GetParseError_En(body.GetParseError()) +
                                " at offset " + std::to_string(body.GetErrorOffset())),
                kJson);
        return;
    }
    const std::string refused = validateBody(*script, body);
    // An empty string means the body was accepted; any other text is the reason for the refusal.
    if (!refused.empty()) {
        response.set_content(messageDocument("invalid " + name + " body: " + refused), kJson);
        return;
    }

    long long id = 0;
    std::string why;
    switch (records_.insert(*script, body, unixtime(), &id, &why)) {
        case RecordStore::InsertResult::Inserted:
            response.set_content(successDocument(id, body), kJson);
            break;
        case RecordStore::InsertResult::Duplicate:
            response.set_content(
                    codeDocument("ER_DUP_ENTRY", "Duplicate entry for key '" +
                                                         std::string(script->uniqueField ? script->uniqueField : "") +
                                                         "'"),
                    kJson);
            break;
        case RecordStore::InsertResult::Failed:
            std::fprintf(stderr, "devserver: cannot store a %s record: %s\n", name.c_str(), why.c_str());
            response.set_content(codeDocument("ER_STORAGE", why), kJson);
            break;
    }
}

// Normal sends the time as a number, Null sends the key with null, and Missing leaves the key out,
// so a client can be tried against each shape.
void DevServer::handleTime(const httplib::Request& request, httplib::Response& response) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    TimeReply reply;
    {
        // The mode is copied and the lock released here, since unixtime() below locks again.
        std::lock_guard<std::mutex> lock(mutex_);
        reply = timeReply_;
    }
    writer.StartObject();
    writer.Key("client_ip");
    writer.String(request.remote_addr.c_str());
    if (reply == TimeReply::Normal) {
        writer.Key("unixtime");
        writer.Int64(unixtime());
    } else if (reply == TimeReply::Null) {
        writer.Key("unixtime");
        writer.Null();
    }
    writer.EndObject();
    response.set_content(buffer.GetString(), kJson);
}

// ---------------------------------------------------------------------------
// Control calls (loopback only)
//   POST /devserver/reply  {"script":"signup.js","reply":"error-status","count":1}
//   POST /devserver/time   {"offset":N} | {"unixtime":T} | {"unixtime":null} | {"reply":"normal|missing|null"}
//   POST /devserver/reset
//   GET  /devserver/records  -> {"signup":N,"log":N}
// ---------------------------------------------------------------------------

void DevServer::handleControl(const httplib::Request& request, httplib::Response& response) {
    // Returns void, so a caller can refuse and leave the handler in one statement.
    auto refuse = [&](int status, const std::string& why) {
        response.status = status;
        response.set_content(messageDocument(why), kJson);
    };
    if (!isLoopback(request.remote_addr)) return refuse(403, "control calls are accepted from loopback only");
    const std::string call = request.matches[1];

    if (call == "records" && request.method == "GET") {
        std::string document = "{";
        for (const Script& script : allScripts()) {
            // The text is just "{" for the first table, size 1, so the comma comes only from the
            // second one on.
            if (document.size() > 1) document += ",";
            document += "\"" + std::string(script.table) + "\":" + std::to_string(records_.count(script.table));
        }
        response.set_content(document + "}", kJson);
        return;
    }
    if (request.method != "POST") return refuse(404, "no control call " + call);
    // Handled before the body is parsed, so a reset needs no body.
    if (call == "reset") {
        resetControls();
        response.set_content(R"({"result":"ok"})", kJson);
        return;
    }

    rapidjson::Document body;
    body.Parse(request.body.c_str(), request.body.size());
    if (body.HasParseError() || !body.IsObject()) return refuse(400, "the body must be a JSON object");

    if (call == "reply") {
        auto script = body.FindMember("script");
        auto reply = body.FindMember("reply");
        auto count = body.FindMember("count");
        if (script == body.MemberEnd() || !script->value.IsString() || reply == body.MemberEnd() ||
            !reply->value.IsString()) {
            return refuse(400, "reply needs \"script\" and \"reply\" strings");
        }
        // Without "count" the reply is queued for one request.
        int times = 1;
        if (count != body.MemberEnd()) {
            if (!count->value.IsInt() || count->value.GetInt() < 1)
                return refuse(400, "\"count\" must be a positive integer");
            times = count->value.GetInt();
        }
        if (!queueReply(script->value.GetString(), reply->value.GetString(), times)) {
            return refuse(400, std::string("unknown script or reply: ") + script->value.GetString() + ", " +
                                       reply->value.GetString());
        }
    } else if (call == "time") {
        // The three members are independent and may come in one call; those left out keep their
        // current setting.
        auto offset = body.FindMember("offset");
        auto fixed = body.FindMember("unixtime");
        auto reply = body.FindMember("reply");
        if (offset != body.MemberEnd()) {
            if (!offset->value.IsInt64()) return refuse(400, "\"offset\" must be an integer");
            setUnixtimeOffset(offset->value.GetInt64());
        }
        if (fixed != body.MemberEnd()) {
            // Null lifts the fixed time, and the clock plus offset applies again.
            if (fixed->value.IsNull()) {
                setFixedUnixtime(std::nullopt);
            } else if (fixed->value.IsInt64()) {
                setFixedUnixtime(fixed->value.GetInt64());
            } else {
                return refuse(400, "\"unixtime\" must be an integer or null");
            }
        }
        if (reply != body.MemberEnd()) {
            // A value that is not a string becomes "", matches no mode and ends in the refusal
            // below.
            const std::string mode = reply->value.IsString() ? reply->value.GetString() : "";
            if (mode == "normal") {
                setTimeReply(TimeReply::Normal);
            } else if (mode == "missing") {
                setTimeReply(TimeReply::Missing);
            } else if (mode == "null") {
                setTimeReply(TimeReply::Null);
            } else {
                return refuse(400, "\"reply\" must be normal, missing or null");
            }
        }
    } else {
        return refuse(404, "no control call " + call);
    }
    response.set_content(R"({"result":"ok"})", kJson);
}

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

void DevServer::setUnixtimeOffset(long long seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    offset_ = seconds;
}

void DevServer::setFixedUnixtime(std::optional<long long> unixtime) {
    std::lock_guard<std::mutex> lock(mutex_);
    fixedTime_ = unixtime;
}

void DevServer::setTimeReply(TimeReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    timeReply_ = reply;
}

// A fixed time wins and ignores the offset. Otherwise a clock at 1000 with an offset of -60 gives
// 940. The supplied clock runs while mutex_ is held, so it must not call back into this server.
long long DevServer::unixtime() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fixedTime_) return *fixedTime_;
    return (options_.clock ? options_.clock() : systemUnixtime()) + offset_;
}

// Names are checked now, so a typing error is reported to whoever queues the reply and not to a
// later script call. New entries go to the end: "a" twice and then "b" once are served as a, a, b.
bool DevServer::queueReply(const std::string& script, const std::string& reply, int count) {
    if (!findScript(script) || !findReply(reply) || count < 1) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto& queue = queuedReplies_[script];
    queue.insert(queue.end(), static_cast<size_t>(count), reply);
    return true;
}

// Removes and returns the oldest reply queued for the script. The empty string means there is
// none, which the caller takes as normal handling.
std::string DevServer::takeQueuedReply(const std::string& script) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = queuedReplies_.find(script);
    if (found == queuedReplies_.end() || found->second.empty()) return std::string();
    std::string reply = found->second.front();
    found->second.erase(found->second.begin());
    return reply;
}

// The offset goes back to the one given in the options, not to zero. Request counts and stored
// records are kept.
void DevServer::resetControls() {
    std::lock_guard<std::mutex> lock(mutex_);
    offset_ = options_.unixtimeOffset;
    fixedTime_.reset();
    timeReply_ = TimeReply::Normal;
    queuedReplies_.clear();
}

}  // namespace devserver
