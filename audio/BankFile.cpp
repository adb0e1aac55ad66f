/*
 * Reads and writes banks: a line-based text manifest followed by raw WAV bytes. BankBuilder
 * collects entries and appends sound data to one block, recording each event's offset as it goes,
 * and bytes() prints the manifest in front of that block. parseBank() walks the same layout in
 * reverse, line by line up to "data", and takes the rest as the data section. Offsets count from
 * the start of that section, so they do not depend on the manifest's length.
 */
#include "audio/BankFile.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace audio {

namespace {

constexpr const char* kMagic = "pigfarm-bank";
constexpr int kVersion = 1;

// Lets the parser report and return in one statement; `error` may be null when the caller only
// needs the result code.
Result fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return Result::ErrFileBad;
}

// Fields are separated by whitespace in the manifest, so a token must be non-empty and hold no
// spaces or control characters.
bool validToken(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

// Accepts plain decimal digits only, with no sign or spaces. The limit of 18 digits keeps the
// value below 10^18, so the multiplication cannot overflow 64 bits.
bool parseUnsigned(const std::string& text, uint64_t* out) {
    if (text.empty() || text.size() > 18) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    *out = v;
    return true;
}

}  // namespace

Result parseBank(const std::vector<uint8_t>& bytes, BankImage* out, std::string* error) {
    if (!out) return Result::ErrInvalidParam;
    // Parsing fills a local image that is moved to `out` at the very end, so a failed parse leaves
    // the caller's image untouched.
    BankImage image;
    size_t pos = 0;
    int lineNumber = 0;
    bool sawHeader = false;
    while (true) {
        const uint8_t* start = bytes.data() + pos;
        // Searching stops at the end of the buffer. The manifest must reach a "data" line, so
        // running out of newlines is an error even when every line so far was valid.
        const void* nl = pos < bytes.size() ? std::memchr(start, '\n', bytes.size() - pos) : nullptr;
        if (!nl) return fail(error, sawHeader ? "manifest has no \"data\" line" : "empty file");
        size_t length = static_cast<const uint8_t*>(nl) - start;
        std::string line(reinterpret_cast<const char*>(start), length);
        pos += length + 1;
        ++lineNumber;
        // Manifests with CRLF line ends are accepted too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        auto where = [&](const std::string& why) { return "line " + std::to_string(lineNumber) + ": " + why; };
        // The header has to be the very first line; blank lines and comments are skipped only
        // after it.
        if (!sawHeader) {
            int version = 0;
            words >> version;
            if (kind != kMagic) return fail(error, "not a bank (no \"pigfarm-bank\" header)");
            if (version != kVersion) return fail(error, "unsupported bank version " + std::to_string(version));
            sawHeader = true;
            continue;
        }
        if (kind.empty() || kind[0] == '#') continue;
        // `pos` already points past this line's newline, which is exactly where the binary section
        // begins.
        if (kind == "data") break;
        if (kind == "bus") {
            std::string id;
            words >> id;
            if (!validToken(id)) return fail(error, where("bus without id"));
            image.buses.push_back(id);
        } else if (kind == "string") {
            BankStringEntry entry;
            words >> entry.id >> entry.path;
            if (!validToken(entry.id) || !validToken(entry.path))
                return fail(error, where("string needs an id and a path"));
            image.strings.push_back(entry);
        } else if (kind == "event") {
            BankEventEntry entry;
            words >> entry.id;
            if (!validToken(entry.id)) return fail(error, where("event without id"));
            bool haveBus = false, haveData = false;
            std::string field;
            // Fields may come in any order, and a repeated one overwrites the earlier value.
            // "loop" may be left out and then stays false, while "bus" and "data" are required.
            while (words >> field) {
                size_t eq = field.find('=');
                // A field without '=' gets an empty value, which no branch below accepts, so it is
                // reported as an error.
                std::string key = field.substr(0, eq), value = eq == std::string::npos ? "" : field.substr(eq + 1);
                if (key == "bus" && validToken(value)) {
                    entry.busId = value;
                    haveBus = true;
                } else if (key == "loop" && (value == "0" || value == "1")) {
                    entry.loop = value == "1";
                } else if (key == "data") {
                    // The range is written offset+size: "data=100+50" covers bytes 100 to 149 of
                    // the data section.
                    size_t plus = value.find('+');
                    if (plus == std::string::npos || !parseUnsigned(value.substr(0, plus), &entry.offset) ||
                        !parseUnsigned(value.substr(plus + 1), &entry.size))
                        return fail(error, where("bad data range \"" + value + "\""));
                    haveData = true;
                } else {
                    return fail(error, where("bad event field \"" + field + "\""));
                }
            }
            if (!haveBus || !haveData) return fail(error, where("event needs bus= and data="));
            image.events.push_back(entry);
        } else {
            return fail(error, where("unknown entry \"" + kind + "\""));
        }
    }
    image.data.assign(bytes.begin() + long(pos), bytes.end());
    // Ranges can be checked only now, because the size of the data section is unknown while the
    // manifest is being read.
    for (const BankEventEntry& e : image.events) {
        // The offset is tested first so that the subtraction cannot wrap below zero. With 100
        // bytes of data, offset 90 and size 20 fail because only 10 bytes remain.
        if (e.offset > image.data.size() || e.size > image.data.size() - e.offset)
            return fail(error, "event " + e.id + " points past the data section");
    }
    *out = std::move(image);
    return Result::Ok;
}

void BankBuilder::addBus(const std::string& id) { image_.buses.push_back(id); }

void BankBuilder::addEvent(const std::string& id, const std::string& busId, bool loop,
                           const std::vector<uint8_t>& wav) {
    BankEventEntry entry;
    entry.id = id;
    entry.busId = busId;
    entry.loop = loop;
    // The offset must be taken before the insert, while the data size still marks where this sound
    // will begin.
    entry.offset = image_.data.size();
    entry.size = wav.size();
    image_.data.insert(image_.data.end(), wav.begin(), wav.end());
    image_.events.push_back(entry);
}

void BankBuilder::addString(const std::string& id, const std::string& path) { image_.strings.push_back({id, path}); }

// Building does not change the builder, so more entries can be added and bytes() called again.
std::vector<uint8_t> BankBuilder::bytes() const {
    std::ostringstream text;
    text << kMagic << ' ' << kVersion << '\n';
    for (const std::string& bus : image_.buses) text << "bus " << bus << '\n';
    for (const BankEventEntry& e : image_.events)
        text << "event " << e.id << " bus=" << e.busId << " loop=" << (e.loop ? 1 : 0) << " data=" << e.offset << '+'
             << e.size << '\n';
    for (const BankStringEntry& s : image_.strings) text << "string " << s.id << ' ' << s.path << '\n';
    text << "data\n";
    std::string manifest = text.str();
    std::vector<uint8_t> out(manifest.begin(), manifest.end());
    out.insert(out.end(), image_.data.begin(), image_.data.end());
    return out;
}

std::string idForPath(const std::string& path) {
    // FNV-1a, 64 bits: stable across runs and machines.
    uint64_t h = 14695981039346656037ull;
    // Going through unsigned char keeps bytes above 127 from being sign-extended, which would make
    // the hash depend on the platform's char type.
    for (unsigned char c : path) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminating zero; padding with zeros gives every id the same
    // length.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace audio
