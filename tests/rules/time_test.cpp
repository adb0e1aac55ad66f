// Time away, day and night: leaving (stock, time, reminders), returning (the away bonus),
// the play-time bookkeeping, the day and night looks in the frame step, the clock texts,
// and the share bridge with its reward.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/TimeLook.h"
#include "Classes/Scene/GameApp.h"
#include "Classes/System/Advertising/ShareUtils.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "host/NativeCallbacks.h"
#include "tests/rules/support/RulesFixture.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace rulestest {
namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

// Local time of a calendar moment, in seconds since the epoch.
int64_t localSeconds(int year, int month, int day, int hour, int minute, int second) {
    // Drops the fraction of a second. Working in local time lets the same expectations hold in
    // whatever time zone the tests run.
    return static_cast<int64_t>(
            testsupport::HeadlessGameEnvironment::localTime(year, month, day, hour, minute, second));
}

// The morning of the fixture (2026-01-05) at another time of day.
int64_t onTheDay(int hour, int minute, int second) { return localSeconds(2026, 1, 5, hour, minute, second); }

Coin coin(const std::string& digits) { return coinFromString(digits); }

// A number of `digits` digits: 1234567890 repeated.
Coin digitsLong(size_t digits) {
    // The digit is '1' + i % 9, which cycles through 1 to 9 and never yields a zero: eleven digits
    // give 12345678912.
    std::string text;
    for (size_t i = 0; i < digits; ++i) text += static_cast<char>('1' + i % 9);
    return coin(text);
}

