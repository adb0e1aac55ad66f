// libFuzzer target: any text as a plist, read as the sprite-sheet and particle readers read
// one. Deep nesting, broken XML and wrong types must be refused, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/sheets/ParticleConfig.h"
#include "engine/sheets/Plist.h"
#include "engine/sheets/SpriteSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::PlistValue root;
    std::string error;
    if (!engine::parsePlist(text, root, error)) return 0;
    engine::SheetDescription sheet;
    engine::readSpriteSheet(root, sheet, error);
    engine::ParticleConfig particles;
    engine::readParticleConfig(root, particles, error);
    return 0;
}
