// Every text the game's sources pass through the language table has a row in the shipped
// res/language.csv. The keys are found in the sources under Classes/:
//   - the first literal argument of the table's lookup and of the helpers that wrap it
//     (localized, L, imageName, picture, housePicture), adjacent literals joined;
//   - a named constant handed to one of those (its literal, or every literal of its table);
//   - every other literal with non-ASCII text (the Japanese texts shown in alerts, labels and
//     moods), except in log lines, which are not translated.
#include "Classes/System/Data/LocalizeManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kSourceDir = PIGFARM_SOURCE_DIR;

// Files whose non-ASCII literals are shown as they are: the money units every four digits
// are Japanese in every language.
const std::set<std::string> kUntranslatedFiles = {"Classes/Pigs/Coin.cpp"};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One string literal of a source, its text unescaped.
struct Literal {
    std::string text;
    std::size_t start;  // offset of the opening quote
    std::size_t end;    // offset after the closing quote of the last joined literal
    int line;
};

// The literals of a C++ source outside comments, adjacent literals joined as the compiler
// does. Raw strings and character literals are skipped.
std::vector<Literal> literalsOf(const std::string& s) {
    std::vector<Literal> out;
    std::size_t i = 0;
    const std::size_t n = s.size();
    auto skipSpaceAndComments = [&](std::size_t at) {
        while (at < n) {
            if (std::isspace(static_cast<unsigned char>(s[at]))) {
                ++at;
            } else if (s.compare(at, 2, "//") == 0) {
                at = s.find('\n', at);
                if (at == std::string::npos) at = n;
            } else if (s.compare(at, 2, "/*") == 0) {
                at = s.find("*/", at + 2);
                at = at == std::string::npos ? n : at + 2;
            } else {
                break;
            }
        }
        return at;
    };
    auto readQuoted = [&](std::size_t at, std::string& text) {  // at: the opening quote
        std::size_t j = at + 1;
        while (j < n && s[j] != '"') {
            if (s[j] == '\\' && j + 1 < n) {
                const char e = s[j + 1];
                text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                j += 2;
            } else {
                text += s[j++];
            }
        }
        return j + 1;
    };
    while (i < n) {
        if (s.compare(i, 2, "//") == 0 || s.compare(i, 2, "/*") == 0) {
            i = skipSpaceAndComments(i);
        } else if (s[i] == '\'') {
            std::size_t j = i + 1;
            while (j < n && s[j] != '\'') j += s[j] == '\\' ? 2 : 1;
            i = j + 1;
        } else if (s[i] == '"' && i > 0 && s[i - 1] == 'R') {
            const std::size_t open = s.find('(', i);
            const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
            const std::size_t end = s.find(close, open);
            i = end == std::string::npos ? n : end + close.size();
        } else if (s[i] == '"') {
            Literal lit{"", i, 0, 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(i), '\n'))};
            std::size_t j = readQuoted(i, lit.text);
            for (std::size_t next = skipSpaceAndComments(j); next < n && s[next] == '"';
                 next = skipSpaceAndComments(j)) {
                j = readQuoted(next, lit.text);
            }
            lit.end = j;
            out.push_back(lit);
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

std::string lineAround(const std::string& s, std::size_t at) {
    const std::size_t begin = s.rfind('\n', at);
    const std::size_t end = s.find('\n', at);
    return s.substr(begin == std::string::npos ? 0 : begin + 1,
                    end == std::string::npos ? std::string::npos : end - begin);
}

bool hasNonAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return true;
    return false;
}

