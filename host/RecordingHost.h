#pragma once
// A host for tests: defines every method of the contract, records each call with its
// arguments, and answers queries as the test tells it. Thread-safe, so a test may read
// the record while the game runs or fire callbacks from its own threads.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Host.h"

namespace host {

struct RecordedCall {
    std::string name;
    std::string signature;
    Args args;
};

class RecordingHost : public Host {
public:
    RecordingHost();

    const Method* find(const std::string& name, const std::string& signature) const override;

    // What a query method answers from now on (default: false, or a null string).
    void answer(const std::string& name, Value value);
    // Makes the host lack this method, as an older host would.
    void remove(const std::string& name);

    std::vector<RecordedCall> calls() const;
    std::vector<RecordedCall> callsTo(const std::string& name) const;
    size_t count(const std::string& name) const;
    void clear();

private:
    struct Entry {
        std::string signature;
        Value answer;
        Method method;
    };
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, Entry>> entries_;
    std::vector<RecordedCall> calls_;
};

}  // namespace host
