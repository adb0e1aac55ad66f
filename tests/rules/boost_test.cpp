// Boosts and video rewards: the reward of each request code through the host's two video
// reports, the boost's length and its end, the silver boost's production, the mating show,
// the music choice and the lucky pigs; and the ad bridge: interstitial pacing, the error
// alert with retry and cancel, the push token, the banner offset and analytics calls.
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/Pigs.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Advertising/AdWebView.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/GameData.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "audio/AudioLog.h"
#include "audio/Studio.h"
#include "engine/director/Director.h"
#include "engine/loader/ActionTimeline.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/platform/Clock.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "host/NativeCallbacks.h"
#include "tests/rules/support/RulesFixture.h"

namespace rulestest {
namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

std::string music() { return AudioManager::getInstance()->getCurrentMusic(); }

// Settings with chosen chances of the lucky pigs, in percent.
class LuckySettings : public GameData {
public:
    // The tests pass only 0 and 100, so the outcome does not hang on a random draw.
    LuckySettings(double gold, double silver) : gold_(gold), silver_(silver) {}
    double getGold() const override { return gold_; }
    double getSilver() const override { return silver_; }

private:
    double gold_;
    double silver_;
};

// Drives a farm through the host's callbacks and reads the results from the manager, the store and
// the recorded host calls. Tests that loop over cases build a farm for each and drop it with
// manager.reset() and then Director::reset(). The store outlasts a farm, so a case writes the
// values it depends on before calling farm().
class BoostTest : public RulesTest {
protected:
    void TearDown() override {
        // The settings, popups, language table, layout directories and sprite frames belong to
        // process-wide objects. Left in place, they would carry over into the next test.
        GameData::setInstance(nullptr);
        GameParts::get().pigPopups.clear();
        LocalizeManager::getInstance()->initMap(savedLanguage_);
        engine::loader::LayoutLoader::clearSearchDirectories();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        RulesTest::TearDown();
        // The audio log of a test ends with it.
        audio::RuntimeOptions options = audio::defaultRuntimeOptions();
        // A test's log callback may hold a reference to mixer_, which dies with the fixture, so
        // the callback has to be dropped before that.
        options.audioLog = nullptr;
        audio::setDefaultRuntimeOptions(options);
    }

    void SetUp() override {
        RulesTest::SetUp();
        // Saved whole, because the mating test replaces the entire table and TearDown puts this
        // copy back.
        savedLanguage_ = LocalizeManager::getInstance()->getMap();
        // The shipped layouts, straight from the source tree.
        engine::loader::LayoutLoader::addSearchDirectory(
                (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "res" / "layouts").string());
    }

    // A whole rewarded video: requested, shown (the farm pauses), watched and closed.
    void watchVideo(int code) {
        // The request picks the reward and showMovie makes the video outstanding; reports without
        // the second step pay nothing. The first frame lets the pause take effect, and the last
        // one delivers both reports.
        manager->movieRequest(code);
        AdUtils::showMovie();
        frames(1);
        native::onMovieCallback();
        native::onMovieEndCallback();
        frames(1);
    }

    // The names of the analytics events sent, in order.
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        for (const auto& call : recorder->callsTo("sendEvent")) names.push_back(std::get<std::string>(call.args[0]));
        return names;
    }

    std::vector<std::string> movieEvents() const {
        std::vector<std::string> names;
        // Other events can be sent in the same frames. rfind with position 0 matches at the start
        // of the name only.
        for (const std::string& name : events())
            if (name.rfind("movie_", 0) == 0) names.push_back(name);
        return names;
    }

    // The host answers an alert by its id, sent as the sixth argument. At least one alert must
    // have been recorded, since back() on an empty list is undefined.
    int lastAlertId() const { return std::get<int32_t>(recorder->callsTo("showAlert").back().args[5]); }

    // Steps until the next frame step is the first of a second.
    void toSecondStart() {
        while (manager->getFrameCounter() != 0) frames(1);
    }

    // The mating test compares frames by name, so one small rectangle serves for each picture.
    static void addFrame(const std::string& name) {
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::create("sheet.png", engine::Rect(0, 0, 8, 8)), name);
    }

    std::map<std::string, std::string> savedLanguage_;
    // The mixer's suspends and resumes, in order, for tests that record them.
    std::vector<std::string> mixer_;
};

