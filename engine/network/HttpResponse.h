#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/network/HttpRequest.h"

namespace engine::network {

// The outcome of one transfer. "Succeeded" means the transfer itself worked (the
// server answered and the whole body arrived within the limits); the HTTP status is
// reported separately, so a 404 is a succeeded transfer with response code 404.
class HttpResponse {
public:
    explicit HttpResponse(std::shared_ptr<HttpRequest> request) : request_(std::move(request)) {}

    HttpRequest* getHttpRequest() const { return request_.get(); }
    const std::shared_ptr<HttpRequest>& getHttpRequestPtr() const { return request_; }

    bool isSucceed() const { return succeeded_; }
    // The HTTP status, or 0 when no answer arrived.
    long getResponseCode() const { return responseCode_; }

    std::vector<char>* getResponseData() { return &body_; }
    const std::vector<char>& getResponseData() const { return body_; }
    std::string getResponseDataString() const { return std::string(body_.begin(), body_.end()); }

    // The raw header block of the answer, status line included.
    const std::string& getResponseHeader() const { return header_; }

    // Why the transfer failed; empty when it succeeded.
    const char* getErrorBuffer() const { return error_.c_str(); }

    void setSucceed(bool succeeded) { succeeded_ = succeeded; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setResponseData(std::vector<char> body) { body_ = std::move(body); }
    void setResponseHeader(std::string header) { header_ = std::move(header); }
    void setErrorBuffer(std::string error) { error_ = std::move(error); }

private:
    std::shared_ptr<HttpRequest> request_;
    bool succeeded_ = false;
    long responseCode_ = 0;
    std::vector<char> body_;
    std::string header_;
    std::string error_;
};

}  // namespace engine::network
