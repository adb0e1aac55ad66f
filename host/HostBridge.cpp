/*
 * Routes the game's calls to whichever host is installed and turns a missing host, a missing
 * method or an answer of the wrong type into a default result. The three typed calls share one
 * lookup and differ only in how they unpack the returned value.
 */
#include "HostBridge.h"

namespace host {
namespace {

// Swapped only at start-up and by tests between runs; read on the main thread.
std::shared_ptr<Host>& slot() {
    static std::shared_ptr<Host> current;
    return current;
}

Value invoke(const std::string& name, const std::string& signature, const Args& args) {
    // The copied pointer keeps the host alive through the call even if setHost replaces it
    // meanwhile.
    auto current = slot();
    if (!current) return {};
    const Method* method = current->find(name, signature);
    if (!method || !*method) return {};
    return (*method)(args);
}

}  // namespace

void setHost(std::shared_ptr<Host> host) { slot() = std::move(host); }

std::shared_ptr<Host> currentHost() { return slot(); }

void callVoid(const std::string& name, const std::string& signature, const Args& args) {
    invoke(name, signature, args);
}

bool callBool(const std::string& name, const std::string& signature, const Args& args) {
    Value result = invoke(name, signature, args);
    const bool* b = std::get_if<bool>(&result);
    return b && *b;
}

std::optional<std::string> callString(const std::string& name, const std::string& signature, const Args& args) {
    Value result = invoke(name, signature, args);
    if (const std::string* s = std::get_if<std::string>(&result)) return *s;
    return std::nullopt;
}

}  // namespace host