// Adds to the farm fixture a clock-first way to build a farm and readers for what the recording
// host was told. The popup factory starts out empty, so an away bonus shows up in the manager's
// list of offers unless a test installs a factory.
class TimeTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        GameParts::get().awayBonus = nullptr;
    }
    void TearDown() override {
        // Cleared before the base teardown because a test's factory may hold references to locals
        // of its body, which no longer exist by now.
        GameParts::get().awayBonus = nullptr;
        RulesTest::TearDown();
    }

    // A finished-tutorial farm that has taken its first step at `when`.
    GameManager* farmAt(int64_t when, int tutorial = kTutorialFinished) {
        // The clock is set before the farm is built, since both the construction and the first
        // step read it: the opening day or night look, the session start and the time away all
        // depend on it.
        engine::Clock::setFixed(static_cast<double>(when));
        GameManager* gm = farm(tutorial);
        frames(1);
        return gm;
    }

    // Marks kinds 0 to count - 1 in the store. Call it before farmAt, so that the new manager
    // starts with them.
    void discover(int count) {
        for (int kind = 0; kind < count; ++kind)
            store()->setBoolForKey(gmkey::storedKey(gmkey::kPigHistory, kind), true);
    }

    // Whether the game's log channel (the host's crash-report log) carried `part`.
    bool gameLogged(const std::string& part) const {
        // The message is the second argument of the call. This is a different channel from logged,
        // which searches the lines of the log sink.
        for (const auto& call : recorder->callsTo("clash_log"))
            if (std::get<std::string>(call.args.at(1)).find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<host::RecordedCall> notifications() const { return recorder->callsTo("showLocalNotification"); }
    std::vector<host::RecordedCall> cancels() const { return recorder->callsTo("cancelLocalNotification"); }

    // The value a user property was last sent with, or "" when it never was.
    std::string userProperty(const std::string& name) const {
        // Later calls overwrite earlier ones, so the last value sent wins.
        std::string value;
        for (const auto& call : recorder->callsTo("setUserProperty"))
            if (std::get<std::string>(call.args.at(0)) == name) value = std::get<std::string>(call.args.at(1));
        return value;
    }
};

// ---------------------------------------------------------------------------------------------
// Clock texts and the time of day
// ---------------------------------------------------------------------------------------------

TEST_F(TimeTest, ClockTextsPadAsTheirFormatsSay) {
    struct Case {
        int64_t when;
        const char* nowtime;
        const char* nowtimeby;
        const char* dayTime;
    };
    // The three formats pad differently. For 5 January nowtime puts blanks before month and day,
    // nowtimeby a blank before the month but a zero before the day, and now_day_time zeros before
    // both.
    const Case cases[] = {
            {localSeconds(2024, 1, 5, 9, 5, 0), "2024/ 1/ 5", " 1/05 09:05", "2024_01_05"},
            {localSeconds(2024, 12, 25, 23, 59, 59), "2024/12/25", "12/25 23:59", "2024_12_25"},
            {localSeconds(2026, 3, 31, 0, 0, 0), "2026/ 3/31", " 3/31 00:00", "2026_03_31"},
    };
    for (const Case& c : cases) {
        engine::Clock::setFixed(static_cast<double>(c.when));
        EXPECT_EQ(nowtime(), c.nowtime);
        EXPECT_EQ(nowtimeby(c.when), c.nowtimeby);
        EXPECT_EQ(now_day_time(c.when), c.dayTime);
    }
    // nowtimeby and now_day_time read their argument, not the clock.
    engine::Clock::setFixed(static_cast<double>(localSeconds(2030, 6, 1, 12, 0, 0)));
    // The clock stands in 2030 here, so a 2024 result can come from the argument alone.
    EXPECT_EQ(now_day_time(localSeconds(2024, 1, 5, 9, 5, 0)), "2024_01_05");
}

TEST_F(TimeTest, NightIsFromEightInTheEveningToBeforeSevenInTheMorning) {
    struct Case {
        int hour, minute, second;
        bool isNight;
    };
    // Each border is tested from both sides: 6:59:59 is still night and 7:00:00 is not, 19:59:59
    // is still day and 20:00:00 is not.
    const Case cases[] = {
            {0, 0, 0, true},     {6, 59, 59, true}, {7, 0, 0, false},   {12, 0, 0, false},
            {19, 59, 59, false}, {20, 0, 0, true},  {23, 59, 59, true},
    };
    for (const Case& c : cases) {
        engine::Clock::setFixed(static_cast<double>(onTheDay(c.hour, c.minute, c.second)));
        EXPECT_EQ(night(), c.isNight) << c.hour << ":" << c.minute << ":" << c.second;
    }
}

// ---------------------------------------------------------------------------------------------
// Leaving
// ---------------------------------------------------------------------------------------------

TEST_F(TimeTest, LeavingSchedulesTheFifteenRemindersWithTheCompletion) {
    // 12 of the 48 collectable kinds make the 25% expected below. If kinds 48 and 49 counted too,
    // the text would show 29% (14 of 48) or 28% (14 of 50).
    discover(12);
    // The silver and golden pigs are not part of the collection.
    store()->setBoolForKey(gmkey::storedKey(gmkey::kPigHistory, 48), true);
    store()->setBoolForKey(gmkey::storedKey(gmkey::kPigHistory, 49), true);
    GameManager* gm = farmAt(onTheDay(10, 0, 0));
    // Leaving happens at another time than the first step, so the stored departure cannot be
    // mistaken for the session start.
    engine::Clock::setFixed(static_cast<double>(onTheDay(12, 30, 0)));
    // Drops the calls made while the farm started, so that the counts below cover the leaving
    // alone.
    recorder->clear();
    gm->setBackgroundTimeInit();

    EXPECT_EQ(store()->getIntegerForKey(gmkey::kBackgroundTime, 0), onTheDay(12, 30, 0));
    const std::vector<host::RecordedCall> cancelled = cancels();
    ASSERT_EQ(cancelled.size(), 15u);
    // The cancelled ids 0 to 14 are the same ones the new reminders use.
    for (int id = 0; id < 15; ++id) EXPECT_EQ(std::get<int32_t>(cancelled[id].args.at(0)), id);

    // The position in the table is the reminder's id, so id 1 has to carry 3600 and id 14 has to
    // carry 8640000.
    const int delays[15] = {600,    3600,   10800,   28800,   43200,   86400,   172800, 259200,
                            432000, 604800, 1209600, 1728000, 2592000, 5184000, 8640000};
    const std::string invite = "🐱ねこが待ってるよ‼️今なら新猫ゲットのチャンス❓🆕";
    const std::string completion = "🐱今現在のねこコンプ率25%！！";
    const std::vector<host::RecordedCall> shown = notifications();
    ASSERT_EQ(shown.size(), 15u);
    for (int id = 0; id < 15; ++id) {
        SCOPED_TRACE(id);
        // The Java method takes a string and two ints and returns nothing: the text, the delay and
        // the id.
        EXPECT_EQ(shown[id].signature, "(Ljava/lang/String;II)V");
        // The two texts alternate, the invitation on even ids and the completion on odd ones.
        EXPECT_EQ(std::get<std::string>(shown[id].args.at(0)), id % 2 == 0 ? invite : completion);
        EXPECT_EQ(std::get<int32_t>(shown[id].args.at(1)), delays[id]);
        EXPECT_EQ(std::get<int32_t>(shown[id].args.at(2)), id);
    }
    // Every cancel comes before the first new reminder.
    const std::vector<host::RecordedCall> all = recorder->calls();
    // firstShow starts at the size of the list, which doubles as the mark for "none found yet" and
    // keeps the loop from moving it again after the first hit. The order matters because both
    // kinds of call use the same ids: a cancel that came after a reminder would take that new
    // reminder back.
    size_t lastCancel = 0, firstShow = all.size();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == "cancelLocalNotification") lastCancel = i;
        if (all[i].name == "showLocalNotification" && firstShow == all.size()) firstShow = i;
    }
    EXPECT_LT(lastCancel, firstShow);
}

