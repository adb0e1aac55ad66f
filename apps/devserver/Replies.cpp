/*
 * Keeps the fixed set of canned replies and looks them up by exact, case-sensitive name.
 */
#include "apps/devserver/Replies.h"

namespace devserver {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

// Names must stay unique, since findReply() stops at the first match. In "error-status" the 500 is
// only a member of the document, while "http-500" sends it as the HTTP status.
const std::vector<CannedReply> kReplies = {
        {"success", 200, kJson, nullptr},
        {"error-status", 200, kJson, R"({"status":500})"},
        {"error-code", 200, kJson,
         R"({"code":"ER_LOCK_WAIT_TIMEOUT","sqlMessage":"Lock wait timeout exceeded; try restarting transaction"})"},
        {"error-dup", 200, kJson, R"({"code":"ER_DUP_ENTRY","sqlMessage":"Duplicate entry for key 'userId'"})"},
        {"error-message", 200, kJson, R"({"message":"The server is under maintenance."})"},
        {"error-message-null", 200, kJson, R"({"message":null})"},
        {"error-all", 200, kJson,
         R"({"status":500,"code":"ER_LOCK_WAIT_TIMEOUT","sqlMessage":"Lock wait timeout exceeded; try restarting transaction","message":"The server is under maintenance."})"},
        {"short", 200, "text/plain", "OK"},
        {"not-json", 200, "text/html", "<html><body>Bad Gateway</body></html>"},
        {"not-object", 200, kJson, "[1,2,3]"},
        {"http-500", 500, "text/plain", "Internal Server Error"},
};

}  // namespace

const std::vector<CannedReply>& cannedReplies() { return kReplies; }

// The pointer leads into kReplies, which is never changed after start-up, so the caller neither
// frees it nor needs a lock.
const CannedReply* findReply(const std::string& name) {
    for (const CannedReply& reply : kReplies) {
        if (name == reply.name) return &reply;
    }
    return nullptr;
}

}  // namespace devserver
