// The window's redraw filter: a frame reaches the renderer only when some command, the
// frame's size or the particles differ from the last frame drawn, when the picture was lost,
// and never while the window is hidden. And the choice of who draws a window's picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleBatch.h"
#include "engine/render/sdl/RedrawFilter.h"
#include "engine/render/sdl/WindowDrawing.h"

namespace {

using namespace engine;

// The design size stays fixed, so two infos from here differ only in the window's size and the
// frame number.
FrameInfo frameOf(float width, float height, unsigned int number) {
    FrameInfo info;
    info.designSize = Size(640, 1136);
    info.frameSize = Size(width, height);
    info.frameNumber = number;
    return info;
}

// A farm-like frame: a background, a pig from a sheet, a label.
std::vector<DrawCommand> baseFrame() {
    DrawCommand background;
    background.texture = "bg.png";
    background.contentSize = Size(640, 1136);
    background.textureRect = Rect(0, 0, 640, 1136);
    DrawCommand pig;
    pig.texture = "pig000.png";
    pig.frameName = "pig_000_00.png";
    pig.transform = AffineTransform::translation(100, 200);
    pig.contentSize = Size(128, 128);
    pig.textureRect = Rect(0, 0, 128, 128);
    DrawCommand label;
    label.kind = DrawCommand::Kind::Label;
    label.text = "12万3456円";
    label.fontFile = "res/fonts/keifont.ttf";
    label.fontSize = 28;
    // The tests change commands by their place in this list: 0 is the background, 1 the pig, 2 the
    // label. A new command belongs at the end, or those indices shift.
    return {background, pig, label};
}

// Puts the filter in front of a renderer that only counts, so a rise in the target's count means
// the filter let a frame through. GoogleTest builds a new fixture for each test, so counts and
// frame number start at 0.
class RedrawFilterTest : public ::testing::Test {
protected:
    // Plays one whole frame through the filter. The frame number rises with every call, so a
    // repeated picture that is held back also shows that the number alone does not count as a
    // change.
    void draw(const std::vector<DrawCommand>& commands, float width = 507, float height = 900) {
        filter.beginFrame(frameOf(width, height, frame++));
        for (const DrawCommand& c : commands) filter.submit(c);
        filter.endFrame();
    }
    // Must stay declared before the filter, which is built from it: members are built in the order
    // they are declared.
    NullRenderer target;
    RedrawFilter filter{target};
    unsigned int frame = 0;
};

TEST_F(RedrawFilterTest, OnlyFramesThatDifferReachTheRenderer) {
    // Each entry makes one change to a fresh base frame. Adding or removing a pig alters the
    // number of commands, while the swap keeps the same commands and alters only their places.
    const std::vector<std::pair<const char*, std::function<void(std::vector<DrawCommand>&)>>> changes = {
            {"a pig moves", [](auto& f) { f[1].transform.tx += 0.5f; }},
            {"a pig walks (its frame)", [](auto& f) { f[1].frameName = "pig_000_01.png"; }},
            {"a pig turns round", [](auto& f) { f[1].flippedX = true; }},
            {"a pig fades", [](auto& f) { f[1].opacity = 254; }},
            {"a pig is tinted", [](auto& f) { f[1].color = Color3B(0, 0, 0); }},
            {"the counter rolls", [](auto& f) { f[2].text = "12万3457円"; }},
            {"the label's outline", [](auto& f) { f[2].outlineSize = 2; }},
            {"a pig comes", [](auto& f) { f.push_back(f[1]); }},
            {"a pig goes", [](auto& f) { f.erase(f.begin() + 1); }},
            {"the drawing order", [](auto& f) { std::swap(f[1], f[2]); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Starting again from the base frame undoes the last round's change, so the first draw of
        // a round differs from what was drawn before and goes through.
        std::vector<DrawCommand> commands = baseFrame();
        draw(commands);
        const unsigned int drawn = target.getFramesDrawn();
        draw(commands);  // the same picture again
        EXPECT_EQ(target.getFramesDrawn(), drawn);
        change(commands);
        draw(commands);
        EXPECT_EQ(target.getFramesDrawn(), drawn + 1);
        // A drawn frame is handed on whole, not just the command that changed: 4 commands when a
        // pig comes, 2 when one goes.
        EXPECT_EQ(target.getLastFrameCommandCount(), commands.size());
        draw(commands);  // the changed picture stays
        EXPECT_EQ(target.getFramesDrawn(), drawn + 1);
    }
    EXPECT_EQ(filter.getDrawnFrames(), target.getFramesDrawn());
    // A round draws four times: the base frame and the changed one go through, their repeats are
    // held back. Ten changes make 20 skipped; a base frame wrongly held back would raise this
    // above 20.
    EXPECT_EQ(filter.getSkippedFrames(), 2 * changes.size());
}

TEST_F(RedrawFilterTest, ANewWindowSizeIsDrawnWhateverTheCommands) {
    draw(baseFrame());
    draw(baseFrame(), 600, 900);
    EXPECT_EQ(target.getFramesDrawn(), 2u);
    // The new size is now the one to compare with, so its second frame is held back.
    draw(baseFrame(), 600, 900);
    EXPECT_EQ(target.getFramesDrawn(), 2u);
}

TEST_F(RedrawFilterTest, ParticlesCountByWhatTheyShow) {
    ParticleBatch batch;
    batch.texture = "feed.png";
    ParticleQuad quad;
    quad.position = Vec2(10, 10);
    quad.size = 8;
    quad.color = Color4B(255, 255, 255, 255);
    batch.quads = {quad, quad};
    DrawCommand particles;
    particles.kind = DrawCommand::Kind::Particles;
    // The command only points at the batch, so the batch must live until the frame has been
    // submitted and ended.
    particles.particles = &batch;
    std::vector<DrawCommand> commands = baseFrame();
    commands.push_back(particles);

    draw(commands);
    // Another batch object showing the same particles is the same picture.
    ParticleBatch copy = batch;
    // Comparing addresses would fail both ways: here the address changes and the picture does not,
    // while below the particles change behind the same address.
    commands.back().particles = &copy;
    draw(commands);
    EXPECT_EQ(target.getFramesDrawn(), 1u);
    // The batch is altered in place, with the same address and the same two quads. Only a
    // comparison with values kept from the last frame can find the move from y 10 to 11.
    copy.quads[1].position.y += 1;  // a particle falls
    draw(commands);
    EXPECT_EQ(target.getFramesDrawn(), 2u);
    // The quad that is left equals the first one of the last frame, so the number of quads has to
    // be compared too.
    copy.quads.pop_back();  // one dies
    draw(commands);
    EXPECT_EQ(target.getFramesDrawn(), 3u);
}

TEST_F(RedrawFilterTest, ALostPictureIsDrawnAgainAndAHiddenWindowDrawsNothing) {
    std::vector<DrawCommand> commands = baseFrame();
    draw(commands);
    filter.invalidate();  // uncovered or resized: what was shown is gone
    draw(commands);
    EXPECT_EQ(target.getFramesDrawn(), 2u);
    // One loss asks for one redraw; after it, equal frames are held back again.
    draw(commands);
    EXPECT_EQ(target.getFramesDrawn(), 2u);

    filter.setVisible(false);  // minimised: the farm goes on, nothing is drawn
    for (int i = 0; i < 5; ++i) {
        commands[1].transform.tx += 1;
        draw(commands);
    }
    EXPECT_EQ(target.getFramesDrawn(), 2u);
    filter.setVisible(true);
    // These commands equal the last hidden frame's, but the pig stands 5 further right than in the
    // last picture drawn. Taking hidden frames as shown would leave the old picture on screen.
    draw(commands);
    EXPECT_EQ(target.getFramesDrawn(), 3u);
    EXPECT_EQ(target.getLastFrameCommandCount(), commands.size());

    filter.setEnabled(false);  // every frame drawn
    draw(commands);
    draw(commands);
    // Two equal frames both go through with the filter off: 3 + 2 = 5.
    EXPECT_EQ(target.getFramesDrawn(), 5u);
}

// Keeps what the last frame handed on held, field by field.
class RecordingRenderer : public Renderer {
public:
    // Clearing at the start rather than the end leaves the frame readable after endFrame, until
    // the next one is handed on.
    void beginFrame(const FrameInfo&) override { commands.clear(); }
    void submit(const DrawCommand& c) override {
        commands.push_back(c);
        // The batch belongs to whoever submitted it, so the pointer is dropped rather than kept
        // past the frame.
        commands.back().particles = nullptr;
    }
    void endFrame() override {}
    std::vector<DrawCommand> commands;
};

// Joins the fields these frames vary into one text, so a mismatch prints readably. A field not
// listed here is not compared; add it when a test frame starts to vary it.
std::string describe(const DrawCommand& c) {
    return std::to_string(static_cast<int>(c.kind)) + "|" + c.texture + "|" + c.frameName + "|" + c.text + "|" +
           c.fontFile + "|" + std::to_string(c.transform.tx) + "|" + std::to_string(c.opacity) + "|" +
           std::to_string(c.flippedX) + "|" + std::to_string(c.fontSize) + "|" + std::to_string(c.outlineSize);
}

// The filter keeps each place's command from frame to frame and copies only what changed:
// whatever the frames before, a frame drawn hands on exactly the commands submitted.
TEST(RedrawFilterCopyTest, ADrawnFrameHandsOnExactlyItsOwnCommands) {
    RecordingRenderer target;
    RedrawFilter filter{target};
    unsigned int number = 0;
    const auto draw = [&](const std::vector<DrawCommand>& commands) {
        filter.beginFrame(frameOf(507, 900, number++));
        for (const DrawCommand& c : commands) filter.submit(c);
        filter.endFrame();
    };
    const std::vector<DrawCommand> base = baseFrame();
    std::vector<DrawCommand> longer = base;
    longer.push_back(base[1]);
    longer.back().frameName = "pig_001_00.png";
    longer.back().flippedX = true;
    // Puts a label where a pig was and the other way round, so kind, texture, text and font must
    // all be replaced at both places.
    std::vector<DrawCommand> swapped = base;
    std::swap(swapped[1], swapped[2]);
    std::vector<DrawCommand> relabelled = base;
    relabelled[2].text = "1";
    relabelled[2].fontSize = 12;
    relabelled[0].opacity = 128;
    // Leaves a label alone at the background's place, and must not bring along later places kept
    // from a longer frame.
    std::vector<DrawCommand> shorter = {base[2]};
    // Frames that grow, shrink, reorder and come back, each drawn after the one before.
    const std::vector<std::vector<DrawCommand>> frames = {base,    longer, shorter,    longer, swapped, base,
                                                          shorter, base,   relabelled, longer, swapped, base};
    // No two neighbours in the list are equal, so all 12 frames must be drawn. An equal pair would
    // be held back and break the count after the loop.
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        draw(frames[i]);
        // Stops the test on a wrong count, since the next loop indexes both lists by the submitted
        // frame's size.
        ASSERT_EQ(target.commands.size(), frames[i].size());
        for (size_t k = 0; k < frames[i].size(); ++k) EXPECT_EQ(describe(target.commands[k]), describe(frames[i][k]));
    }
    EXPECT_EQ(filter.getDrawnFrames(), frames.size());

    // Hidden in the middle of a frame that changed places: the next frame is drawn whole.
    filter.beginFrame(frameOf(507, 900, number++));
    for (const DrawCommand& c : longer) filter.submit(c);
    // Hiding comes after the last submit, so the filter has already taken in all four commands of
    // a frame that will not be shown.
    filter.setVisible(false);
    filter.endFrame();
    filter.setVisible(true);
    draw(base);
    ASSERT_EQ(target.commands.size(), base.size());
    for (size_t k = 0; k < base.size(); ++k) EXPECT_EQ(describe(target.commands[k]), describe(base[k]));
}

TEST(WindowDrawingTest, SoftwareRenderersAreToldFromGraphicsCards) {
    // The driver name alone does not settle it: "opengl" stands on both sides, and so does "Mesa"
    // in the second text. The "software" driver counts as CPU drawing by itself.
    const struct {
        const char* sdl;
        const char* gl;
        bool cpu;
    } cases[] = {
            {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
            {"opengles2", "softpipe", true},
            {"opengl", "Mesa X11 swrast", true},
            {"opengl", "Apple Software Renderer", true},
            {"opengl", "Software Rasterizer", true},
            {"opengl", "GDI Generic", true},
            {"software", "", true},
            {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
            {"opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
            {"direct3d11", "", false},
            {"metal", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(drawsOnCpu(c.sdl, c.gl), c.cpu) << c.sdl << " " << c.gl;

    WindowDrawing drawing = WindowDrawing::Automatic;
    EXPECT_TRUE(parseWindowDrawing("software", drawing));
    EXPECT_EQ(drawing, WindowDrawing::Software);
    EXPECT_TRUE(parseWindowDrawing("accelerated", drawing));
    EXPECT_EQ(drawing, WindowDrawing::Accelerated);
    // Parsed while the value is Accelerated, so "auto" has to write its result and not merely
    // leave the starting value alone.
    EXPECT_TRUE(parseWindowDrawing("auto", drawing));
    EXPECT_EQ(drawing, WindowDrawing::Automatic);
    for (const char* bad : {"", "Software", "gpu", "auto "}) {
        // Set to something other than Automatic, so a refused word that fell back to the automatic
        // choice would show. The match is exact: a capital letter or a trailing space is refused,
        // and the caller's value stays.
        drawing = WindowDrawing::Accelerated;
        EXPECT_FALSE(parseWindowDrawing(bad, drawing)) << bad;
        EXPECT_EQ(drawing, WindowDrawing::Accelerated);
    }
}

}  // namespace
