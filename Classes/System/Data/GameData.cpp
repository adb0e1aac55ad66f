/*
 * Holds one process-wide set of tuning values and reads the review version from a JSON settings
 * file. The values come from constants and are set on construction and again by loadJsonData; the
 * document supplies only the review version. The two loads are independent: setFixedValues leaves
 * reviewVersion_ alone, so loadJsonData may run after loadJsonFile without losing it.
 */
#include "Classes/System/Data/GameData.h"

#include "Classes/System/Common/Common.h"
#include "engine/base/DocumentDepth.h"

#include "engine/platform/FileUtils.h"

#include <picojson.h>

#include <cctype>
#include <exception>

namespace {

const char* const kSettingsFileName = "init.json";
const char* const kReviewVersionMember = "review_version";

// A static inside a function is built on first use, so callers do not depend on the order in which
// globals are initialised.
std::unique_ptr<GameData>& instanceSlot() {
    static std::unique_ptr<GameData> instance;
    return instance;
}

std::function<void()>& adStarter() {
    static std::function<void()> starter;
    return starter;
}

void logSettingsError(const std::string& message) { GAME_LOG(std::string(kSettingsFileName) + ": " + message); }

// The default instance; GameData's constructor is protected so replacements derive from it.
class DefaultGameData : public GameData {};

}  // namespace

GameData* GameData::getInstance() {
    std::unique_ptr<GameData>& slot = instanceSlot();
    // Also true after setInstance(nullptr), which is how a null replacement brings back a default
    // instance.
    if (!slot) {
        slot = std::make_unique<DefaultGameData>();
    }
    return slot.get();
}

// The previous instance is destroyed here, so a pointer obtained earlier from getInstance must not
// be used afterwards.
void GameData::setInstance(std::unique_ptr<GameData> replacement) { instanceSlot() = std::move(replacement); }

void GameData::setAdStarter(std::function<void()> starter) { adStarter() = std::move(starter); }

GameData::GameData() {
    // The rules may read the tuning values before the splash scene's hand-over step; they
    // hold their fixed values from the start.
    setFixedValues();
}

// ---------------------------------------------------------------------------------------------
// Read operations
// ---------------------------------------------------------------------------------------------

bool GameData::getInReview() const { return inReview_; }
std::string GameData::getAdInterstitialData() const { return adInterstitialData_; }
std::string GameData::getAdMovieData() const { return adMovieData_; }
std::string GameData::getAdBannerData() const { return adBannerData_; }
double GameData::getPrice() const { return price_; }
double GameData::getGold() const { return gold_; }
double GameData::getSilver() const { return silver_; }
double GameData::getGoldBonus() const { return goldBonus_; }
std::string GameData::getChirashi() const { return chirashi_; }
std::string GameData::getSnsurl() const { return snsurl_; }
std::string GameData::getIcon() const { return icon_; }
std::string GameData::getSnsstring() const { return snsstring_; }
int GameData::getInterstitialCount() const { return interstitialCount_; }
std::string GameData::getReviewVersion() const { return reviewVersion_; }

// ---------------------------------------------------------------------------------------------
// The settings document
// ---------------------------------------------------------------------------------------------

bool GameData::loadJsonFile() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Tested first so that a missing file is logged as missing and not as a parse error.
    if (files->fullPathForFilename(kSettingsFileName).empty()) {
        logSettingsError("not found");
        return false;
    }
    return loadJsonText(files->getStringFromFile(kSettingsFileName));
}

bool GameData::loadJsonText(const std::string& text) {
    // Must come before the parse, which would otherwise meet the nesting at its full depth.
    if (!engine::jsonDepthWithin(text)) {
        logSettingsError("nested deeper than " + std::to_string(engine::kMaxDocumentDepth) + " levels");
        return false;
    }
    picojson::value root;
    std::string error;
    std::string::const_iterator end;
    try {
        end = picojson::parse(root, text.cbegin(), text.cend(), &error);
    } catch (const std::exception& thrown) {
        // The reader throws instead of reporting some faults (a number beyond a double).
        logSettingsError(std::string("does not parse: ") + thrown.what());
        return false;
    }
    if (!error.empty()) {
        logSettingsError("does not parse: " + error);
        return false;
    }
    // The parser stops at the end of the first value, so the rest is checked by hand: {} followed
    // by a line break passes, {} followed by x is refused.
    for (; end != text.cend(); ++end) {
        // The cast matters: isspace is undefined for negative values, which bytes above 127 can be
        // where char is signed.
        if (!std::isspace(static_cast<unsigned char>(*end))) {
            logSettingsError("does not parse: text after the document");
            return false;
        }
    }
    if (!root.is<picojson::object>()) {
        logSettingsError("the document is not a JSON object");
        return false;
    }
    const picojson::object& members = root.get<picojson::object>();
    const auto reviewVersion = members.find(kReviewVersionMember);
    // The member is optional: without it the load succeeds and the earlier version stays. A null
    // value counts as present and fails the string test.
    if (reviewVersion != members.end()) {
        if (!reviewVersion->second.is<std::string>()) {
            logSettingsError(std::string("\"") + kReviewVersionMember + "\" is not a string");
            return false;
        }
        // Assigned only after every check has passed, so a refused document leaves the earlier
        // version in place.
        reviewVersion_ = reviewVersion->second.get<std::string>();
    }
    return true;
}

bool GameData::loadJsonData() {
    setFixedValues();
    // Runs after the values are set, so a starter that reads them gets the fixed ones. An empty
    // function must not be called, as that would throw.
    if (adStarter()) {
        adStarter()();
    }
    return true;
}

// Does not reset reviewVersion_, the one field that comes from the document.
void GameData::setFixedValues() {
    inReview_ = false;
    adInterstitialData_.clear();
    adMovieData_.clear();
    adBannerData_.clear();
    price_ = kPrice;
    gold_ = kGold;
    silver_ = kSilver;
    goldBonus_ = kGoldBonus;
    chirashi_.clear();
    snsurl_.clear();
    icon_.clear();
    snsstring_.clear();
    interstitialCount_ = kInterstitialCount;
}