TEST_F(TimeTest, CompletionIsTruncatedInSinglePrecision) {
    struct Case {
        int discovered;
        const char* text;
    };
    // 0/48, 1/48 = 2.08, 29/48 = 60.4, 47/48 = 97.9, 48/48.
    const Case cases[] = {{1, "2"}, {29, "60"}, {47, "97"}, {48, "100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discovered);
        // The store is loaded anew for each case. The kinds are written after that and before the
        // farm is built, so the new manager starts with this case's collection.
        UserDefaultCache::getInstance()->resetForTests();
        UserDefaultCache::getInstance()->loadSql();
        discover(c.discovered);
        GameManager* gm = farmAt(onTheDay(10, 0, 0));
        recorder->clear();
        gm->setBackgroundTimeInit();
        const std::vector<host::RecordedCall> shown = notifications();
        ASSERT_EQ(shown.size(), 15u);
        // Reminder 1 is the first with an odd id and therefore the first to carry the completion
        // text.
        EXPECT_EQ(std::get<std::string>(shown[1].args.at(0)), std::string("🐱今現在のねこコンプ率") + c.text + "%！！");
    }
}

TEST_F(TimeTest, LeavingStoresTheStockEvenDuringTheTutorialButNothingElse) {
    // 27 digits, far more than a 64-bit integer holds, so the number has to survive both loading
    // and storing as text.
    store()->setStringForKey(gmkey::kStockCoin, "987654321987654321987654321");
    GameManager* gm = farmAt(onTheDay(10, 0, 0), 1);
    // Overwrites the stored number behind the manager's back. When the long number is found again
    // below, leaving must have written it from the manager's own stock.
    store()->setStringForKey(gmkey::kStockCoin, "0");
    recorder->clear();
    gm->setBackgroundTimeInit();

    EXPECT_EQ(store()->getStringForKey(gmkey::kStockCoin, ""), "987654321987654321987654321");
    // The default of -1 comes back because the key was never written; a stored zero would look
    // different.
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kBackgroundTime, -1), -1);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kAllSessionTime, -1), -1);
    EXPECT_EQ(cancels().size(), 0u);
    EXPECT_EQ(notifications().size(), 0u);
}

TEST_F(TimeTest, LeavingWithRemindersSwitchedOffCancelsAndSchedulesNothing) {
    // Set before the farm starts. With the switch off leaving does not even cancel, yet the
    // departure time is still stored, so the away bonus does not depend on reminders.
    store()->setBoolForKey(gmkey::kPush, false);
    GameManager* gm = farmAt(onTheDay(10, 0, 0));
    recorder->clear();
    gm->setBackgroundTimeInit();
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kBackgroundTime, 0), onTheDay(10, 0, 0));
    EXPECT_EQ(cancels().size(), 0u);
    EXPECT_EQ(notifications().size(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Play time and days played
// ---------------------------------------------------------------------------------------------

TEST_F(TimeTest, PlayTimeCountsTheSessionsInFrontAndNotTheTimeAway) {
    GameManager* gm = farmAt(onTheDay(10, 0, 0));
    // The first frame step stores the session start, and the play time below is measured from it.
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kStartTime, 0), onTheDay(10, 0, 0));

    // 100 seconds of play, then away for two hours.
    engine::Clock::setFixed(static_cast<double>(onTheDay(10, 1, 40)));
    // 10:01:40 less the start at 10:00:00 gives the 100 seconds.
    gm->setBackgroundTimeInit();
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kAllSessionTime, 0), 100);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kDayCount, 0), 1);
    EXPECT_EQ(store()->getStringForKey(gmkey::kToday, ""), "2026_01_05");
    EXPECT_EQ(userProperty("day_count"), "1");
    // The total play time divided by the days played, here 100 / 1.
    EXPECT_EQ(userProperty("day_session_time"), "100");
    EXPECT_TRUE(gameLogged("all_session_time : 100秒"));
    EXPECT_TRUE(gameLogged("day_session_time : 100秒"));

    // Back at 12:01:40, 50 more seconds the same day: the day is not counted again.
    engine::Clock::setFixed(static_cast<double>(onTheDay(12, 1, 40)));
    // Returning begins a new session at 12:01:40. Without that the next leaving would measure from
    // 10:00:00 and count the two hours away as play.
    gm->setBackgroundTime();
    engine::Clock::setFixed(static_cast<double>(onTheDay(12, 2, 30)));
    recorder->clear();
    // 12:02:30 less 12:01:40 is 50 seconds, which brings the total to 150.
    gm->setBackgroundTimeInit();
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kAllSessionTime, 0), 150);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kDayCount, 0), 1);
    // The user properties go out when a new day is counted, so a second leaving on the same day
    // sends none.
    EXPECT_EQ(recorder->count("setUserProperty"), 0u);

    // The next day, 30 seconds: a second day, 180 seconds in all, 90 a day.
    const int64_t nextDay = localSeconds(2026, 1, 6, 9, 0, 0);
    engine::Clock::setFixed(static_cast<double>(nextDay));
    gm->setBackgroundTime();
    engine::Clock::setFixed(static_cast<double>(nextDay + 30));
    // The stored day 2026_01_05 differs from the current one, so the day count goes to 2. The
    // total is 150 + 30 = 180, and 180 / 2 gives the 90 sent below.
    gm->setBackgroundTimeInit();
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kAllSessionTime, 0), 180);
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kDayCount, 0), 2);
    EXPECT_EQ(store()->getStringForKey(gmkey::kToday, ""), "2026_01_06");
    EXPECT_EQ(userProperty("day_count"), "2");
    EXPECT_EQ(userProperty("day_session_time"), "90");
}

