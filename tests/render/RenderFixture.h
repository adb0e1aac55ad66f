#pragma once
// Shared set-up of the render suites: a fresh director, a log sink, a temporary resource
// folder as the only search path (fixtures are written there: small PNGs painted with SDL
// and plist texts), and the SDL graphics layer without video.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace rendertest {

struct Fill {
    int x, y, w, h;
    engine::Color4B color;
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a w x h PNG (transparent, then the fills in order) into the fixture folder.
    void writePng(const std::string& name, int w, int h, const std::vector<Fill>& fills);
    void writeText(const std::string& name, const std::string& text);
    // Where pictures for people to look at go (the build folder).
    static std::string outputPath(const std::string& name);

    size_t countLogs(const std::string& part) const;

    std::string dir;  // the fixture folder, ending with '/'
    std::vector<std::string> logs;
    std::vector<std::string> savedSearchPaths;
};

// A plist document around the given body of the top dictionary.
std::string plist(const std::string& dictBody);

// Channels differ by at most `tolerance`.
::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected, int tolerance = 8);

}  // namespace rendertest
