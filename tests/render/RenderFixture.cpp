/*
 * Gives each render test a private world and takes it down again. SetUp points the global
 * director, log sink and search paths at this fixture, and the write helpers fill the folder those
 * paths name. TearDown puts the globals back in an order that matters, since the sink writes into
 * this object. The free functions build plist input and compare colours without needing a fixture.
 */
#include "RenderFixture.h"

#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/sdl/SdlGraphics.h"

namespace rendertest {

void RenderTest::SetUp() {
    engine::Director::reset();
    engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
    // mkdtemp overwrites the X characters in place, so this must be a writable array.
    char pattern[] = "/tmp/render_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = std::string(pattern) + "/";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Must be read before the next line replaces the paths, since TearDown restores from this
    // copy.
    savedSearchPaths = files->getSearchPaths();
    files->setSearchPaths({dir});
    ASSERT_TRUE(engine::SdlGraphics::init(false));
}

void RenderTest::TearDown() {
    engine::Director::reset();
    engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
    // The sink captures this, so it has to go before gtest destroys the fixture object.
    engine::setLogSink({});
    std::string command = "rm -rf '" + dir + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "cannot remove " << dir;
    }
}

void RenderTest::writePng(const std::string& name, int w, int h, const std::vector<Fill>& fills) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    for (const Fill& f : fills) {
        SDL_Rect r{f.x, f.y, f.w, f.h};
        // SDL_FillRect overwrites instead of blending, so a later fill replaces earlier pixels,
        // alpha included.
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, f.color.r, f.color.g, f.color.b, f.color.a));
    }
    ASSERT_EQ(IMG_SavePNG(s, (dir + name).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

void RenderTest::writeText(const std::string& name, const std::string& text) {
    std::ofstream out(dir + name, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good());
}

std::string RenderTest::outputPath(const std::string& name) { return std::string(RENDER_TEST_OUTPUT_DIR) + "/" + name; }

// Counts lines, not occurrences: a line holding the part twice adds one.
size_t RenderTest::countLogs(const std::string& part) const {
    size_t n = 0;
    for (const auto& line : logs) {
        if (line.find(part) != std::string::npos) ++n;
    }
    return n;
}

// The body goes in unescaped, which lets tests pass deliberately malformed content.
std::string plist(const std::string& dictBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           dictBody + "</dict></plist>\n";
}

::testing::AssertionResult colorNear(const engine::Color4B& a, const engine::Color4B& e, int tolerance) {
    // The limit is inclusive: with tolerance 8, 247 matches 255 and 246 does not.
    auto near = [&](int x, int y) { return std::abs(x - y) <= tolerance; };
    if (near(a.r, e.r) && near(a.g, e.g) && near(a.b, e.b) && near(a.a, e.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << ","
                                         << int(a.a) << ") where (" << int(e.r) << "," << int(e.g) << "," << int(e.b)
                                         << "," << int(e.a) << ") was expected";
}

}  // namespace rendertest