TEST_F(TimeTest, AClockSetBackDuringASessionTakesNoPlayTimeAway) {
    GameManager* gm = farmAt(onTheDay(10, 0, 0));
    engine::Clock::setFixed(static_cast<double>(onTheDay(10, 10, 0)));
    gm->setBackgroundTimeInit();
    // A fatal check, because the last expectation means something only if 600 seconds were counted
    // first.
    ASSERT_EQ(store()->getIntegerForKey(gmkey::kAllSessionTime, 0), 600);
    engine::Clock::setFixed(static_cast<double>(onTheDay(11, 0, 0)));
    gm->setBackgroundTime();
    // The session that began at 11:00 now seems to last -7200 seconds. Adding that would turn 600
    // into -6600, so a negative session has to count as nothing.
    engine::Clock::setFixed(static_cast<double>(onTheDay(9, 0, 0)));  // two hours back
    gm->setBackgroundTimeInit();
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kAllSessionTime, 0), 600);
}

// ---------------------------------------------------------------------------------------------
// Returning: the away bonus
// ---------------------------------------------------------------------------------------------

TEST_F(TimeTest, AwayBonusNeedsAFullHour) {
    GameManager* gm = farmAt(onTheDay(9, 0, 0));
    // With one coin a second the bonus can be read as seconds of production, so 360 below stands
    // for a tenth of an hour.
    ASSERT_EQ(gm->getMps(), 1);  // a new farm makes one coin a second
    engine::Clock::setFixed(static_cast<double>(onTheDay(10, 0, 0)));
    gm->setBackgroundTimeInit();

    // One second short of the hour. The next step adds that second and nothing else, which pins
    // the border at 3600 inclusive.
    engine::Clock::setFixed(static_cast<double>(onTheDay(10, 59, 59)));  // 3599 s
    gm->setBackgroundTime();
    EXPECT_TRUE(gm->getAwayBonusOffers().empty());

    engine::Clock::setFixed(static_cast<double>(onTheDay(11, 0, 0)));  // 3600 s
    gm->setBackgroundTime();
    ASSERT_EQ(gm->getAwayBonusOffers().size(), 1u);
    // 1 coin a second times 360.
    EXPECT_EQ(gm->getAwayBonusOffers()[0], 360);
    // The departure time stays; only collecting the bonus or leaving again moves it.
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kBackgroundTime, 0), onTheDay(10, 0, 0));
    // Any longer absence earns the same tenth of an hour.
    engine::Clock::setFixed(static_cast<double>(onTheDay(20, 0, 0)));
    // Ten hours after the departure at 10:00, which is still the stored one. The offers pile up in
    // the list, so this one is at index 1.
    gm->setBackgroundTime();
    ASSERT_EQ(gm->getAwayBonusOffers().size(), 2u);
    EXPECT_EQ(gm->getAwayBonusOffers()[1], 360);
}

