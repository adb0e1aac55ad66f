/*
 * Turns the settings text into the window's drawing mode. The file loader reads the raw bytes and
 * passes them on with the path as the log name, so both entry points share one set of rules.
 */
#include "apps/desktop/RendererSetting.h"

#include <rapidjson/document.h>

#include <fstream>
#include <iterator>

#include "engine/base/Log.h"

namespace desktop {

bool parseRendererSetting(const std::string& text, const std::string& source, engine::WindowDrawing& drawing) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // A document that is no JSON object is reported by the readers of the other members.
    if (doc.HasParseError() || !doc.IsObject()) return true;
    auto member = doc.FindMember("renderer");
    if (member == doc.MemberEnd()) return true;
    // The word is parsed into a copy, so the caller's mode changes only after the member has been
    // accepted, whatever the parser wrote before refusing.
    engine::WindowDrawing read = drawing;
    if (!member->value.IsString() || !engine::parseWindowDrawing(member->value.GetString(), read)) {
        engine::log(
                "Settings: \"renderer\" in \"%s\" must be \"auto\", \"software\" or \"accelerated\"; the window "
                "draws as before",
                source.c_str());
        return false;
    }
    drawing = read;
    return true;
}

bool loadRendererSetting(const std::string& path, engine::WindowDrawing& drawing) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseRendererSetting(text, path, drawing);
}

}  // namespace desktop