// The keys one source hands to the table, each with where it was found.
void collectKeys(const std::string& relative, std::map<std::string, std::string>& keys) {
    const std::string s = readFile(kSourceDir + "/" + relative);
    const std::vector<Literal> literals = literalsOf(s);
    static const std::regex lookup(
            R"((?:\b(?:localized|L|imageName|picture|housePicture)|LocalizeManager::getInstance\(\)->getStringForKey)\s*\(\s*$)");
    static const std::regex logLine(R"(GAME_LOG|engine::log|gameLog|logOnce|logSettingsError|runtime_error)");
    static const std::regex namedLookup(
            R"((?:\b(?:localized|L|imageName|picture|housePicture)|LocalizeManager::getInstance\(\)->getStringForKey)\s*\(\s*(k[A-Za-z0-9_]+))");

    auto where = [&](const Literal& lit) { return relative + ":" + std::to_string(lit.line); };
    auto literalsBetween = [&](std::size_t from, std::size_t to) {
        std::vector<const Literal*> inside;
        for (const Literal& lit : literals)
            if (lit.start >= from && lit.start < to) inside.push_back(&lit);
        return inside;
    };

    for (const Literal& lit : literals) {
        const std::size_t from = lit.start > 80 ? lit.start - 80 : 0;
        const std::string before = s.substr(from, lit.start - from);
        if (std::regex_search(before, lookup)) {
            if (!lit.text.empty()) keys.emplace(lit.text, where(lit));
        } else if (hasNonAscii(lit.text) && !kUntranslatedFiles.count(relative) &&
                   !std::regex_search(lineAround(s, lit.start), logLine)) {
            keys.emplace(lit.text, where(lit));
        }
    }
    // Named constants handed to a lookup: `kName = "..."`, or every literal of `kName[] = {...}`.
    for (auto it = std::sregex_iterator(s.begin(), s.end(), namedLookup); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        std::smatch definition;
        const std::regex single("\\b" + name + R"(\s*=\s*")");
        const std::regex table("\\b" + name + R"(\s*\[[^\]]*\]\s*=\s*\{)");
        if (std::regex_search(s, definition, single)) {
            const std::size_t at = static_cast<std::size_t>(definition.position(0) + definition.length(0)) - 1;
            for (const Literal* lit : literalsBetween(at, at + 1)) keys.emplace(lit->text, where(*lit));
        } else if (std::regex_search(s, definition, table)) {
            const std::size_t at = static_cast<std::size_t>(definition.position(0) + definition.length(0));
            for (const Literal* lit : literalsBetween(at, s.find("};", at))) keys.emplace(lit->text, where(*lit));
        }
    }
}

TEST(LanguageKeys, EveryTextTheSourcesLookUpHasARow) {
    const std::string table = readFile(kSourceDir + "/res/language.csv");
    ASSERT_FALSE(table.empty()) << "res/language.csv is missing or empty";
    // The shipped loader reads the keys, with its own field rewrites (line breaks, commas).
    LocalizeManager::getInstance()->initFromText(0, table, 9, "ja");
    const std::map<std::string, std::string>& rows = LocalizeManager::getInstance()->getMap();

    std::map<std::string, std::string> keys;
    int sources = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceDir + "/Classes")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        collectKeys(std::filesystem::relative(entry.path(), kSourceDir).string(), keys);
        ++sources;
    }
    ASSERT_GT(sources, 20);
    // The scan finds the texts it must: an alert title, a pattern, a named notification text.
    for (const char* known : {"アプリを終了しますか？", "pig_%03d_%02d.png", "通信エラー"})
        EXPECT_EQ(keys.count(known), 1u) << "the scan missed \"" << known << "\"";

    std::string missing;
    for (const auto& [key, at] : keys)
        if (!rows.count(key)) missing += "  \"" + key + "\" (" + at + ")\n";
    EXPECT_TRUE(missing.empty()) << "res/language.csv has no row for:\n" << missing;
    LocalizeManager::getInstance()->initMap({});
}

// The scanner itself on a small source: what counts as a key and what does not.
TEST(LanguageKeys, ScannerJoinsLiteralsAndSkipsCommentsAndLogs) {
    const std::string source =
            "// \"コメント\"\n"
            "auto a = localized(\"part one \"\n  \"part two\");\n"
            "/* \"ブロック\" */ char q = '\"'; auto r = R\"(生)\";\n"
            "GAME_LOG(\"ログ\");\n"
            "show(\"表示\\n\");\n";
    std::vector<std::string> texts;
    for (const Literal& lit : literalsOf(source)) texts.push_back(lit.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"part one part two", "ログ", "表示\n"}));
}

}  // namespace