TEST_F(TimeTest, AwayBonusFollowsTheProduction) {
    // Some feed of two kinds lifts the production above the single coin a second of a new farm. It
    // is stored before the farm is built, so the manager loads it.
    store()->setIntegerForKey(gmkey::storedKey(gmkey::kEsaNum, 0), 7);
    store()->setIntegerForKey(gmkey::storedKey(gmkey::kEsaNum, 3), 2);
    // A departure four hours before the farm starts, well over the hour that is needed.
    store()->setIntegerForKey(gmkey::kBackgroundTime, static_cast<int>(onTheDay(6, 0, 0)));
    // The first frame step of a farm credits the time away.
    GameManager* gm = farmAt(onTheDay(10, 0, 0));
    // The expectation is built from the farm's own rate and not from a fixed number, so it follows
    // changes to the production table. The check that the rate is above 1 keeps this from
    // repeating the plain new-farm case.
    const Coin mps = gm->getMps();
    ASSERT_GT(mps, 1);
    ASSERT_EQ(gm->getAwayBonusOffers().size(), 1u);
    EXPECT_EQ(gm->getAwayBonusOffers()[0], mps * 360);
}

TEST_F(TimeTest, NoAwayBonusDuringTheTutorialOrWithTheClockSetBack) {
    store()->setIntegerForKey(gmkey::kBackgroundTime, static_cast<int>(onTheDay(6, 0, 0)));
    // Tutorial step 0. Neither the first frame step nor the explicit return below may credit the
    // four hours.
    GameManager* tutorialFarm = farmAt(onTheDay(10, 0, 0), 0);
    EXPECT_TRUE(tutorialFarm->getAwayBonusOffers().empty());
    tutorialFarm->setBackgroundTime();
    EXPECT_TRUE(tutorialFarm->getAwayBonusOffers().empty());

    // Runs the base fixture's teardown and setup by hand to get an empty store and a fresh
    // environment for the second half. The popup factory needs no clearing here, because this test
    // never sets one.
    RulesTest::TearDown();
    RulesTest::SetUp();
    store()->setIntegerForKey(gmkey::kBackgroundTime, static_cast<int>(onTheDay(18, 0, 0)));
    // The absence comes out as -28800 seconds and must not be taken for a long one.
    GameManager* gm = farmAt(onTheDay(10, 0, 0));  // eight hours before the stored departure
    EXPECT_TRUE(gm->getAwayBonusOffers().empty());
}

// With no departure stored there is nothing to measure from. Reading the missing value as zero
// would make the absence decades long and pay a bonus on the very first start.
TEST_F(TimeTest, AFirstStartHasNoDepartureAndEarnsNothing) {
    GameManager* gm = farmAt(onTheDay(10, 0, 0));
    EXPECT_TRUE(gm->getAwayBonusOffers().empty());
}

TEST_F(TimeTest, AwayBonusIsATenthOfAnHoursProductionForAnySize) {
    struct Case {
        Coin mps;
        Coin bonus;
    };
    // The sizes lie around the 50 digits of the decimal float, where a calculation through it
    // would start to lose the last digits. In the last case fifty nines times 360 is 36 followed
    // by 51 zeros, less 360, which is why the result ends in 640.
    const Case cases[] = {
            {Coin(0), Coin(0)},
            {Coin(1), Coin(360)},
            {Coin(123456789), Coin(123456789) * 360},
            {digitsLong(49), digitsLong(49) * 360},  // the decimal float holds it
            {digitsLong(50), digitsLong(50) * 360},  // beyond the float's 50 digits
            {digitsLong(80), digitsLong(80) * 360},
            {digitsLong(300), digitsLong(300) * 360},
            {coin("99999999999999999999999999999999999999999999999999"),
             coin("35999999999999999999999999999999999999999999999999640")},
    };
    // The function is static, so the amounts are checked without building a farm.
    for (const Case& c : cases) EXPECT_EQ(GameManager::awayBonusFor(c.mps), c.bonus) << c.mps;
}

TEST_F(TimeTest, AwayBonusOpensTheEarningsPopupWithTheAmount) {
    std::vector<Coin> built;
    // Stands in for the popup and notes the amount it was asked to show. built is captured by
    // reference, so the factory must not be called once this test body has ended.
    GameParts::get().awayBonus = [&built](const Coin& amount) -> engine::Node* {
        built.push_back(amount);
        engine::Node* popup = engine::Node::create();
        popup->setName("popupbackground");
        return popup;
    };
    store()->setIntegerForKey(gmkey::kBackgroundTime, static_cast<int>(onTheDay(8, 0, 0)));
    GameManager* gm = farmAt(onTheDay(10, 0, 0));
    // The first frame step inside farmAt has already opened the popup, and it did so exactly once.
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0], 360);
    ASSERT_NE(gm->getPopupLayer(), nullptr);
    // The node that the factory returned has been put into the manager's popup layer.
    EXPECT_NE(gm->getPopupLayer()->getChildByName("popupbackground"), nullptr);
    EXPECT_EQ(gm->getCoin(), 0);  // the popup pays when the player collects
}

