#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::network {

class HttpClient;
class HttpResponse;

// Called on the main thread with the client that ran the transfer and its outcome.
// The response lives for the duration of the call; keep a copy of what you need.
using HttpRequestCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

// One HTTP request: where to, how, with which headers and body, and whom to tell.
// Shared between the caller and the client while the transfer runs; the client only
// reads it, so the caller must not change a request it has already sent.
class HttpRequest {
public:
    enum class Type { GET, POST, PUT, DELETE };

    static std::shared_ptr<HttpRequest> create() { return std::make_shared<HttpRequest>(); }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }

    // The body sent with POST and PUT; other types send none.
    void setRequestData(const char* data, size_t size) { data_.assign(data, data + size); }
    void setRequestData(const std::string& data) { data_.assign(data.begin(), data.end()); }
    const std::vector<char>& getRequestData() const { return data_; }

    // Lets the caller recognise the request in its callback (the script name, for example).
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }

    // Full header lines, "Name: value".
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    void setResponseCallback(HttpRequestCallback callback) { callback_ = std::move(callback); }
    const HttpRequestCallback& getResponseCallback() const { return callback_; }

    // Name of the method as sent on the wire.
    static const char* typeName(Type type);

private:
    Type type_ = Type::GET;
    std::string url_;
    std::vector<char> data_;
    std::string tag_;
    std::vector<std::string> headers_;
    HttpRequestCallback callback_;
};

}  // namespace engine::network
