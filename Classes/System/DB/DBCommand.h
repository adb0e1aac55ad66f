#pragma once
// One queued request to the game server: which script, with what, and whom to tell.
#include <functional>
#include <string>

struct DBCommand {
    enum Kind { GET = 0, POST = 1 };

    std::string script;  // "signup.js"
    // POST: the JSON members without the enclosing braces; GET: text appended to the URL.
    std::string params;
    int kind = POST;
    std::function<void(std::string)> success;  // receives the response text
    std::function<void(int)> failure;          // receives a code (0, 1 or the server's status)
    bool appendTime = false;                   // add the device's current time as "lgtime"
    bool quiet = false;                        // a transport failure skips the command at once (unless retryOnly)
    bool retryOnly = false;                    // the alert after repeated transport failures offers only a retry
};
