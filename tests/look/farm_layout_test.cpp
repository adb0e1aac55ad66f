// The farm layout holds every widget the game manager and the farm actors look up, of the
// type they use, and its pasture areas are shaped the way the pigs need them.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace looktest {
namespace {

constexpr double kPigFrame = 128.0;  // a pig's unscaled picture
constexpr double kFarmWidth = 640.0;
constexpr double kFarmHeight = 1136.0;

struct Found {
    const rapidjson::Value* node = nullptr;
    bool underRoot = false;  // a direct child of the farm's root, in the farm's own frame
};

class FarmLayout : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(PIGFARM_SOURCE_DIR) + "/res/layouts/MainScene.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        text_ = text.str();
        doc_.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(text_.c_str());
        ASSERT_FALSE(doc_.HasParseError())
                << rapidjson::GetParseError_En(doc_.GetParseError()) << " at " << doc_.GetErrorOffset();
        ASSERT_TRUE(doc_.HasMember("root") && doc_["root"].IsObject());
        collect(doc_["root"], 0);
    }

    void collect(const rapidjson::Value& node, int depth) {
        if (node.HasMember("name") && node["name"].IsString()) {
            Found& f = names_[node["name"].GetString()];
            ++counts_[node["name"].GetString()];
            f.node = &node;
            f.underRoot = depth == 1;
        }
        if (node.HasMember("children") && node["children"].IsArray())
            for (const rapidjson::Value& child : node["children"].GetArray()) collect(child, depth + 1);
    }

    static std::string type(const rapidjson::Value& node) {
        return node.HasMember("type") && node["type"].IsString() ? node["type"].GetString() : "";
    }
    static double number(const rapidjson::Value& node, const char* member, int index, double fallback) {
        if (!node.HasMember(member) || !node[member].IsArray() || node[member].Size() <= static_cast<unsigned>(index))
            return fallback;
        return node[member][index].GetDouble();
    }

    std::string text_;
    rapidjson::Document doc_;
    std::map<std::string, Found> names_;
    std::map<std::string, int> counts_;
};

TEST_F(FarmLayout, EveryLookedUpWidgetExistsWithItsType) {
    // The names the manager and the actors look up, and the node types that give them the
    // operations they call (pictures to change, touches to take, positions to walk to).
    const std::map<std::string, std::string> widgets = {
            {"master", "Sprite"},   {"pigstart", "Node"},           {"porkhouse", "Button"},
            {"pighouse", "Button"}, {"pighouseshade", "ImageView"}, {"track", "Button"},
            {"tap", "Panel"},       {"dog_button", "Button"},       {"bg_dog", "Sprite"},
            {"bg", "ImageView"},    {"fence", "ImageView"},         {"bg_alert", "ImageView"},
            {"cutin", "Sprite"},    {"porkhouse_before", "Node"},
    };
    for (const auto& [name, wanted] : widgets) {
        auto found = names_.find(name);
        ASSERT_NE(found, names_.end()) << "the farm layout has no \"" << name << "\"";
        EXPECT_EQ(type(*found->second.node), wanted) << name;
        EXPECT_EQ(counts_[name], 1) << name << " is not unique";
        // The actors walk to these positions directly: they share the farm's frame.
        EXPECT_TRUE(found->second.underRoot) << name << " is not a child of the farm's root";
    }
    // The manager makes the actors' layer itself.
    EXPECT_EQ(names_.count("pig"), 0u);
}

TEST_F(FarmLayout, SixPastureAreasHoldAPigAndLieInsideTheTapArea) {
    const rapidjson::Value& tap = *names_.at("tap").node;
    const double tapW = number(tap, "size", 0, 0), tapH = number(tap, "size", 1, 0);
    const double tapX = number(tap, "position", 0, 0) - tapW * number(tap, "anchor", 0, 0);
    const double tapY = number(tap, "position", 1, 0) - tapH * number(tap, "anchor", 1, 0);
    for (int area = 0; area < 6; ++area) {
        char name[16];
        std::snprintf(name, sizeof name, "area%02d", area);
        auto found = names_.find(name);
        ASSERT_NE(found, names_.end()) << "the farm layout has no \"" << name << "\"";
        const rapidjson::Value& node = *found->second.node;
        EXPECT_TRUE(found->second.underRoot) << name;
        // Centred anchors: a pig picks a point within half the area around its position.
        EXPECT_EQ(number(node, "anchor", 0, 0), 0.5) << name;
        EXPECT_EQ(number(node, "anchor", 1, 0), 0.5) << name;
        const double w = number(node, "size", 0, 0), h = number(node, "size", 1, 0);
        EXPECT_GT(w, kPigFrame * 1.5) << name << " leaves a pig no room to wander";
        EXPECT_GT(h, kPigFrame * 1.5) << name;
        // Every point a pig can pick keeps the whole pig on the farm and its centre on the
        // pasture the player taps.
        const double x = number(node, "position", 0, -1), y = number(node, "position", 1, -1);
        const double roamX = (w - kPigFrame) / 2, roamY = (h - kPigFrame) / 2;
        EXPECT_GE(x - roamX - kPigFrame / 2, 0.0) << name;
        EXPECT_LE(x + roamX + kPigFrame / 2, kFarmWidth) << name;
        EXPECT_GE(x - roamX, tapX) << name;
        EXPECT_LE(x + roamX, tapX + tapW) << name;
        EXPECT_GE(y - roamY, tapY) << name;
        EXPECT_LE(y + roamY, tapY + tapH) << name;
        EXPECT_LT(y + roamY, kFarmHeight) << name;
    }
}

TEST_F(FarmLayout, PigsComeOutAndGoInAtTheDoors) {
    // The spawn point is in front of the pig house and the entrance in front of the pork
    // house: just below each house's middle, within its width.
    const std::pair<const char*, const char*> doors[] = {{"pigstart", "pighouse"}, {"porkhouse_before", "porkhouse"}};
    for (const auto& [point, house] : doors) {
        const rapidjson::Value& p = *names_.at(point).node;
        const rapidjson::Value& h = *names_.at(house).node;
        const double w = number(h, "size", 0, 0), hh = number(h, "size", 1, 0);
        EXPECT_LT(std::abs(number(p, "position", 0, 0) - number(h, "position", 0, 0)), w / 4) << point;
        const double below = number(h, "position", 1, 0) - number(p, "position", 1, 0);
        EXPECT_GT(below, 0.0) << point;
        EXPECT_LT(below, hh / 2 + 20) << point;
    }
    // The truck waits to the right of the pork house: it faces left and drives there.
    EXPECT_GT(number(*names_.at("track").node, "position", 0, 0),
              number(*names_.at("porkhouse").node, "position", 0, 0));
}

}  // namespace
}  // namespace looktest