TEST_F(TimeTest, AwayBonusWithoutAPopupIsRecordedAndLogged) {
    store()->setIntegerForKey(gmkey::kBackgroundTime, static_cast<int>(onTheDay(8, 0, 0)));
    GameManager* gm = farmAt(onTheDay(10, 0, 0));
    // SetUp left the factory empty, so the offer can be seen in the list and in the log but not on
    // the screen.
    ASSERT_EQ(gm->getAwayBonusOffers().size(), 1u);
    EXPECT_TRUE(gameLogged("away bonus 360"));
    EXPECT_EQ(gm->getPopupLayer()->getChildrenCount(), 0u);

    // A factory that fails to build the popup loses nothing but the popup.
    GameParts::get().awayBonus = [](const Coin&) -> engine::Node* { return nullptr; };
    engine::Clock::setFixed(static_cast<double>(onTheDay(11, 0, 0)));
    // The stored departure is still 08:00, so this return at 11:00 earns a second offer although
    // the first was never collected.
    gm->setBackgroundTime();
    EXPECT_EQ(gm->getAwayBonusOffers().size(), 2u);
    // A null popup must be passed over; the layer stays empty and the offer counts all the same.
    EXPECT_EQ(gm->getPopupLayer()->getChildrenCount(), 0u);
}

TEST_F(TimeTest, TheApplicationsBackgroundAndReturnCreditTheAbsence) {
    GameManager* gm = farmAt(onTheDay(10, 0, 0));
    GameApp* app = GameApp::getInstance();
    app->applicationDidEnterBackground();
    // The recorder has not been cleared since the start, so exactly 15 also shows that starting
    // the farm schedules no reminders of its own.
    EXPECT_EQ(notifications().size(), 15u);
    engine::Clock::setFixed(static_cast<double>(onTheDay(11, 30, 0)));
    app->applicationWillEnterForeground();
    // One frame passes before the check, so the test holds whether the return is handled at once
    // or in the next step.
    frames(1);
    ASSERT_EQ(gm->getAwayBonusOffers().size(), 1u);
    EXPECT_EQ(gm->getAwayBonusOffers()[0], 360);
    // The session begins again on return.
    EXPECT_EQ(store()->getIntegerForKey(gmkey::kStartTime, 0), onTheDay(11, 30, 0));
}

// ---------------------------------------------------------------------------------------------
// Day and night
// ---------------------------------------------------------------------------------------------

TEST_F(TimeTest, TheLookNamesEveryPictureOfTheTimeOfDay) {
    // Pictures have no pressed state, so their two pressed names are empty; buttons name both
    // states even where the file is the same.
    struct Expect {
        const char* node;
        bool button;
        const char* dayNormal;
        const char* dayPressed;
        const char* nightNormal;
        const char* nightPressed;
    };
    const Expect table[] = {
            {"bg", false, "bg_000.png", "", "bg_001.png", ""},
            {"porkhouse", true, "porkhouse00.png", "porkhouse00.png", "porkhouse01.png", "porkhouse01.png"},
            {"pighouse", true, "pighouse03_00.png", "pighouse03_00s.png", "pighouse03_01.png", "pighouse03_01s.png"},
            {"pighouseshade", false, "pighouseshade03_00.png", "", "pighouseshade03_01.png", ""},
            {"track", true, "truck00.png", "truck00.png", "truck01.png", "truck01.png"},
            {"fence", false, "fence00.png", "", "fence01.png", ""},
            {"bg_alert", false, "bg_000_danger.png", "", "bg_001_danger.png", ""},
    };
    // The second argument is the pig house rank, which appears as 03 in the names of the house and
    // its shade; the other names do not depend on it.
    const std::vector<TimeLookPicture> day = timeLookPictures(false, 3);
    const std::vector<TimeLookPicture> nightLook = timeLookPictures(true, 3);
    // Fatal, because the loop below indexes both lists by the rows of the table and would run past
    // a shorter one.
    ASSERT_EQ(day.size(), std::size(table));
    ASSERT_EQ(nightLook.size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(table[i].node);
        EXPECT_EQ(day[i].node, table[i].node);
        EXPECT_EQ(day[i].button, table[i].button);
        EXPECT_EQ(day[i].normal, table[i].dayNormal);
        EXPECT_EQ(day[i].pressed, table[i].dayPressed);
        EXPECT_EQ(nightLook[i].node, table[i].node);
        EXPECT_EQ(nightLook[i].normal, table[i].nightNormal);
        EXPECT_EQ(nightLook[i].pressed, table[i].nightPressed);
    }
    // Entries 2 and 3 are the pig house and its shade, in the order of the table above. Ranks 0
    // and 5 show that the rank is written with two digits.
    EXPECT_EQ(timeLookPictures(false, 0)[2].normal, "pighouse00_00.png");
    EXPECT_EQ(timeLookPictures(true, 5)[3].normal, "pighouseshade05_01.png");
}

