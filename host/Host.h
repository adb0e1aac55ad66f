#pragma once
// The host application as the game sees it: a table of static methods, each found by
// its name and its signature ("showMovie", "(I)V"). Which methods exist is the host's
// business; the bridge in HostBridge.h makes a missing one harmless.
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "HostValue.h"

namespace host {

using Method = std::function<Value(const Args&)>;

class Host {
public:
    virtual ~Host() = default;
    // The method with this name and signature, or null when the host lacks it.
    virtual const Method* find(const std::string& name, const std::string& signature) const = 0;
};

// A host whose methods are entries of a table, filled with define().
class TableHost : public Host {
public:
    void define(const std::string& name, const std::string& signature, Method method);
    void undefine(const std::string& name, const std::string& signature);
    const Method* find(const std::string& name, const std::string& signature) const override;

private:
    std::map<std::pair<std::string, std::string>, Method> methods_;
};

}  // namespace host
