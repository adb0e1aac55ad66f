// The typed key-value store: defaults before loading, write-back of first reads,
// write-through setters, restarts, migration from the legacy settings store, and money
// text that does not parse.
#include <zlib.h>

#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/StoredCoin.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/platform/UserDefault.h"
#include "tests/store/StoreFixture.h"

using namespace store_test;

namespace {

// Checks the typed store against the two places behind it: the database file, read directly
// through DataManager, and the legacy settings store. Until loadSql() runs, getters answer with
// the caller's default; afterwards they answer from memory, and a key not yet stored is taken from
// the legacy store or the default and written to the file. Setters write to the file in either
// state. A reset followed by loadSql() stands for a new program start, and migration tests fill
// the legacy store before the first load, some documents being packed as gzip in base64. The last
// test covers loadStoredCoin(), which turns stored money text into a number.
std::string gzipBase64(const std::string& text) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The buffer holds at least the worst-case size, so the single deflate call with Z_FINISH can
    // write the whole stream.
    std::string gz(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(gz.data());
    stream.avail_out = static_cast<uInt>(gz.size());
    deflate(&stream, Z_FINISH);
    // Without this cut the unused zero bytes at the end would be encoded as well.
    gz.resize(stream.total_out);
    deflateEnd(&stream);

    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (unsigned char c : gz) {
        // Only the low `count` bits are still waiting; older ones drift upwards and the mask with
        // 63 ignores them. A gzip stream starts with 0x1f, 0x8b: the first byte yields 000111 = 7,
        // 'H', and leaves the bits 11; with the second byte the next six are 111000 = 56, '4'.
        bits = (bits << 8) | c;
        count += 8;
        while (count >= 6) {
            out += alphabet[(bits >> (count - 6)) & 63];
            count -= 6;
        }
    }
    // Two or four bits can be left over. They are moved to the top of a last group of six, the
    // rest being zero, and '=' then fills the text to a multiple of four.
    if (count > 0) out += alphabet[(bits << (6 - count)) & 63];
    while (out.size() % 4) out += '=';
    return out;
}

// Gives the tests the store and both places behind it, so an expectation can tell a value held in
// memory from one that reached the file.
class CacheTest : public StoreTest {
protected:
    UserDefaultCache* cache() { return UserDefaultCache::getInstance(); }
    engine::UserDefault* legacy() { return engine::UserDefault::getInstance(); }
    DataManager* data() { return DataManager::getInstance(); }

    // A new program start on the same files.
    void restart() {
        // The reset has to come first: it drops the values in memory, so that later answers come
        // from the files.
        cache()->resetForTests();
        cache()->loadSql();
    }
};

}  // namespace

TEST_F(CacheTest, GettersReturnDefaultsBeforeLoadingAndCreateNothing) {
    data()->createTable();
    data()->insertOrUpdateIntData("tutorial", 2);
    legacy()->setIntegerForKey("around", 4);

    EXPECT_FALSE(cache()->isLoaded());
    // The file holds 2 and the legacy store 4, yet neither is consulted before loading and the
    // caller's 0 comes back.
    EXPECT_EQ(cache()->getIntegerForKey("tutorial", 0), 0);
    EXPECT_EQ(cache()->getIntegerForKey("around", 0), 0);
    EXPECT_EQ(cache()->getStringForKey("coin_true", "0"), "0");
    EXPECT_TRUE(cache()->getBoolForKey("push", true));
    // The defaults just returned must not be stored. A row "around" = 0 would later answer in
    // place of the legacy 4.
    EXPECT_EQ(data()->selectIntDataList(), (std::map<std::string, int>{{"tutorial", 2}}));
    EXPECT_TRUE(data()->selectBoolDataList().empty());

    cache()->loadSql();
    EXPECT_TRUE(cache()->isLoaded());
    EXPECT_EQ(cache()->getIntegerForKey("tutorial", 0), 2);
}

