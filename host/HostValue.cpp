/*
 * Formats a host value by visiting its variant; strings gain quotes but no escaping, so the text
 * null stays distinct from an empty value.
 */
#include "HostValue.h"

namespace host {

std::string toString(const Value& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(const std::string& s) const { return '"' + s + '"'; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace host
