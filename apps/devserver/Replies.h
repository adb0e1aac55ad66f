#pragma once

#include <string>
#include <vector>

namespace devserver {

// What a script request is answered with. The error documents are the shapes the
// game's server client reads ("status", "code" with "sqlMessage", "message"); they go
// out with HTTP 200, as the real server does, since the client reads the document only
// from a 200 reply. The last few are broken replies for testing the transport checks.
struct CannedReply {
    const char* name;  // as given in the X-Devserver-Reply header or a control call
    int httpStatus;
    const char* contentType;
    const char* body;  // null for "success": the script runs and answers normally
};

const std::vector<CannedReply>& cannedReplies();
// The reply of that name, or null.
const CannedReply* findReply(const std::string& name);

}  // namespace devserver