TEST_F(CacheTest, SettersBeforeLoadingReachTheFile) {
    cache()->loadSql();  // creates the tables
    // Only the memory is dropped. The tables stay in the file, so the setter below has somewhere
    // to write although the store counts as not loaded.
    cache()->resetForTests();
    cache()->setStringForKey("login_user_id", "u-1");
    EXPECT_EQ(cache()->getStringForKey("login_user_id", ""), "");  // still not loaded
    EXPECT_EQ(data()->selectStringDataList().at("login_user_id"), "u-1");
    cache()->loadSql();
    EXPECT_EQ(cache()->getStringForKey("login_user_id", ""), "u-1");
}

TEST_F(CacheTest, AFirstReadWritesItsAnswerBack) {
    legacy()->setIntegerForKey("day_count", 9);
    legacy()->setStringForKey("open", "2025/12/01");
    legacy()->setBoolForKey("movie_bone", true);
    cache()->loadSql();

    struct Case {
        const char* key;
        int defaultValue;
        int expected;
    } ints[] = {{"track_count", 5, 5}, {"day_count", 5, 9}};
    // "track_count" is in neither store, so its default 5 is kept; "day_count" has 9 in the legacy
    // store, which beats the default 5. The later default 77 would show up if the first answer had
    // not been kept.
    for (const Case& c : ints) {
        EXPECT_EQ(cache()->getIntegerForKey(c.key, c.defaultValue), c.expected) << c.key;
        EXPECT_EQ(data()->selectIntDataList().at(c.key), c.expected) << c.key;
        // From now on the stored value answers, whatever the default.
        EXPECT_EQ(cache()->getIntegerForKey(c.key, 77), c.expected) << c.key;
    }
    EXPECT_EQ(cache()->getStringForKey("open", ""), "2025/12/01");
    EXPECT_EQ(cache()->getStringForKey("kouhai_time", "none"), "none");
    EXPECT_TRUE(cache()->getBoolForKey("movie_bone", false));
    EXPECT_TRUE(cache()->getBoolForKey("push", true));
    EXPECT_EQ(data()->selectStringDataList(),
              (std::map<std::string, std::string>{{"kouhai_time", "none"}, {"open", "2025/12/01"}}));
    EXPECT_EQ(data()->selectBoolDataList(), (std::map<std::string, bool>{{"movie_bone", true}, {"push", true}}));

    // The legacy store changing later does not matter any more.
    legacy()->setIntegerForKey("day_count", 1);
    EXPECT_EQ(cache()->getIntegerForKey("day_count", 0), 9);
}

TEST_F(CacheTest, ReadsAfterLoadingNeverTouchTheFile) {
    cache()->loadSql();
    cache()->setIntegerForKey("tutorial", 2);
    cache()->setStringForKey("coin_true", "10");
    cache()->setBoolForKey("push", false);
    // With the file moved away the answers can only come from memory, and the check after the loop
    // shows that no getter created a new file in its place.
    fs::rename(dbPath(), dir_ / "elsewhere.db");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache()->getIntegerForKey("tutorial", 0), 2);
        EXPECT_EQ(cache()->getStringForKey("coin_true", "0"), "10");
        EXPECT_FALSE(cache()->getBoolForKey("push", true));
    }
    EXPECT_FALSE(fs::exists(dbPath()));
}

TEST_F(CacheTest, ValuesSurviveARestart) {
    cache()->loadSql();
    // This mark in the legacy store tells the next start that the tables exist, so it does not
    // create them again.
    EXPECT_TRUE(legacy()->getBoolForKey("createDB", false));
    cache()->setIntegerForKey("tutorial", 2);
    cache()->setStringForKey("coin_true", "123456789012345678901234567890");
    cache()->setStringForKey("it's", "a 'quoted' value");
    cache()->setBoolForKey("pig_history_3", true);
    cache()->setDoubleForKey("rate", 1.0 / 3.0);
    // Writing a key again replaces its row, so the restart must find 1 and not 2.
    cache()->setIntegerForKey("tutorial", 1);

    restart();
    EXPECT_TRUE(engineLog_.empty());  // no second table creation
    EXPECT_EQ(cache()->getIntegerForKey("tutorial", 0), 1);
    EXPECT_EQ(cache()->getStringForKey("coin_true", "0"), "123456789012345678901234567890");
    EXPECT_EQ(cache()->getStringForKey("it's", ""), "a 'quoted' value");
    EXPECT_TRUE(cache()->getBoolForKey("pig_history_3", false));
    // The file keeps six decimals, so 1/3 comes back as exactly 0.333333 and no longer as the
    // value that was set.
    EXPECT_EQ(data()->selectDoubleDataList().at("rate"), 0.333333);
}

