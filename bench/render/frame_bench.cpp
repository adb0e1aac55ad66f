// Drawing one frame of a full farm offscreen: the 640x1136 background, 300 pigs from a
// sprite sheet (128x128 frames at the pigs' scales 0.6 to 1.0, a third of them flipped, all
// walking so their frames change), and a handful of labels, through the SDL software
// renderer into a picture of the design size. The target is under 4 ms per frame.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/sdl/OffscreenTarget.h"
#include "engine/render/sdl/SdlGraphics.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sheets/SpriteSheet.h"

namespace {

using namespace engine;

// The ellipse in writeFixtures and the {128,128} sizes in its plist text are written out for this
// value, so they have to change with it.
constexpr int kFrame = 128;
// drawFarm wraps its frame numbers with a literal 8, which must stay equal to this count or it
// asks for names the sheet lacks or leaves frames unused.
constexpr int kFramesPerSheet = 8;

// A folder with a background and a pig sheet: eight 128x128 frames, each a round body
// (about two thirds of the frame) with transparent corners, like the painted pigs.
std::string writeFixtures() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/render_bench_XXXXXX";
    std::string dir = std::string(mkdtemp(pattern)) + "/";
    SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(bg, nullptr, SDL_MapRGBA(bg->format, 120, 200, 90, 255));
    IMG_SavePNG(bg, (dir + "bg.png").c_str());
    SDL_FreeSurface(bg);

    // Two transparent columns follow each frame: the sheet is 8 * 130 = 1040 pixels wide and frame
    // f starts at x = f * 130.
    const int width = kFramesPerSheet * (kFrame + 2);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, kFrame, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, 0);
    std::string frames;
    for (int f = 0; f < kFramesPerSheet; ++f) {
        int x0 = f * (kFrame + 2);
        for (int y = 0; y < kFrame; ++y) {
            // The pitch counts bytes and may include padding, so the row is found on a byte
            // pointer before the cast to 32-bit pixels.
            auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(sheet->pixels) + y * sheet->pitch);
            for (int x = 0; x < kFrame; ++x) {
                // An ellipse centred on (64, 70) with radii 58 and 48; d is the squared distance
                // scaled to 1 at its edge. It spans x 6 to 122 and y 22 to 118, inside the frame.
                float dx = (x - 64.0f) / 58.0f, dy = (y - 70.0f) / 48.0f;
                float d = dx * dx + dy * dy;
                if (d < 1.0f) {
                    // The rim fades out: alpha falls from 255 at d = 0.9 to 0 at d = 1, for
                    // example about 127 at 0.95.
                    Uint8 a = d > 0.9f ? static_cast<Uint8>((1.0f - d) * 2550) : 255;
                    row[x0 + x] = SDL_MapRGBA(sheet->format, 250, 180 - f * 8, 190, a);
                }
            }
        }
        char name[32];
        std::snprintf(name, sizeof name, "pig_000_%02d.png", f);
        frames += std::string("<key>") + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x0) +
                  ",0},{128,128}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                  "<key>sourceSize</key><string>{128,128}</string></dict>";
    }
    IMG_SavePNG(sheet, (dir + "pig000.png").c_str());
    SDL_FreeSurface(sheet);
    std::string plist = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
                        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                        "<key>textureFileName</key><string>pig000.png</string></dict></dict></plist>";
    FILE* f = std::fopen((dir + "pig000.plist").c_str(), "wb");
    std::fwrite(plist.data(), 1, plist.size(), f);
    std::fclose(f);
    return dir;
}

// The benchmark library may call this several times while it settles the iteration count, so each
// call builds its own folder and scene and takes them down again.
void drawFarm(benchmark::State& state, int pixelWidth, int pixelHeight) {
    SdlGraphics::init(false);
    std::string dir = writeFixtures();
    // The plist and the background are named without a folder below, so the search path has to be
    // set before either is loaded.
    FileUtils::getInstance()->setSearchPaths({dir});
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(640, 0, ResolutionPolicy::FIXED_WIDTH);
    director->setFrameSize(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    SpriteSheetLoader::addSpriteFramesWithFile("pig000.plist");
    {
        OffscreenTarget target(pixelWidth, pixelHeight);
        director->setRenderer(&target.getRenderer());
        Scene* scene = Scene::create();
        Sprite* bg = Sprite::create("bg.png");
        bg->setAnchorPoint(Vec2(0, 0));
        scene->addChild(bg);
        Node* pigs = Node::create();
        scene->addChild(pigs);
        // The fixed seed gives runs of one build, at both picture sizes, the same farm.
        std::mt19937 random(7);
        std::vector<Sprite*> pigSprites;
        for (int i = 0; i < 300; ++i) {
            Sprite* pig = Sprite::createWithSpriteFrameName("pig_000_00.png");
            pig->setPosition(static_cast<float>(random() % 640), static_cast<float>(100 + random() % 900));
            pig->setScale(0.6f + 0.4f * static_cast<float>(random() % 100) / 100.0f);
            pig->setFlippedX(i % 3 == 0);
            // A smaller y gives a higher order, so pigs further down overlap those behind them: y
            // = 100 gives 1036, y = 999 gives 137.
            pigs->addChild(pig, static_cast<int>(1136 - pig->getPositionY()));
            pigSprites.push_back(pig);
        }
        for (int i = 0; i < 6; ++i) {
            Label* label = Label::createWithTTF("12万3456円", "res/fonts/keifont.ttf", 28);
            label->enableOutline(Color4B::BLACK, 3);
            label->setPosition(320, 1000.0f - i * 40.0f);
            scene->addChild(label, 2000);
        }
        director->runWithScene(scene);
        // One frame runs before the loop, keeping first-frame work out of the timing.
        director->mainLoop();
        unsigned int frame = 0;
        for (auto _ : state) {
            ++frame;
            for (size_t i = 0; i < pigSprites.size(); ++i) {
                char name[32];
                // Each pig moves on one picture every 8 passes, and i shifts its phase: at frame
                // 17, pig 3 shows (2 + 3) % 8 = 5, pig_000_05.png. The name lookups are timed
                // along with the drawing.
                std::snprintf(name, sizeof name, "pig_000_%02u.png", static_cast<unsigned>((frame / 8 + i) % 8));
                pigSprites[i]->setSpriteFrame(name);
            }
            director->mainLoop();
        }
        state.counters["sprites"] = static_cast<double>(target.getRenderer().getLastFrameStats().sprites);
        target.savePng(std::string(RENDER_BENCH_OUTPUT_DIR) + "/render_bench_farm_" + std::to_string(pixelWidth) +
                       ".png");
        // The director was given a pointer to the target's renderer, so it lets go of it before
        // the target is destroyed at the end of this block.
        director->setRenderer(nullptr);
        Director::reset();
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

void BM_DrawFarm300Pigs640x1136(benchmark::State& state) { drawFarm(state, 640, 1136); }
BENCHMARK(BM_DrawFarm300Pigs640x1136)->Unit(benchmark::kMillisecond);

// Nearly the same shape as 640x1136 (900 * 640 / 507 is about 1136) at about 0.79 of the scale, so
// the two results compare the cost of pixels for the same scene.
void BM_DrawFarm300Pigs507x900(benchmark::State& state) { drawFarm(state, 507, 900); }
BENCHMARK(BM_DrawFarm300Pigs507x900)->Unit(benchmark::kMillisecond);

}  // namespace
