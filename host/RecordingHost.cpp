/*
 * Builds one entry per contract method, each with a callable that logs the call and returns the
 * entry's current answer. Lookups, answers, removals and the call record share one mutex. Readers
 * get copies of the record, so they can go through it while further calls arrive.
 */
#include "RecordingHost.h"

#include <algorithm>

#include "Contract.h"

namespace host {

RecordingHost::RecordingHost() {
    for (const auto& m : kContract) {
        std::string name(m.name);
        Entry entry{std::string(m.signature), Value{}, {}};
        // A signature ending in Z returns a boolean, as in ()Z, so its default is false; other
        // methods start with the empty value.
        if (entry.signature.back() == 'Z') entry.answer = false;
        // The entry is looked up by name on each call, so a later answer() takes effect and
        // nothing points into a vector that moves its entries as it grows.
        entry.method = [this, name](const Args& args) {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == name; });
            calls_.push_back({name, it->second.signature, args});
            return it->second.answer;
        };
        entries_.emplace_back(std::move(name), std::move(entry));
    }
}

const Method* RecordingHost::find(const std::string& name, const std::string& signature) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [n, entry] : entries_) {
        if (n == name && entry.signature == signature) return &entry.method;
    }
    return nullptr;
}

void RecordingHost::answer(const std::string& name, Value value) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [n, entry] : entries_) {
        if (n == name) entry.answer = std::move(value);
    }
}

void RecordingHost::remove(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == name; }),
                   entries_.end());
}

std::vector<RecordedCall> RecordingHost::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<RecordedCall> RecordingHost::callsTo(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<RecordedCall> out;
    for (const auto& c : calls_) {
        if (c.name == name) out.push_back(c);
    }
    return out;
}

// Takes no lock of its own: callsTo locks, and the mutex is not recursive.
size_t RecordingHost::count(const std::string& name) const { return callsTo(name).size(); }

void RecordingHost::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

}  // namespace host
