// The player's data through the built programs: how the game ends, files that lost their
// tables, an empty pass phrase, and who may read the files the game creates.
#include <sys/stat.h>

#include <rapidjson/document.h>

#include <random>

#include "tests/store/GameRun.h"
#include "tests/store/StoreFixture.h"

using namespace store_test;

namespace {

class ProgramDataTest : public StoreTest {
protected:
    static std::string stateMember(const fs::path& file, const char* name) {
        rapidjson::Document doc;
        doc.Parse(readFile(file).c_str());
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember(name) || !doc[name].IsString()) return "";
        return doc[name].GetString();
    }
};

}  // namespace

TEST_F(ProgramDataTest, EveryEndOfTheProgramStoresTheStockTheFarmHolds) {
    // The stored stock of an earlier departure (202) must not outlive the run: the bot ships
    // it, and however the run ends the file holds the coins and stock the farm holds then.
    struct Case {
        const char* name;
        std::string extra;
        int signal;  // sent once the bot has played a game minute; 0: the run ends by itself
    };
    const Case cases[] = {
            {"the end of --frames", "--frames 3000", 0},
            {"the back key and \"Yes\"", "--frames 20000 --script '" + (dir_ / "quit.txt").string() + "'", 0},
            {"SIGTERM", "", SIGTERM},
            {"SIGINT", "", SIGINT},
    };
    writeFile(dir_ / "quit.txt", "3001 back\n3004 tap 213.3 378.6\n");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run(dir_ / ("farm" + std::to_string(n++)));
        run.prepare({"string stock_coin_true 202", "string coin_true 5"});
        if (HasFatalFailure()) return;
        const fs::path state = run.data() / "state.json";
        const std::string command = run.gameCommand("--autoplay --state-json '" + state.string() + "' " + c.extra);
        Outcome r = runWatched(command, [&](const std::string& line) {
            return c.signal && line.rfind("autoplay frame=3600 ", 0) == 0 ? c.signal : 0;
        });
        // A run stopped by a signal says so in its exit status (128 + the signal).
        ASSERT_EQ(r.status, c.signal ? 128 + c.signal : 0) << r.output;
        auto done = fields(r.output.substr(r.output.rfind("autoplay done ")));
        ASSERT_GT(std::stoi(done["shipments"]), 0) << r.output;
        EXPECT_LT(std::stoi(done["frames"]), 20000);
        const std::string coin = stateMember(state, "coin"), stock = stateMember(state, "stock");
        ASSERT_FALSE(coin.empty());
        EXPECT_EQ(run.stored("string", "stock_coin_true"), stock);
        EXPECT_EQ(run.stored("string", "coin_true"), coin);
    }
}

