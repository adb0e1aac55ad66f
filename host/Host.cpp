/*
 * Keeps methods in a map keyed by name and signature together, so overloads can coexist.
 */
#include "Host.h"

namespace host {

void TableHost::define(const std::string& name, const std::string& signature, Method method) {
    methods_[{name, signature}] = std::move(method);
}

void TableHost::undefine(const std::string& name, const std::string& signature) { methods_.erase({name, signature}); }

// The pointer refers into the table and dies when that entry is undefined.
const Method* TableHost::find(const std::string& name, const std::string& signature) const {
    auto it = methods_.find({name, signature});
    return it == methods_.end() ? nullptr : &it->second;
}

}  // namespace host
