#pragma once
// The nesting limit every reader of JSON and XML documents from outside applies. A document
// nested deeper is refused as unreadable before it is parsed, so neither a recursive parser
// nor a recursive walk over the parsed tree can run out of stack on hostile input.
#include <string_view>

namespace engine {

// Arrays and objects (JSON) or elements (XML) inside one another, counted from the root.
constexpr int kMaxDocumentDepth = 100;

// Whether the deepest nesting of arrays and objects in JSON `text` stays within `limit`.
// Brackets inside strings and comments (// and /* */, which the layout reader accepts) do not
// count. Looks at each byte once and stops at the first level past the limit; says nothing
// about whether the text is otherwise valid JSON.
bool jsonDepthWithin(std::string_view text, int limit = kMaxDocumentDepth);

}  // namespace engine
