// libFuzzer target: any text as a layout file of the engine's UI editor, built into a node
// tree and into its action timeline. The builders walk the tree recursively: nesting past
// the limit must be refused before they start.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/loader/LayoutLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::loader::LayoutLoader::createNodeFromString(text, "fuzz");
    engine::loader::LayoutLoader::createTimelineFromString(text, "fuzz");
    // What was built is autoreleased: gone before the next input, as after a frame.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