// ---------------------------------------------------------------------------------------------
// The reward of each request code
// ---------------------------------------------------------------------------------------------

TEST_F(BoostTest, EachRequestCodeGrantsItsRewardAndSendsItsEventOnce) {
    struct RewardCase {
        int code;
        const char* event;  // null: none
        bool resumes;       // the farm runs again after the reward
    };
    // Code 1 sends its event but leaves the farm paused, because the mating show is running. Codes
    // 6 and -1 have no reward, so they send nothing and nothing restarts the farm.
    const RewardCase cases[] = {
            {0, "movie_0", true}, {1, "movie_1", false}, {2, "movie_2", true}, {3, "movie_3", true},
            {4, "movie_4", true}, {5, "movie_5", true},  {6, nullptr, false},  {-1, nullptr, false},
    };
    for (const RewardCase& c : cases) {
        GameManager* gm = farm();
        frames(2);
        // Drops the calls made while the farm was starting, so the checks below see those of the
        // video alone.
        recorder->clear();
        watchVideo(c.code);
        EXPECT_EQ(movieEvents(), c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.code;
        for (const auto& call : recorder->callsTo("sendEvent")) EXPECT_FALSE(std::get<bool>(call.args[1]));
        EXPECT_EQ(gm->isPaused(), !c.resumes) << c.code;
        // The status goes back to 0 once both reports are in, even for a code without a reward.
        EXPECT_EQ(gm->getMovieStatus(), 0) << c.code;
        manager.reset();
        engine::Director::reset();
    }
}

TEST_F(BoostTest, CoinRewardsPayTheOfferedAmountExactly) {
    GameManager* gm = farm();
    frames(2);
    // Thirty digits are more than a 64-bit integer or a double can hold, so a detour through
    // either would change the amount.
    const Coin reward("123456789012345678901234567890");
    gm->setRewardCoin(reward);
    watchVideo(3);
    EXPECT_EQ(gm->getCoin(), reward);
    EXPECT_EQ(store()->getStringForKey(gmkey::kCoin, ""), "123456789012345678901234567890");

    // The golden pig's video opens its reward popup with the amount instead of paying it.
    watchVideo(0);
    // A second payment would have doubled the balance; the amount waits in the list of golden pig
    // rewards instead.
    EXPECT_EQ(gm->getCoin(), reward);
    EXPECT_EQ(gm->getGoldPigRewards(), std::vector<Coin>{reward});
    ASSERT_FALSE(gm->getPigOffers().empty());
    EXPECT_EQ(gm->getPigOffers().back().popup, "PopupGoldPig");
}

TEST_F(BoostTest, ABoneVideoAddsADogOnlyBelowTenDogs) {
    struct BoneCase {
        int dogsBefore;
        int dogsAfter;
        bool movieBone;
    };
    // Twelve dogs are more than any farm holds: read as ten.
    const BoneCase cases[] = {{0, 1, true}, {9, 10, true}, {10, 10, false}, {12, 10, false}};
    for (const BoneCase& c : cases) {
        // Cleared for each case: the case with nine dogs stores true, which would otherwise look
        // like a grant in the case with ten.
        store()->setBoolForKey(gmkey::kMovieBone, false);
        store()->setIntegerForKey(gmkey::kDogCount, c.dogsBefore);
        GameManager* gm = farm();
        frames(2);
        watchVideo(5);
        // With twelve stored, the count is cut to ten on loading, and the video then finds the
        // farm full: no dog and no flag.
        EXPECT_EQ(gm->getDogCount(), c.dogsAfter) << c.dogsBefore;
        EXPECT_EQ(gm->getMovieBone(), c.movieBone) << c.dogsBefore;
        manager.reset();
        engine::Director::reset();
    }
}

// ---------------------------------------------------------------------------------------------
// The boost
// ---------------------------------------------------------------------------------------------

TEST_F(BoostTest, ASecondBoostVideoDoesNotExtendTheBoost) {
    GameManager* gm = farm();
    frames(10);
    // Taken before the video. The end frame still comes out as this plus kBoostFrames, because the
    // farm's counter does not advance during the video.
    const int granted = gm->getFrameAllCounter();
    watchVideo(2);
    // The video paused the farm for its frame; the clock stood still.
    EXPECT_EQ(gm->getData().boostEndFrame, granted + kBoostFrames);
    EXPECT_TRUE(farmNode("cutin")->isVisible());
    EXPECT_TRUE(farmNode("master")->isVisible());
    EXPECT_EQ(music(), "boost");
    // The default is true, so a missing key fails as well: false must really have been stored.
    EXPECT_FALSE(store()->getBoolForKey(gmkey::kMovieBoost, true));

    frames(1000);
    watchVideo(2);
    // The second video changes nothing about the end, although its event is still sent.
    EXPECT_EQ(gm->getData().boostEndFrame, granted + kBoostFrames);
    EXPECT_EQ(movieEvents(), (std::vector<std::string>{"movie_2", "movie_2"}));

    // A pause stops the boost clock too.
    gm->stop();
    frames(500);
    gm->restart();
    // The 500 paused frames did not move the counter, so the difference leads exactly to the end
    // frame. The boost still holds on that frame and ends with the one after it.
    frames(granted + kBoostFrames - gm->getFrameAllCounter());
    EXPECT_TRUE(gm->isNowBoost());
    EXPECT_EQ(music(), "boost");
    frames(1);
    EXPECT_FALSE(gm->isNowBoost());
    EXPECT_EQ(gm->getData().boostEndFrame, 0);
    EXPECT_FALSE(farmNode("cutin")->isVisible());
    EXPECT_FALSE(farmNode("master")->isVisible());
    EXPECT_EQ(music(), "daytime");
}

TEST_F(BoostTest, BoostVideosMultiplyTheSecondsProductionAndRepeatEachRelease) {
    struct ProductionCase {
        int code;
        bool silver;
        std::map<int, int> queue;  // by kind, for production 10
        int copies;
    };
    // Production 10: the silver boost queues 30 worth (three pigs of kind 3, worth 10 each),
    // each released four times; the ordinary boost 10 worth, each released twice.
    const ProductionCase cases[] = {{4, true, {{3, 3}}, 4}, {2, false, {{3, 1}}, 2}};
    for (const ProductionCase& c : cases) {
        useTestPigs();
        GameManager* gm = farm();
        gm->setEsaNum(0, 3);
        gm->setEsaRank(0, 1);
        // The queues in the table are worked out for a production of 10, so another value has to
        // stop the test here.
        ASSERT_EQ(gm->getMps(), Coin(10));
        frames(2);
        watchVideo(c.code);
        // The default is the opposite of the expected value, so a key that was not written fails
        // in both cases.
        EXPECT_EQ(store()->getBoolForKey(gmkey::kMovieBoost, !c.silver), c.silver);
        // The queue covers one second. Starting elsewhere, the 60 frames below would mix the pigs
        // of two queues.
        toSecondStart();
        // Discards the pigs made so far, so the later call returns those of the measured second
        // only.
        takeMadeKinds();
        frames(kFramesPerSecond);
        std::map<int, int> queued;
        // The queue has empty slots marked kNoPig, which are not pigs and are left out of the
        // count.
        for (int kind : gm->getSpawnQueue())
            if (kind != kNoPig) ++queued[kind];
        EXPECT_EQ(queued, c.queue) << c.code;
        // A second releases the first 31 entries of its 60.
        std::vector<int> expected;
        for (size_t i = 0; i < 31; ++i)
            if (gm->getSpawnQueue()[i] != kNoPig) expected.insert(expected.end(), c.copies, gm->getSpawnQueue()[i]);
        // The copies of a pig come one after another in queue order: a kind 3 pig in the silver
        // boost adds 3, 3, 3, 3. Pigs queued after the 31st entry are not out yet.
        EXPECT_EQ(takeMadeKinds(), expected) << c.code;
        manager.reset();
        engine::Director::reset();
    }
}

TEST_F(BoostTest, TheMusicFollowsEnemyThenBoostThenNight) {
    struct MusicCase {
        bool enemy;
        bool boost;
        bool nightTime;
        const char* music;
    };
    // The first and third rows settle the order: an enemy wins over boost and night, and a boost
    // wins over night.
    const MusicCase cases[] = {
            {true, true, true, "enemy"},       {true, false, false, "enemy"},    {false, true, true, "boost"},
            {false, false, true, "nighttime"}, {false, false, false, "daytime"},
    };
    for (const MusicCase& c : cases) {
        // Twelve hours after kMorning falls in the night. The clock is set before the farm is
        // built, so the farm starts at that hour.
        engine::Clock::setFixed(kMorning + (c.nightTime ? 12 * 3600 : 0));
        GameManager* gm = farm();
        frames(1);
        if (c.enemy) gm->addEnemyActor(TestPig::create(0, false));
        // Starts a boost without going through a video.
        if (c.boost) gm->shareBoost();
        gm->playNowSound();
        EXPECT_EQ(music(), c.music) << c.enemy << c.boost << c.nightTime;
        manager.reset();
        engine::Director::reset();
        // The audio manager outlives the farm; without the reset, the music of one case would
        // still be current in the next.
        AudioManager::getInstance()->resetForTests();
    }
}

// ---------------------------------------------------------------------------------------------
// The mating
// ---------------------------------------------------------------------------------------------

TEST_F(BoostTest, TheMatingVideoPaysShowsTheNewKindAndThenAnnouncesIt) {
    struct MatingCase {
        bool allDiscovered;
        int kind;
        const char* word;
        bool recorded;  // the golden pig is never recorded as discovered
    };
    // With no kind discovered, the mating gives the first kind of the table. With all of them
    // discovered, it gives the golden pig and a different word picture.
    const MatingCase cases[] = {{false, kouhaiTable.kinds[0], "kouhai_word00_0.png", true},
                                {true, kGoldenPig, "kouhai_word00_1.png", false}};
    // The icon pattern passes through the language table before it is filled in.
    LocalizeManager::getInstance()->initMap({{"pigicon_%03d.png", "babyicon_%03d.png"}});
    for (const MatingCase& c : cases) {
        for (int kind : kouhaiTable.kinds)
            store()->setBoolForKey(gmkey::storedKey(gmkey::kPigHistory, kind), c.allDiscovered);
        addFrame(sret("babyicon_%03d.png", c.kind));
        addFrame(c.word);
        // The store keeps the 100 paid in the first case, so the second has to start from zero
        // again for the exact check to hold.
        store()->setStringForKey(gmkey::kCoin, "0");
        GameManager* gm = farm();
        frames(2);
        watchVideo(1);
        EXPECT_EQ(gm->getCoin(), Coin(100));
        EXPECT_EQ(gm->getKouhaiTime(), nowtime());
        EXPECT_EQ(gm->isPigHistory(c.kind), c.recorded);
        // The reward does not restart the farm; it stays paused while the show plays.
        EXPECT_TRUE(gm->isPaused());
        EXPECT_EQ(music(), "kouhai");

        engine::Node* demo = gm->getPopupLayer()->getChildByName("kouhaidemo");
        ASSERT_NE(demo, nullptr);
        // The shipped layout and its timeline load without a fault.
        for (const std::string& line : logs) EXPECT_EQ(line.find("kouhaidemo"), std::string::npos) << line;
        EXPECT_EQ(demo->getTag(), kUnclosableTag);
        EXPECT_EQ(demo->getPosition(), engine::Vec2(0, -100));
        EXPECT_EQ(demo->getOpacity(), 255);
        auto* baby = dynamic_cast<engine::ui::ImageView*>(demo->getChildByName("baby"));
        auto* word = dynamic_cast<engine::ui::ImageView*>(demo->getChildByName("kouhai_word00"));
        ASSERT_NE(baby, nullptr);
        ASSERT_NE(word, nullptr);
        // The name shows the order of the lookup: the pattern was translated from pigicon to
        // babyicon first, and the number was put in afterwards.
        EXPECT_EQ(baby->getTextureName(), sret("babyicon_%03d.png", c.kind));
        EXPECT_EQ(word->getTextureName(), c.word);

        // The back key cannot close the show.
        gm->setBackKeyReleasedRequest(true);
        frames(1);
        EXPECT_EQ(gm->getPopupLayer()->getChildByName("kouhaidemo"), demo);
        // The new pig is announced only when the show is over, so there must be no offer yet.
        EXPECT_TRUE(gm->getPigOffers().empty());

        // A second timeline made from the same layout gives the length, so the test keeps up when
        // the animation is edited.
        auto* timeline = engine::loader::LayoutLoader::createTimeline("kouhaidemo");
        ASSERT_NE(timeline, nullptr);
        ASSERT_GT(timeline->getDuration(), 0);
        // The show advances although the farm is paused. The extra frame steps past its last
        // frame, after which the node is gone and the offer is there.
        frames(timeline->getDuration() + 1);
        EXPECT_EQ(gm->getPopupLayer()->getChildByName("kouhaidemo"), nullptr);
        ASSERT_EQ(gm->getPigOffers().size(), 1u);
        EXPECT_EQ(gm->getPigOffers()[0].popup, "PopupNewPig");
        EXPECT_EQ(gm->getPigOffers()[0].kind, c.kind);
        EXPECT_TRUE(gm->getPigOffers()[0].fromMating);
        manager.reset();
        engine::Director::reset();
    }
}

TEST_F(BoostTest, ADamagedShowStillLetsTheMatingAnnounceItsPig) {
    // A damaged copy of the layout is found first.
    engine::loader::LayoutLoader::clearSearchDirectories();
    engine::loader::LayoutLoader::addSearchDirectory(dataDir);
    // The root array is left open, so parsing fails. The temporary stream closes at the end of the
    // statement, which puts the text on disk before the farm looks for it.
    std::ofstream(std::filesystem::path(dataDir) / "kouhaidemo.json") << "{ \"root\": [";
    GameManager* gm = farm();
    frames(2);
    watchVideo(1);
    EXPECT_EQ(gm->getCoin(), Coin(100));
    // The offer is already there after the frames of watchVideo: with no show to play, there is
    // nothing to wait for.
    ASSERT_EQ(gm->getPigOffers().size(), 1u);
    EXPECT_EQ(gm->getPigOffers()[0].kind, kouhaiTable.kinds[0]);
    // The fault does not stop the mating, but it has to leave a line naming the layout.
    EXPECT_TRUE(logged("kouhaidemo"));
}

// ---------------------------------------------------------------------------------------------
// The lucky pigs
// ---------------------------------------------------------------------------------------------

TEST_F(BoostTest, LuckyPigsComeOnlyAloneAndWithAVideoReady) {
    struct LuckyCase {
        const char* what;
        double gold;
        double silver;
        bool videoReady;
        bool boost;
        int alreadyOnFarm;  // -1: none
        std::vector<int> made;
    };
    // A lucky pig already on the farm blocks both kinds, even at a chance of 100. A boost blocks
    // the silver pig but not the golden one, and without a ready video neither comes.
    const LuckyCase cases[] = {
            {"golden", 100, 0, true, false, -1, {kGoldenPig}},
            {"golden then no silver beside it", 100, 100, true, false, -1, {kGoldenPig}},
            {"silver", 0, 100, true, false, -1, {kSilverPig}},
            {"no video", 100, 100, false, false, -1, {}},
            {"no silver in a boost", 0, 100, true, true, -1, {}},
            {"golden in a boost", 100, 0, true, true, -1, {kGoldenPig}},
            {"a silver pig is there", 100, 100, true, false, kSilverPig, {}},
            {"a golden pig is there", 100, 100, true, false, kGoldenPig, {}},
            {"never", 0, 0, true, false, -1, {}},
    };
    for (const LuckyCase& c : cases) {
        // Installed before the farm is built. Each case replaces the settings of the one before,
        // and TearDown removes the last.
        GameData::setInstance(std::make_unique<LuckySettings>(c.gold, c.silver));
        recorder->answer("isMovie", c.videoReady);
        useTestPigs();
        GameManager* gm = farm();
        if (c.alreadyOnFarm >= 0) gm->addPigActor(TestPig::create(c.alreadyOnFarm, false));
        if (c.boost) gm->shareBoost();
        // Two seconds of play at 60 frames each. With a chance of 100, a single expected pig also
        // shows that no second one follows it.
        frames(120);
        std::vector<int> lucky;
        // Ordinary pigs may be made in the same time; only the two lucky kinds are compared.
        for (int kind : takeMadeKinds())
            if (kind == kGoldenPig || kind == kSilverPig) lucky.push_back(kind);
        EXPECT_EQ(lucky, c.made) << c.what;
        manager.reset();
        engine::Director::reset();
    }
}

// ---------------------------------------------------------------------------------------------
// The ad bridge
// ---------------------------------------------------------------------------------------------

TEST_F(BoostTest, InterstitialsComeAtMostOncePer1800FramesUnlessForced) {
    GameManager* gm = farm();
    auto shown = [this] { return recorder->count("showInterstitial"); };
    // An interstitial only requests the stop. One frame lets it take effect, and the restart then
    // sets the farm going again.
    auto resume = [&] {
        frames(1);
        gm->restart();
    };
    // The gap has to be exceeded, not just reached: at 1800 frames the call is refused, and one
    // frame later it goes through.
    frames(AdUtils::kInterstitialGapFrames);
    AdUtils::showInterstitial(false);  // not past the first 1800 frames yet
    EXPECT_EQ(shown(), 0u);
    frames(1);
    AdUtils::showInterstitial(false);
    EXPECT_EQ(shown(), 1u);
    const int mark = gm->getFrameAllCounter();
    EXPECT_EQ(gm->getInsteCount(), mark);
    EXPECT_TRUE(gm->isStopRequested());
    EXPECT_EQ(std::get<int32_t>(recorder->callsTo("showInterstitial")[0].args[0]), 0);
    resume();

    frames(1000);
    AdUtils::showInterstitial(false);
    EXPECT_EQ(shown(), 1u);
    AdUtils::showInterstitial(true);
    EXPECT_EQ(shown(), 2u);
    // A forced interstitial ignores the gap and leaves the mark alone, so the next unforced one is
    // still measured from the first.
    EXPECT_EQ(gm->getInsteCount(), mark);
    resume();

    frames(mark + AdUtils::kInterstitialGapFrames - gm->getFrameAllCounter());
    AdUtils::showInterstitial(false);
    EXPECT_EQ(shown(), 2u);
    frames(1);
    AdUtils::showInterstitial(false);
    EXPECT_EQ(shown(), 3u);
    // The stored inste_count is the number shown, the forced one included. getInsteCount, despite
    // its name, returns the frame of the mark.
    EXPECT_EQ(store()->getIntegerForKey("inste_count", 0), 3);
}

TEST_F(BoostTest, AVibrationOrAReviewRequestHoldsBackTheNextInterstitial) {
    struct MarkCase {
        const char* method;
        bool vibe;
        bool marks;
    };
    // With vibration off, feedBack calls nothing and sets no mark. The review request does both
    // even with that setting off.
    const MarkCase cases[] = {{"feedBack", true, true}, {"feedBack", false, false}, {"reqReview", false, true}};
    for (const MarkCase& c : cases) {
        store()->setBoolForKey("vibe", c.vibe);
        GameManager* gm = farm();
        // Three gaps are 5400 frames, so an interstitial is long due and only a fresh mark can
        // hold it back.
        frames(3 * AdUtils::kInterstitialGapFrames);
        recorder->clear();
        if (std::string(c.method) == "feedBack")
            AdUtils::feedBack();
        else
            AdUtils::reqReview();
        EXPECT_EQ(recorder->count(c.method), c.marks ? 1u : 0u) << c.method << c.vibe;
        EXPECT_EQ(gm->getInsteCount(), c.marks ? gm->getFrameAllCounter() : 0) << c.method;
        frames(10);
        AdUtils::showInterstitial(false);
        // Ten frames after a mark the interstitial is refused; where no mark was set, it is shown.
        EXPECT_EQ(recorder->count("showInterstitial"), c.marks ? 0u : 1u) << c.method << c.vibe;
        manager.reset();
        engine::Director::reset();
    }
}

TEST_F(BoostTest, RepeatedOrUnaskedVideoReportsGrantNothing) {
    GameManager* gm = farm();
    frames(2);
    // Reports with no video asked for.
    gm->movieRequest(5);
    // The request alone only picks the reward. Without showMovie no video is outstanding, so both
    // reports are refused and logged.
    native::onMovieCallback();
    native::onMovieEndCallback();
    frames(1);
    EXPECT_EQ(gm->getDogCount(), 0);
    EXPECT_TRUE(logged("not outstanding"));

    watchVideo(5);
    EXPECT_EQ(gm->getDogCount(), 1);
    // The host repeats both reports.
    native::onMovieCallback();
    native::onMovieEndCallback();
    frames(1);
    EXPECT_EQ(gm->getDogCount(), 1);
    // Three pairs of reports came in, but one video was really watched: one event, and a count of
    // one.
    EXPECT_EQ(movieEvents(), std::vector<std::string>{"movie_5"});
    EXPECT_EQ(store()->getIntegerForKey("movie_count", 0), 1);
}

TEST_F(BoostTest, AVideoClosedBeforeItsRewardEndsWhenTheHostResumesTheFarm) {
    // The log callback stays in the default options until TearDown, after this function has
    // returned, so it writes to a member and not to a local list.
    std::vector<std::string>& mixer = mixer_;
    audio::RuntimeOptions options = audio::defaultRuntimeOptions();
    options.backend = audio::Backend::Null;
    options.audioLog = [&mixer](const audio::AudioLogEntry& entry) {
        if (entry.kind == audio::AudioLogEntry::Kind::MixerSuspended) mixer.push_back("suspend");
        if (entry.kind == audio::AudioLogEntry::Kind::MixerResumed) mixer.push_back("resume");
    };
    audio::setDefaultRuntimeOptions(options);
    // Comes after the options are set, so that the audio starts with the null backend and the log
    // callback.
    AudioManager::getInstance()->init();

    GameManager* gm = farm();
    frames(2);
    gm->movieRequest(5);
    AdUtils::showMovie();
    frames(1);
    native::onMovieEndCallback();
    frames(1);
    // Closed without the reward: nothing yet, the farm waits for the host.
    EXPECT_TRUE(gm->isPaused());
    // The status stays 1 and the sound stays suspended until the host's restart callback closes
    // the video.
    EXPECT_EQ(gm->getMovieStatus(), 1);
    EXPECT_EQ(mixer, std::vector<std::string>{"suspend"});

    native::onRestartCallback();
    frames(1);
    EXPECT_FALSE(gm->isPaused());
    EXPECT_EQ(gm->getMovieStatus(), 0);
    EXPECT_EQ(mixer, (std::vector<std::string>{"suspend", "resume"}));
    EXPECT_EQ(gm->getDogCount(), 0);

    // A watched report that comes after all still pays, once.
    native::onMovieCallback();
    // The restart ended the video but kept the claim to its reward, so the first late report adds
    // a dog. That uses up the claim, and the next report adds none.
    frames(1);
    EXPECT_EQ(gm->getDogCount(), 1);
    native::onMovieCallback();
    frames(1);
    EXPECT_EQ(gm->getDogCount(), 1);

    // After an interstitial the same callback only resumes the farm.
    mixer.clear();
    AdUtils::showInterstitial(true);
    frames(1);
    ASSERT_TRUE(gm->isPaused());
    native::onRestartCallback();
    frames(1);
    EXPECT_FALSE(gm->isPaused());
    // The list was cleared before the interstitial was shown, so an empty one means it neither
    // suspended nor resumed the mixer.
    EXPECT_TRUE(mixer.empty());
}

TEST_F(BoostTest, AVideoErrorOffersRetryAndCancel) {
    GameManager* gm = farm();
    frames(2);
    gm->movieRequest(5);
    AdUtils::showMovie();
    frames(1);
    ASSERT_TRUE(gm->isPaused());
    native::onMovieErrorCallback();
    frames(1);
    ASSERT_EQ(recorder->count("showAlert"), 1u);
    const host::Args alert = recorder->callsTo("showAlert").back().args;
    EXPECT_EQ(std::get<std::string>(alert[0]), "広告エラー");
    EXPECT_EQ(std::get<std::string>(alert[1]), "動画広告の取得に失敗しました。リトライしますか？");
    // The texts come in the opposite order to the button numbers: argument 3 belongs to button 0
    // and argument 2 to button 1.
    EXPECT_EQ(std::get<std::string>(alert[3]), "キャンセル");  // button 0
    EXPECT_EQ(std::get<std::string>(alert[2]), "リトライ");    // button 1

    // Retry with no video ready: the same alert again, nothing shown.
    native::onClickCallback(1, lastAlertId());
    frames(1);
    // A retry puts up a new alert, so lastAlertId() has to be read again for the next click.
    EXPECT_EQ(recorder->count("showAlert"), 2u);
    EXPECT_EQ(recorder->count("showMovie"), 1u);

    // Retry with a video ready: shown again with the flags kept, so its reports pay.
    recorder->answer("isMovie", true);
    native::onClickCallback(1, lastAlertId());
    frames(1);
    EXPECT_EQ(recorder->count("showMovie"), 2u);
    // The end report comes before the watched one here, the reverse of watchVideo, and the reward
    // is still paid.
    native::onMovieEndCallback();
    native::onMovieCallback();
    frames(1);
    EXPECT_EQ(gm->getDogCount(), 1);
    EXPECT_FALSE(gm->isPaused());

    // Cancel: the farm resumes, no reward, and late reports pay nothing.
    AdUtils::showMovie();
    // No new movieRequest is needed to reach the error again, since showing the video is enough to
    // make it outstanding.
    frames(1);
    native::onMovieErrorCallback();
    frames(1);
    native::onClickCallback(0, lastAlertId());
    frames(1);
    EXPECT_FALSE(gm->isPaused());
    EXPECT_EQ(gm->getMovieStatus(), 0);
    // Cancelling clears both flags, the one for the reward and the one for the close, and that is
    // why the two late reports below find nothing to settle.
    EXPECT_FALSE(AdUtils::isMovieRequestPending());
    EXPECT_FALSE(AdUtils::isMovieClosePending());
    native::onMovieCallback();
    native::onMovieEndCallback();
    frames(1);
    EXPECT_EQ(gm->getDogCount(), 1);
}

TEST_F(BoostTest, TheBannerSitsAtItsOffsetAndLeavesWithItsNode) {
    struct OffsetCase {
        float height;
        int offset;
    };
    // (int)((h - 1136) * 0.5) + 100, truncated toward zero.
    const OffsetCase cases[] = {{1136, 100}, {1336, 200}, {1137, 100}, {1000, 32}, {853, -41}};
    // For 853 the half difference is -141.5, cut to -141, which gives -41; rounding down would
    // give -42. For 1137 the half is cut to 0, so the offset stays 100.
    for (const OffsetCase& c : cases) EXPECT_EQ(AdWebView::bannerOffset(c.height), c.offset) << c.height;

    farm();
    AdWebView* banner = AdWebView::create();
    ASSERT_NE(banner, nullptr);
    // The banner is not added to a scene, so this reference keeps it alive until release() below.
    // After that the pointer must not be used.
    banner->retain();
    ASSERT_EQ(recorder->count("ironBanner"), 1u);
    EXPECT_EQ(std::get<int32_t>(recorder->callsTo("ironBanner")[0].args[0]), 100);
    EXPECT_EQ(recorder->count("destroyBanner"), 0u);
    banner->release();
    frames(1);
    EXPECT_EQ(recorder->count("destroyBanner"), 1u);
}

TEST_F(BoostTest, ThePushTokenIsStoredOnceTheDatabaseExists) {
    farm();
    engine::UserDefault::getInstance()->setBoolForKey("createDB", false);
    native::onTokenCallback("first");
    frames(1);
    // A token that arrives before the database exists is dropped, not kept for later.
    EXPECT_EQ(store()->getStringForKey("fcm", ""), "");

    engine::UserDefault::getInstance()->setBoolForKey("createDB", true);
    // The host reports from its own thread. Joining it before the frame means both tokens are
    // already waiting; they are handled in order, so the last one stays.
    std::thread host([] {
        native::onTokenCallback("second");
        native::onTokenCallback("third");
    });
    host.join();
    frames(1);
    EXPECT_EQ(store()->getStringForKey("fcm", ""), "third");
    // Put back so that the flag is not left set for a later test.
    engine::UserDefault::getInstance()->setBoolForKey("createDB", false);
}

TEST_F(BoostTest, AnalyticsCallsCarryTheirNamesAndValues) {
    AdUtils::initAd();
    AdUtils::sendEventLevel(3, 0);
    AdUtils::setUserProperty("day_count", "12");
    const auto calls = recorder->calls();
    // Four calls from three functions, because initAd also sends the "start" event. The count is
    // fatal, since the lines below index the list.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "initAd");
    EXPECT_EQ(calls[1].name, "sendEvent");
    EXPECT_EQ(std::get<std::string>(calls[1].args[0]), "start");
    EXPECT_FALSE(std::get<bool>(calls[1].args[1]));
    EXPECT_EQ(calls[2].name, "sendEventLevel");
    // The JNI signature of a method that takes two ints and a string and returns nothing; the
    // arguments below have to match it in order.
    EXPECT_EQ(calls[2].signature, "(IILjava/lang/String;)V");
    EXPECT_EQ(std::get<int32_t>(calls[2].args[0]), 3);
    EXPECT_EQ(std::get<int32_t>(calls[2].args[1]), 0);
    // The text is built from the first number: 3 becomes "reset_3".
    EXPECT_EQ(std::get<std::string>(calls[2].args[2]), "reset_3");
    EXPECT_EQ(calls[3].name, "setUserProperty");
    EXPECT_EQ(std::get<std::string>(calls[3].args[1]), "12");
}

}  // namespace
}  // namespace rulestest
