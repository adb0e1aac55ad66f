/*
 * Collects the running game's values into an indented JSON text in memory, then writes that text
 * to a file. The game manager decides the shape: without one the object holds nothing but the
 * scene name. Values are read at the moment of the call and nothing is kept between calls.
 */
#include "apps/desktop/StateJson.h"

#include <fstream>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Popup/PopupBase.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/WidgetPath.h"

namespace desktop {

std::string stateJson() {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    GameManager* manager = GameManager::getInstance();
    w.StartObject();
    w.Key("scene");
    w.String(manager ? "main" : "splash");
    if (manager) {
        const GameManagerData& data = manager->getData();
        // Amounts go out as strings, so a JSON reader that holds numbers as doubles cannot round
        // them.
        auto text = [&](const char* key, const std::string& value) {
            w.Key(key);
            w.String(value.c_str());
        };
        auto integer = [&](const char* key, int64_t value) {
            w.Key(key);
            w.Int64(value);
        };
        text("coin", coinToString(manager->getCoin()));
        text("stock", coinToString(manager->getStockCoin()));
        text("mps", coinToString(manager->getMps()));
        integer("pigs", manager->getPigsNum());
        integer("enemies", static_cast<int64_t>(manager->getEnemies().size()));
        integer("enemy_count", manager->getEnemyCount());
        integer("tutorial", manager->getTutorial());
        integer("frame_all", manager->getFrameAllCounter());
        w.Key("paused");
        w.Bool(manager->isPaused());
        w.Key("boost");
        w.Bool(manager->isNowBoost());
        w.Key("pig_history");
        w.StartArray();
        // The position in the array is the kind's index, so unset kinds are written as false
        // rather than left out.
        for (int kind = 0; kind < kPigKindCount; ++kind) w.Bool(data.pigHistory[kind]);
        w.EndArray();
        w.Key("esa_num");
        w.StartArray();
        for (int esa = 0; esa < kEsaCount; ++esa) w.Int(manager->getEsaNum(esa));
        w.EndArray();
        w.Key("esa_rank");
        w.StartArray();
        for (int esa = 0; esa < kEsaCount; ++esa) w.Int(manager->getEsaRank(esa));
        w.EndArray();
        integer("pig_house", manager->getPigHouseRank());
        integer("dog_house", manager->getDogHouseRank());
        integer("dogs", manager->getDogCount());
        integer("around", manager->getAround());
        w.Key("popups");
        w.StartArray();
        // Without a popup layer the array is still opened and closed, so the member is present but
        // empty.
        if (engine::Node* layer = manager->getPopupLayer())
            for (engine::Node* popup : layer->getChildren()) w.String(popupClassName(popup).c_str());
        w.EndArray();
        w.Key("texts");
        w.StartArray();
        // Asks for an existing director only, so that writing the state does not create one.
        if (engine::Director* director = engine::Director::getInstanceIfExists())
            for (const engine::ui::ShownText& shown : engine::ui::shownTexts(director->getRunningScene()))
                w.String(shown.text.c_str());
        w.EndArray();
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

bool writeStateJson(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << stateJson();
    // One test covers both a file that did not open, where the write above was skipped, and a
    // write that failed.
    if (!out) {
        engine::log("pigfarm: cannot write the state to \"%s\"", path.c_str());
        return false;
    }
    return true;
}

}  // namespace desktop
