/*
 * Measures bracket nesting in one pass with a counter instead of recursion, so deep input uses no
 * extra stack; brackets inside strings and comments don't count.
 */
#include "engine/base/DocumentDepth.h"

namespace engine {

bool jsonDepthWithin(std::string_view text, int limit) {
    int depth = 0;
    const size_t size = text.size();
    for (size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '"') {
            // Skip the string, escapes included; an unterminated one ends the text.
            for (++i; i < size && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < size && text[i + 1] == '/') {
            while (i < size && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < size && text[i + 1] == '*') {
            for (i += 2; i + 1 < size && !(text[i] == '*' && text[i + 1] == '/'); ++i) {}
            ++i;
        } else if (c == '[' || c == '{') {
            // With limit 2, "[[" passes and "[[[" fails at the third bracket.
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    // Bracket kinds aren't matched, so "[}" passes too.
    return true;
}

}  // namespace engine