TEST_F(TimeTest, TheFarmTurnsToNightAtEightAndBackAtSeven) {
    GameManager* gm = farmAt(onTheDay(19, 59, 58));
    EXPECT_FALSE(gm->getData().nightShown);
    // The music is checked beside the look because both have to change in the same step.
    EXPECT_EQ(AudioManager::getInstance()->getCurrentMusic(), "daytime");
    // farmAt has already spent one frame at 19:59:58, so the last of these 60 runs one second
    // later.
    frames(60);  // 19:59:59
    EXPECT_FALSE(gm->getData().nightShown);
    // One frame more than a second's worth: the last runs at 20:00:00 and 1/60, so small rounding
    // in the summed clock steps cannot leave it just short of eight.
    frames(61);  // past 20:00:00
    EXPECT_TRUE(gm->getData().nightShown);
    EXPECT_EQ(AudioManager::getInstance()->getCurrentMusic(), "nighttime");

    // Jumps to the last second of the night. One frame is enough from here on, since the look is
    // decided anew in the frame step.
    engine::Clock::setFixed(static_cast<double>(localSeconds(2026, 1, 6, 6, 59, 59)));
    frames(1);
    EXPECT_TRUE(gm->getData().nightShown);
    engine::Clock::setFixed(static_cast<double>(localSeconds(2026, 1, 6, 7, 0, 0)));
    frames(1);
    EXPECT_FALSE(gm->getData().nightShown);
    EXPECT_EQ(AudioManager::getInstance()->getCurrentMusic(), "daytime");
}

TEST_F(TimeTest, AnEnemyOrABoostDelaysTheSwitch) {
    GameManager* gm = farmAt(onTheDay(19, 0, 0));
    // An enemy on the farm: the look waits until it has gone.
    TestPig* enemy = TestPig::create(0, false);
    // The enemy is on the farm before the clock reaches eight, so the switch falls due while it is
    // there.
    gm->addEnemyActor(enemy);
    engine::Clock::setFixed(static_cast<double>(onTheDay(20, 0, 0)));
    frames(3);
    EXPECT_FALSE(gm->getData().nightShown);
    // Marks the enemy as dead; the farm removes it in its own step. Two frames leave room for the
    // removal and the switch to fall in different steps.
    enemy->setDie(true);
    frames(2);
    EXPECT_TRUE(gm->getData().nightShown);

    // A boost: the look waits until it ends.
    gm->shareBoost();
    ASSERT_TRUE(gm->isNowBoost());
    // Eight in the morning, so the day look is due while the boost is still running.
    engine::Clock::setFixed(static_cast<double>(localSeconds(2026, 1, 6, 8, 0, 0)));
    frames(10);
    EXPECT_TRUE(gm->getData().nightShown);
    // These come on top of the ten frames above, so the whole length of the boost has passed and
    // the delayed switch has had frames to happen in.
    frames(kBoostFrames);
    EXPECT_FALSE(gm->isNowBoost());
    EXPECT_FALSE(gm->getData().nightShown);
}