TEST_F(CacheTest, ClearedLegacyStoreRecreatesHarmlesslyAndKeepsTheData) {
    cache()->loadSql();
    cache()->setIntegerForKey("tutorial", 2);
    legacy()->deleteValueForKey("createDB");
    restart();
    // A first creation logs nothing, as the restart test shows. These four lines come from
    // creating again the four tables that are already there, which leaves their rows alone.
    EXPECT_EQ(engineLog_.size(), 4u);
    EXPECT_EQ(cache()->getIntegerForKey("tutorial", 0), 2);
}

TEST_F(CacheTest, FirstStartMigratesTheLegacyDocuments) {
    legacy()->setStringForKey("int_json", R"({"tutorial":2,"around":3,"a":1})");
    // Two documents are plain JSON and two are packed. Each one is tried as JSON first, so the
    // packed ones log one "parse error!!" apiece before they are decoded and parsed again.
    legacy()->setStringForKey("string_json", gzipBase64(R"({"coin_true":"5000000000000000000000","open":"2025/1/2"})"));
    legacy()->setStringForKey("bool_json", R"({"push":false,"pig_history_0":true,"one":1})");
    legacy()->setStringForKey("double_json", gzipBase64(R"({"rate":1.5,"whole":3})"));
    // A value the legacy store holds under the same key wins over the document.
    legacy()->setIntegerForKey("a", 7);
    legacy()->setStringForKey("open", "2024/6/30");

    cache()->loadSql();
    EXPECT_EQ(data()->selectIntDataList(), (std::map<std::string, int>{{"a", 7}, {"around", 3}, {"tutorial", 2}}));
    EXPECT_EQ(data()->selectStringDataList(),
              (std::map<std::string, std::string>{{"coin_true", "5000000000000000000000"}, {"open", "2024/6/30"}}));
    // The number 1 is not a boolean: "one" is stored as false rather than true or left out. In the
    // double document, by contrast, the integer 3 is accepted as 3.0.
    EXPECT_EQ(data()->selectBoolDataList(),
              (std::map<std::string, bool>{{"one", false}, {"pig_history_0", true}, {"push", false}}));
    EXPECT_EQ(data()->selectDoubleDataList(), (std::map<std::string, double>{{"rate", 1.5}, {"whole", 3.0}}));
    EXPECT_EQ(cache()->getIntegerForKey("a", 0), 7);
    EXPECT_EQ(cache()->getStringForKey("coin_true", "0"), "5000000000000000000000");
    // The documents that needed decoding were logged as such.
    EXPECT_EQ(gameLogContaining("parse error!!"), 2u);
    EXPECT_EQ(gameLogContaining("decode parse error"), 0u);

    // Migration runs once: a later start leaves changed values alone.
    cache()->setIntegerForKey("a", 8);
    restart();
    EXPECT_EQ(cache()->getIntegerForKey("a", 0), 8);
}