TEST_F(ProgramDataTest, AFileWithoutItsTablesGetsThemWhateverLiesBesideIt) {
    // The legacy store says the tables were made, but the database was deleted or emptied.
    struct Case {
        const char* name;
        bool emptyFile;
    } cases[] = {{"deleted", false}, {"0 bytes", true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run(dir_ / ("farm" + std::to_string(n++)));
        run.prepare({"string coin_true 338"});
        if (HasFatalFailure()) return;
        // A first start leaves the legacy store ("createDB") beside the file.
        ASSERT_EQ(run.game("--frames 200").status, 0);
        ASSERT_NE(readFile(run.data() / "UserDefault.xml").find("createDB"), std::string::npos);
        fs::remove(run.data() / "UserDataDB.db");
        if (c.emptyFile) writeFile(run.data() / "UserDataDB.db", "");
        EXPECT_EQ(run.save("check").status, 1) << "a file without the four tables is not sound";
        // What an older installation kept in the legacy store is all that is left.
        writeFile(run.data() / "UserDefault.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>\n"
                  "    <createDB>true</createDB>\n    <tutorial>2</tutorial>\n"
                  "    <login_user_id>legacy-player</login_user_id>\n    <coin_true>338</coin_true>\n"
                  "</userDefaultRoot>\n");

        Outcome r = run.game("--autoplay --frames 3000");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("no such table"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("had no tables"), std::string::npos) << r.output;
        Outcome check = run.save("check");
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_EQ(run.stored("int", "tutorial"), "2");
        EXPECT_EQ(run.stored("string", "login_user_id"), "legacy-player");
        const std::string coin = run.stored("string", "coin_true");
        EXPECT_TRUE(coin != "(missing)" && coin != "0") << coin;
    }
}

TEST_F(ProgramDataTest, AnEmptyPassPhraseIsRefusedBeforeAnythingIsOpened) {
    GameRun run(dir_ / "farm");
    writeFile(dir_ / "empty.json", R"({"db_passphrase": ""})");
    const std::string fromSettings = "--settings '" + (dir_ / "empty.json").string() + "' ";
    struct Case {
        const char* name;
        std::string command;
    } cases[] = {
            {"game, settings", "'" PIGFARM_BINARY "' --headless --frames 100 --data-dir '" + run.data().string() +
                                       "/new' " + fromSettings},
            {"game, environment", "PIGFARM_DB_PASSPHRASE= '" PIGFARM_BINARY "' --headless --frames 100 --data-dir '" +
                                          run.data().string() + "/new'"},
            {"save tool, settings",
             "'" PIGFARM_SAVE_TOOL "' --data-dir '" + run.data().string() + "/new' " + fromSettings + "set int a 1"},
            {"save tool, environment",
             "PIGFARM_DB_PASSPHRASE= '" PIGFARM_SAVE_TOOL "' --data-dir '" + run.data().string() + "/new' set int a 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = runCommand(c.command);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("pass phrase is empty"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(run.data() / "new" / "UserDataDB.db"));
    }
}

TEST_F(ProgramDataTest, FilesTheGameCreatesAreThePlayersAloneWhateverTheUmask) {
    GameRun run(dir_ / "farm");
    // The network is used (and fails) on the first start: the sign-up sets the cookie jar.
    Outcome r = runCommand("umask 000; " + run.gameCommand("--frames 300"));
    ASSERT_EQ(r.status, 0) << r.output;
    // A crash writes the crash log: the game is ended by a segmentation fault once it plays.
    const mode_t saved = ::umask(0);
    Outcome crashed =
            runWatched(run.gameCommand("--autoplay --autoplay-trace --frames 3000"),
                       [](const std::string& line) { return line.rfind("autoplay money ", 0) == 0 ? SIGSEGV : 0; });
    ::umask(saved);
    EXPECT_EQ(crashed.status, 128 + SIGSEGV) << crashed.output;
    for (const char* name : {"UserDataDB.db", "cookie.txt", "crash.log", "host-log.log", "host-events.log"}) {
        SCOPED_TRACE(name);
        struct stat info {};
        ASSERT_EQ(::stat((run.data() / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

TEST_F(ProgramDataTest, ASaveThatFailsTheFullCheckIsKeptAsideAndRepairedByTheGame) {
    GameRun run(dir_ / "farm");
    run.prepare({"string coin_true 338"});
    if (HasFatalFailure()) return;
    ASSERT_EQ(run.game("--autoplay --frames 1200").status, 0);
    ASSERT_EQ(run.save("check").status, 0);
    const fs::path db = run.data() / DataManager::kFileName;
    const std::string save = readFile(db);

    // Seeded single-bit flips; the save tool's check tells which ones damage the file.
    GameRun probe(dir_ / "probe");
    std::mt19937 random(24408);
    std::uniform_int_distribution<size_t> bit(0, save.size() * 8 - 1);
    int repaired = 0;
    for (int tries = 0; tries < 200 && repaired < 3; ++tries) {
        const size_t at = bit(random);
        std::string bytes = save;
        bytes[at / 8] = char(bytes[at / 8] ^ (1 << (at % 8)));
        writeFile(probe.data() / DataManager::kFileName, bytes);
        if (probe.save("check").status == 0) continue;
        SCOPED_TRACE("bit " + std::to_string(at));
        ++repaired;

        for (const auto& entry : fs::directory_iterator(run.data()))
            if (entry.path().filename().string().rfind("UserDataDB.db.", 0) == 0) fs::remove(entry.path());
        writeFile(db, bytes);
        Outcome r = run.game("--frames 200");
        ASSERT_EQ(r.status, 0) << r.output;
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(run.data()))
            if (entry.path().filename().string().rfind("UserDataDB.db.unreadable-", 0) == 0)
                kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1u) << r.output;
        EXPECT_EQ(readFile(kept[0]), bytes);
        size_t lines = 0;
        for (size_t p = r.output.find(kept[0].string()); p != std::string::npos;
             p = r.output.find(kept[0].string(), p + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << r.output;
        Outcome check = run.save("check");
        EXPECT_EQ(check.status, 0) << check.output;
        writeFile(db, save);
    }
    EXPECT_EQ(repaired, 3);
}
