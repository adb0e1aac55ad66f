#pragma once
// Our bank format: a text manifest followed by the WAV images it points into.
//
//   pigfarm-bank 1
//   bus <id>
//   event <id> bus=<bus id> loop=<0|1> data=<offset>+<size>
//   string <id> <path>
//   data
//   <binary: the WAV images, offsets counted from the byte after "data\n">
//
// Ids are opaque tokens; paths ("event:/pig0", "bus:/SE") live in "string" lines, which
// the strings bank carries, so a path resolves only while both banks are loaded.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/Result.h"

namespace audio {

struct BankEventEntry {
    std::string id;
    std::string busId;
    bool loop = false;
    uint64_t offset = 0;  // into BankImage::data
    uint64_t size = 0;
};

struct BankStringEntry {
    std::string id;
    std::string path;
};

struct BankImage {
    std::vector<std::string> buses;
    std::vector<BankEventEntry> events;
    std::vector<BankStringEntry> strings;
    std::vector<uint8_t> data;
};

// Reads a bank image; every event's data range is checked against the data section.
Result parseBank(const std::vector<uint8_t>& bytes, BankImage* out, std::string* error = nullptr);

// Builds bank images (the sound generator and the tests write banks with it).
class BankBuilder {
public:
    void addBus(const std::string& id);
    void addEvent(const std::string& id, const std::string& busId, bool loop, const std::vector<uint8_t>& wav);
    void addString(const std::string& id, const std::string& path);
    std::vector<uint8_t> bytes() const;

private:
    BankImage image_;
};

// A stable id for a path: the generator names objects by hashing their paths.
std::string idForPath(const std::string& path);

}  // namespace audio
