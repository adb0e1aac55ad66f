#pragma once
// A value crossing the boundary to the host application: nothing (a void result or a
// null string), a boolean, a 32-bit integer or a string.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace host {

using Value = std::variant<std::monostate, bool, int32_t, std::string>;
using Args = std::vector<Value>;

// Readable form for logs and recordings: null, true/false, 42, "text".
std::string toString(const Value& value);

}  // namespace host