TEST_F(TimeTest, TimeChangeLoadsThePicturesIntoTheFarmsWidgets) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // Empties the shared frame cache when the test is left, also when a fatal check returns early,
    // so that these made-up frames do not reach later tests.
    struct FramesGone {
        ~FramesGone() { engine::SpriteFrameCache::getInstance()->removeSpriteFrames(); }
    } framesGone;
    // Registers a frame under each picture name of both looks. They can all show the same 8 x 8
    // piece of a sheet, because the test compares names and not pixels. Empty pressed names are
    // skipped.
    for (bool isNight : {false, true})
        for (const TimeLookPicture& picture : timeLookPictures(isNight, 2))
            for (const std::string& name : {picture.normal, picture.pressed})
                if (!name.empty())
                    cache->addSpriteFrame(engine::SpriteFrame::create("sheet.png", engine::Rect(0, 0, 8, 8)), name);
    // Stored before the farm is built, and equal to the rank passed to timeLookPictures, so the
    // names asked for are the ones registered above.
    store()->setIntegerForKey(gmkey::kPigHouse, 2);
    // The day look from init, then the night look from the frame step.
    GameManager* gm = farmAt(onTheDay(10, 0, 0));
    // The day pass checks the farm as it was started. The night pass first moves the clock to
    // 22:00 and runs the one frame that switches the look.
    for (bool isNight : {false, true}) {
        SCOPED_TRACE(isNight);
        if (isNight) {
            engine::Clock::setFixed(static_cast<double>(onTheDay(22, 0, 0)));
            frames(1);
        }
        EXPECT_EQ(gm->getData().nightShown, isNight);
        for (const TimeLookPicture& picture : timeLookPictures(isNight, 2)) {
            SCOPED_TRACE(picture.node);
            engine::Node* node = farmNode(picture.node);
            ASSERT_NE(node, nullptr);
            if (picture.button) {
                // The cast fails for a plain node, so this also checks that the farm holds real
                // widgets under these names.
                auto* button = dynamic_cast<engine::ui::Button*>(node);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->getNormalTextureName(), picture.normal);
                EXPECT_EQ(button->getPressedTextureName(), picture.pressed);
            } else {
                auto* image = dynamic_cast<engine::ui::ImageView*>(node);
                ASSERT_NE(image, nullptr);
                EXPECT_EQ(image->getTextureName(), picture.normal);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Sharing and the share reward
// ---------------------------------------------------------------------------------------------

TEST_F(TimeTest, ShareHandsTheHostTheImagesFullPath) {
    const std::string dir = dataDir + "/shareart";
    std::filesystem::create_directories(dir);
    // The file needs to exist under a search path and nothing more; its content is not a real
    // picture.
    std::ofstream(dir + "/pigsnsicon_007.png") << "png";
    std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    // Put at the front so that this directory is searched before the others.
    paths.insert(paths.begin(), dir);
    engine::FileUtils::getInstance()->setSearchPaths(paths);

    ShareUtils::share(ShareUtils::TWITTER, "text", "https://example.test/pig", "pigsnsicon_007.png", BONUS_COIN);
    ShareUtils::share(ShareUtils::FACEBOOK, "other", "link", "pigsnsicon_999.png", BONUS_NONE);
    const std::vector<host::RecordedCall> shares = recorder->callsTo("share");
    ASSERT_EQ(shares.size(), 2u);
    // An int, three strings and another int: the service, the text, the link, the image path and
    // the bonus kind.
    EXPECT_EQ(shares[0].signature, "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
    EXPECT_EQ(std::get<int32_t>(shares[0].args.at(0)), 0);
    EXPECT_EQ(std::get<std::string>(shares[0].args.at(1)), "text");
    EXPECT_EQ(std::get<std::string>(shares[0].args.at(2)), "https://example.test/pig");
    // Compared as paths and not as strings, so a doubled separator makes no difference.
    EXPECT_EQ(std::filesystem::path(std::get<std::string>(shares[0].args.at(3))),
              std::filesystem::path(dir + "/pigsnsicon_007.png"));
    EXPECT_EQ(std::get<int32_t>(shares[0].args.at(4)), 0);
    // A name no search path holds goes as the file utilities give it: empty.
    EXPECT_EQ(std::get<int32_t>(shares[1].args.at(0)), 1);
    EXPECT_EQ(std::get<std::string>(shares[1].args.at(3)), "");
    EXPECT_EQ(std::get<int32_t>(shares[1].args.at(4)), 2);
}

TEST_F(TimeTest, ACompletedSharePaysItsRewardOnTheMainThread) {
    GameManager* gm = farmAt(onTheDay(10, 0, 0));
    // 25 digits, so the reward also proves that the amount is not squeezed through a 64-bit
    // integer on its way.
    gm->setRewardCoin(coin("1234567890123456789012345"));
    // The host reports from a thread of its own. Of the three results BONUS_COIN alone may pay:
    // BONUS_NONE carries no reward and 7 is not a known kind. If another one paid too, the sum
    // below would be larger than one reward.
    std::thread hostThread([] {
        native::onShareCallback(BONUS_NONE);
        native::onShareCallback(BONUS_COIN);
        native::onShareCallback(7);
    });
    // Waits until all three results have been handed over, so the zero checked next is not just a
    // matter of timing.
    hostThread.join();
    EXPECT_EQ(gm->getCoin(), 0);  // nothing before the main thread runs it
    frames(1);
    EXPECT_EQ(gm->getCoin(), coin("1234567890123456789012345"));
    EXPECT_EQ(store()->getStringForKey(gmkey::kCoin, ""), "1234567890123456789012345");
    EXPECT_FALSE(gm->isNowBoost());

    // Set to true so that the change to false can be seen after the boost share.
    store()->setBoolForKey(gmkey::kMovieBoost, true);
    native::onShareCallback(BONUS_BOOST);
    frames(1);
    EXPECT_FALSE(store()->getBoolForKey(gmkey::kMovieBoost, true));
    EXPECT_TRUE(gm->isNowBoost());
    // The reward amount is still set on the manager, but a boost share must not pay it a second
    // time.
    EXPECT_EQ(gm->getCoin(), coin("1234567890123456789012345"));
}

}  // namespace
}  // namespace rulestest
