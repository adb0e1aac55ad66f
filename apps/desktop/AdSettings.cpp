/*
 * Turns the "ads" object of a JSON settings text into AdSettings, checking type and range of the
 * members it knows. The file loader only reads the text and passes it to the parser, which does
 * all the checking. Members that are absent keep the value the caller passed in, and unknown ones
 * are ignored.
 */
#include "apps/desktop/AdSettings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace desktop {

namespace {

constexpr double kMaxSeconds = 600.0;
constexpr int kMaxFailEvery = 1000000;

}  // namespace

bool loadAdSettings(const std::string& path, AdSettings& settings, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the settings \"" + path + "\"";
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseAdSettings(text, path, settings, error);
}

bool parseAdSettings(const std::string& text, const std::string& source, AdSettings& settings, std::string& error) {
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so deeply nested input does not use up the
    // call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // FindMember may only be called on an object, so this test has to come before the lookup.
    if (doc.HasParseError() || !doc.IsObject()) {
        error = "the settings \"" + source + "\" are no JSON object";
        return false;
    }
    auto ads = doc.FindMember("ads");
    if (ads == doc.MemberEnd()) return true;
    if (!ads->value.IsObject()) {
        error = "\"ads\" in \"" + source + "\" is no object";
        return false;
    }
    // Values go into a copy that replaces the caller's settings only after every member has
    // passed; an error halfway changes nothing.
    AdSettings read = settings;
    const rapidjson::Value& value = ads->value;
    // This helper and the two after it return true for an absent key, leaving its value alone, and
    // false only after filling in the error.
    auto flag = [&](const char* key, bool& out) {
        auto it = value.FindMember(key);
        if (it == value.MemberEnd()) return true;
        if (!it->value.IsBool()) {
            error = std::string("\"ads\".\"") + key + "\" in \"" + source + "\" must be true or false";
            return false;
        }
        out = it->value.GetBool();
        return true;
    };
    auto seconds = [&](const char* key, int& frames) {
        auto it = value.FindMember(key);
        if (it == value.MemberEnd()) return true;
        if (!it->value.IsNumber() || !(it->value.GetDouble() > 0.0) || it->value.GetDouble() > kMaxSeconds) {
            error = std::string("\"ads\".\"") + key + "\" in \"" + source + "\" must be seconds above 0, at most 600";
            return false;
        }
        // Converted at 60 frames a second and rounded: 2.5 becomes 150 and the limit of 600
        // becomes 36000. A tiny value such as 0.005 would round to 0 and is raised to 1 frame.
        frames = std::max(1, static_cast<int>(std::lround(it->value.GetDouble() * 60.0)));
        return true;
    };
    auto every = [&](const char* key, int& out) {
        auto it = value.FindMember(key);
        if (it == value.MemberEnd()) return true;
        // IsInt goes by how the number is written, so 2.0 is refused while 2 is accepted. The
        // range runs from 0 to kMaxFailEvery, both included.
        if (!it->value.IsInt() || it->value.GetInt() < 0 || it->value.GetInt() > kMaxFailEvery) {
            error = std::string("\"ads\".\"") + key + "\" in \"" + source + "\" must be a whole number from 0";
            return false;
        }
        out = it->value.GetInt();
        return true;
    };
    // Stops at the first member that fails, so the error describes that one alone.
    if (!flag("movie_ready", read.movieReady) || !flag("interstitial_ready", read.interstitialReady) ||
        !seconds("movie_seconds", read.movieFrames) || !seconds("interstitial_seconds", read.interstitialFrames) ||
        !every("movie_fail_every", read.movieFailEvery) ||
        !every("interstitial_fail_every", read.interstitialFailEvery) || !flag("skip_button", read.skipButton))
        return false;
    settings = read;
    return true;
}

}  // namespace desktop
