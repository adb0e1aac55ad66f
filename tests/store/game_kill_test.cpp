// The game killed with SIGKILL at 200 seeded moments while the bot plays (some right after
// it ships, buys or resets, while those writes run), with a run now and then that ends by
// itself. After each kill the save tool finds the file sound, the next start loads exactly
// what the file holds, and the file never holds more coins and stock than the farm had
// earned nor fewer coins than the last frame had acknowledged.
#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "tests/store/GameRun.h"

using namespace store_test;
using Money = boost::multiprecision::cpp_int;

namespace {

namespace fs = std::filesystem;

struct Stored {
    Money coin = 0, stock = 0;
};

// What a run's trace says: each change of money, and the acts after the last one.
struct Trace {
    std::vector<Stored> money;
    std::vector<std::string> actsSinceMoney;
    bool done = false;  // the run reached its last frame and ended by itself
};

Trace readTrace(const std::string& output) {
    Trace trace;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("autoplay money ", 0) == 0) {
            auto f = fields(line);
            trace.money.push_back({Money(f["coin"]), Money(f["stock"])});
            trace.actsSinceMoney.clear();
        } else if (line.rfind("autoplay act=", 0) == 0) {
            trace.actsSinceMoney.push_back(fields(line)["act"]);
        } else if (line.rfind("autoplay done ", 0) == 0) {
            trace.done = true;
        }
    }
    return trace;
}

Stored readStored(const GameRun& run) {
    Stored s;
    Outcome dump = run.save("dump");
    std::istringstream in(dump.output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("string\tcoin_true\t", 0) == 0) s.coin = Money(line.substr(17));
        if (line.rfind("string\tstock_coin_true\t", 0) == 0) s.stock = Money(line.substr(23));
    }
    return s;
}

class GameKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        // In memory where the machine has it: the runs wait on every write's sync otherwise.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "pigfarm-kill-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

}  // namespace

TEST_F(GameKillTest, TwoHundredKillsLoseNoAcknowledgedCoinAndCountNoneTwice) {
    GameRun run(dir_ / "farm");
    run.prepare();
    if (HasFatalFailure()) return;
    std::mt19937 random(1225);
    const char* const moments[] = {"ship", "buy", "reset", "money"};
    int kills = 0, ends = 0, runs = 0;
    std::map<std::string, int> killsAfter;
    std::optional<Stored> expectedStart;  // what the file held when the last run ended

    while (kills < 200) {
        SCOPED_TRACE("run " + std::to_string(runs));
        ASSERT_LT(runs++, 400) << "too few runs reach their moment";
        // The moment: right after the Nth act of a kind (0 to 2 money changes later), or at
        // a money change; about one run in eight plays to its end instead.
        const std::string moment = moments[std::uniform_int_distribution<int>(0, 3)(random)];
        const int nth = std::uniform_int_distribution<int>(1, moment == "money" ? 12 : moment == "buy" ? 3 : 1)(random);
        const int later = std::uniform_int_distribution<int>(0, 2)(random);
        const bool playToEnd = std::uniform_int_distribution<int>(0, 7)(random) == 0;
        const unsigned seed = static_cast<unsigned>(random());
        // A farm the resets left poor gets coins again, as a player's edit with the save tool
        // would give them: the bot buys from its first turn.
        if (!expectedStart || expectedStart->coin < 2000) {
            ASSERT_EQ(run.save("set string coin_true 50000").status, 0);
            expectedStart = readStored(run);
        }
        // A shipment comes as soon as the truck is ready; a stock stored at a departure makes
        // it ready with the first pig that reaches the pork house.
        if (moment == "ship" && expectedStart->stock < 1000000) {
            ASSERT_EQ(run.save("set string stock_coin_true 1000000000").status, 0);
            expectedStart = readStored(run);
        }
        // The bot resets only through the status screen, which offers the reset while the last
        // feed (10) stands at its top rank (3); a reset sets it back, so it is set again.
        if (moment == "reset") {
            ASSERT_EQ(run.save("set int rank_10 3").status, 0);
            expectedStart = readStored(run);
        }
        int seen = 0, moneyAfter = -1;
        const std::string command =
                run.gameCommand("--autoplay --autoplay-trace --autoplay-reset-after 600 --frames 1500", seed);
        Outcome r = runWatched(command, [&](const std::string& line) {
            if (playToEnd) return 0;
            const bool money = line.rfind("autoplay money ", 0) == 0;
            if (moment == "money") return money && ++seen == nth ? SIGKILL : 0;
            if (moneyAfter < 0) {
                if (line.rfind("autoplay act=" + moment + " ", 0) == 0 && ++seen == nth) moneyAfter = 0;
                return moneyAfter == 0 && later == 0 ? SIGKILL : 0;
            }
            return money && ++moneyAfter == later ? SIGKILL : 0;
        });
        const Trace trace = readTrace(r.output);
        const bool killed = r.status == 128 + SIGKILL;
        ASSERT_TRUE(killed || (r.status == 0 && trace.done)) << r.status << "\n" << r.output;
        ASSERT_FALSE(trace.money.empty()) << "the farm never came up:\n" << r.output;

        // The start loaded what the file held.
        if (expectedStart) {
            EXPECT_EQ(trace.money.front().coin, expectedStart->coin);
            EXPECT_EQ(trace.money.front().stock, expectedStart->stock);
        }

        Outcome check = run.save("check");
        ASSERT_EQ(check.status, 0) << check.output;
        const Stored file = readStored(run);
        expectedStart = file;

        // Never more than the farm had: the highest coins plus stock of the run, and at most
        // one more step of earnings for the frame the kill cut short.
        Money most = 0, rise = 0;
        for (size_t i = 0; i < trace.money.size(); ++i) {
            Money total = trace.money[i].coin + trace.money[i].stock;
            most = std::max(most, total);
            if (i > 0) rise = std::max(rise, Money(total - trace.money[i - 1].coin - trace.money[i - 1].stock));
        }
        EXPECT_LE(file.coin + file.stock, most + rise)
                << "coin " << file.coin << " stock " << file.stock << " after " << r.output;
        // Coins go down only through an act of the bot: without one since the last change,
        // the file holds at least the coins that change had acknowledged.
        const Stored& last = trace.money.back();
        if (trace.actsSinceMoney.empty()) {
            EXPECT_GE(file.coin, last.coin) << r.output;
        }
        if (!killed) {
            EXPECT_EQ(file.coin, last.coin);
            EXPECT_EQ(file.stock, last.stock) << "the run's end stores the stock the farm holds";
            ++ends;
        } else {
            ++kills;
            ++killsAfter[moment];
        }
        for (const auto& entry : fs::directory_iterator(run.data()))
            ASSERT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();
        if (HasFailure()) return;
    }
    EXPECT_GT(ends, 0);
    for (const char* moment : moments) EXPECT_GT(killsAfter[moment], 10) << moment;
}
