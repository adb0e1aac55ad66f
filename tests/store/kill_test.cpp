// A writer killed at random moments leaves a sound file holding every value whose setter
// had returned.
#include <signal.h>
#include <sys/wait.h>

#include <random>
#include <sstream>

#include "tests/store/StoreFixture.h"
#include "tests/support/ChildProcess.h"

using namespace store_test;

namespace {

struct Acknowledged {
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    std::map<std::string, bool> bools;
    std::map<std::string, double> doubles;
    int counter = -1;
};

void record(const std::string& line, Acknowledged& ack) {
    std::istringstream in(line);
    std::string type, key, value;
    if (!(in >> type >> key >> value)) return;
    if (type == "int" && key == "counter")
        ack.counter = std::stoi(value);
    else if (type == "int")
        ack.ints[key] = std::stoi(value);
    else if (type == "string")
        ack.strings[key] = value;
    else if (type == "bool")
        ack.bools[key] = value == "1";
    else if (type == "double")
        ack.doubles[key] = std::stod(value);
}

// Starts the writer, lets it acknowledge `lines` values, kills it, and collects every
// line it had printed before it died. A negative count kills it at once, while it starts
// or loads (and on the first run creates) the store.
void runAndKill(const fs::path& dir, long firstIndex, int lines, Acknowledged& ack) {
    testsupport::ChildProcess writer = testsupport::ChildProcess::start(
            {PIGFARM_STORE_WRITER, dir.string(), std::to_string(firstIndex)}, testsupport::ChildOutput::StdoutOnly);
    ASSERT_TRUE(writer.started());
    bool killed = false;
    if (lines < 0) {
        writer.signal(SIGKILL);
        killed = true;
    }
    int seen = 0;
    for (std::string line = writer.readLine(); !line.empty(); line = writer.readLine()) {
        if (line != "loaded\n") {
            record(line, ack);
            ++seen;
        }
        if (!killed && seen >= lines) {
            writer.signal(SIGKILL);
            killed = true;
        }
    }
    writer.wait();
    const int status = writer.waitStatus();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own: " << status;
}

template <typename Map>
void expectContains(const Map& stored, const Map& acknowledged, const char* type) {
    for (const auto& [key, value] : acknowledged) {
        auto it = stored.find(key);
        ASSERT_NE(it, stored.end()) << type << " " << key << " was acknowledged but is missing";
        EXPECT_EQ(it->second, value) << type << " " << key;
    }
}

}  // namespace

TEST_F(StoreTest, AKilledWriterLosesNothingItAcknowledged) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> lines(-8, 60);
    Acknowledged ack;
    const int runs = 100;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        runAndKill(dir_, run * 100000L, lines(random), ack);
        if (HasFatalFailure()) return;

        std::string report;
        if (!fs::exists(dbPath())) continue;  // killed before the store was created
        ASSERT_TRUE(DataManager::getInstance()->checkIntegrity(&report)) << report;
        DataManager* data = DataManager::getInstance();
        std::map<std::string, int> ints = data->selectIntDataList();
        expectContains(ints, ack.ints, "int");
        expectContains(data->selectStringDataList(), ack.strings, "string");
        expectContains(data->selectBoolDataList(), ack.bools, "bool");
        expectContains(data->selectDoubleDataList(), ack.doubles, "double");
        if (ack.counter >= 0 && ack.counter / 100000 == run) {
            // The last counter written is the acknowledged one or the next, never older.
            ASSERT_TRUE(ints.count("counter"));
            EXPECT_TRUE(ints["counter"] == ack.counter || ints["counter"] == ack.counter + 1) << ints["counter"];
        }
        EXPECT_TRUE(filesStartingWith("UserDataDB.db.unreadable").empty());
    }
    EXPECT_GT(ack.ints.size(), 100u);
}
