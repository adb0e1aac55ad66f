#pragma once
// How the game calls the host: by method name and signature, from the main thread.
// A method the host lacks makes the call do nothing, a boolean query yield false and a
// string query yield nothing, as when the phone's host has no such method.
#include <memory>
#include <optional>
#include <string>

#include "Host.h"

namespace host {

// Installs the host the game talks to from now on (null: no host at all).
void setHost(std::shared_ptr<Host> host);
std::shared_ptr<Host> currentHost();

void callVoid(const std::string& name, const std::string& signature, const Args& args = {});
bool callBool(const std::string& name, const std::string& signature, const Args& args = {});
std::optional<std::string> callString(const std::string& name, const std::string& signature, const Args& args = {});

}  // namespace host