// Each document fails at another point: text that is neither JSON nor decodable, valid JSON of the
// wrong kind, the same wrong kind after decoding, and an object with one bad member. None of them
// may stop the load.
TEST_F(CacheTest, BadLegacyDocumentsAreSkippedWithTheirLogLines) {
    legacy()->setStringForKey("int_json", "{not json");
    legacy()->setStringForKey("string_json", R"(["an", "array"])");
    legacy()->setStringForKey("bool_json", gzipBase64("[1,2]"));
    legacy()->setStringForKey("double_json", R"({"rate":"fast","ok":2.25})");

    cache()->loadSql();
    EXPECT_TRUE(cache()->isLoaded());
    std::vector<std::string> lines = gameLog();
    auto starts = [&](const std::string& prefix) {
        size_t n = 0;
        // Counts prefixes, not substrings, because "decode parse error!!" contains "parse error!!"
        // and would be counted under both.
        for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
        return n;
    };
    // The packed boolean document fails as plain JSON too, but its line has a different code and
    // so is not counted here.
    EXPECT_EQ(starts("parse error!! 4 f="), 1u);  // the integer document, with its code
    EXPECT_EQ(starts("decode parse error!! "), 1u);
    EXPECT_EQ(starts("invalid! f="), 2u);  // the array and the decoded array
    EXPECT_EQ(starts("migrated rate is not a number"), 1u);
    EXPECT_TRUE(data()->selectIntDataList().empty());
    // Only the member that is not a number is dropped; its neighbour is still migrated.
    EXPECT_EQ(data()->selectDoubleDataList(), (std::map<std::string, double>{{"ok", 2.25}}));
}

TEST_F(CacheTest, TheLogCarriesTheStoredUserId) {
    cache()->loadSql();
    cache()->setStringForKey("login_user_id", "user-42");
    // Cleared so that the single call counted below is the one from GAME_LOG.
    recorder_->clear();
    GAME_LOG("hello");
    auto calls = recorder_->callsTo("clash_log");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.at(0), host::Value(std::string("user-42")));
}

TEST_F(CacheTest, StoredMoneyThatDoesNotParseIsKeptAndStartsAtZero) {
    cache()->loadSql();
    struct Case {
        const char* text;
        const char* value;  // expected, as decimal text
        // Tells a genuine "0" from a zero that stands in for bad text; only the latter is backed
        // up and logged.
        bool unreadable;
    } cases[] = {
            {"123456789012345678901234567890", "123456789012345678901234567890", false},
            {"-5", "0", true},  // money is never negative
            {"0", "0", false},
            {"12abc", "0", true},
            {"1e30", "0", true},
            {"3.5", "0", true},
            {"-", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cache()->setStringForKey("coin_true", c.text);
        // Empties the backup of the case before. If it stayed filled, the next bad text would go
        // to the key ending in _2, as the end of this test shows.
        cache()->setStringForKey("coin_true_unreadable", "");
        recorder_->clear();
        EXPECT_EQ(loadStoredCoin("coin_true").str(), c.value);
        if (c.unreadable) {
            EXPECT_EQ(cache()->getStringForKey("coin_true_unreadable", ""), c.text);
            // The backup must reach the file as well as the memory, or the original text would be
            // lost at the next start.
            EXPECT_EQ(data()->selectStringDataList().at("coin_true_unreadable"), c.text);
            // A minus sign counts as negative only if something follows it: "-5" is negative,
            // while "-" alone has the terminating zero at index 1 and is reported as not a number.
            EXPECT_EQ(gameLogContaining(c.text[0] == '-' && c.text[1] ? "coin_true is negative"
                                                                      : "coin_true is not a decimal number"),
                      1u);
        } else {
            EXPECT_EQ(cache()->getStringForKey("coin_true_unreadable", ""), "");
            EXPECT_EQ(gameLog().size(), 0u);
        }
    }
    // A missing key is zero; a second unreadable text does not replace the first backup.
    EXPECT_EQ(loadStoredCoin("stock_coin_true"), 0);
    cache()->setStringForKey("stock_coin_true", "bad one");
    loadStoredCoin("stock_coin_true");
    cache()->setStringForKey("stock_coin_true", "bad two");
    loadStoredCoin("stock_coin_true");
    EXPECT_EQ(cache()->getStringForKey("stock_coin_true_unreadable", ""), "bad one");
    // The first backup is taken, so "bad two" gets the suffix _2 and both texts survive. The money
    // key itself now holds "0", which parses, so another load would make no further copy.
    EXPECT_EQ(cache()->getStringForKey("stock_coin_true_unreadable_2", ""), "bad two");
    EXPECT_EQ(cache()->getStringForKey("stock_coin_true", ""), "0");
}
