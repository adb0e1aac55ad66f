#pragma once
// How the scene graph reaches a drawing backend. Nodes never draw themselves: each frame the
// director walks the running scene in drawing order (children with a negative z-order, the
// node, then the other children; siblings by z-order, then by arrival) and every drawable
// node hands the renderer one DrawCommand describing what it shows. A backend (SDL2, or the
// null renderer of the tests) turns the commands into pixels, or just counts them.
//
// The command is complete by itself: a backend needs no access to the node.
//  - transform: node space to world (design units, origin bottom-left, y up). The node's
//    drawn area is the rectangle (0, 0, contentSize) in node space.
//  - color/opacity: the displayed tint and opacity (the node's own values, multiplied by its
//    ancestors' when they cascade); opacity 0 commands are still issued so counts are stable.
//  - Sprite: `texture` is the image file name (as given, resolved by the backend through the
//    file search paths); `frameName` the sprite-frame name when the sprite shows a frame of a
//    sheet; `textureRect` the area of the texture shown, in texture pixels (`rotated` when the
//    sheet stores it turned 90 degrees clockwise); `frameOffset` where the centre of that
//    area sits from the centre of contentSize (sheets trim transparent borders, contentSize
//    stays the untrimmed size; the shown area has textureRect's size); `flippedX`/`flippedY`;
//    `repeatTexture` when the texture tiles the rectangle (textureRect larger than the image).
//  - Label: `text` (UTF-8), `fontFile`, `fontSize`, `textColor` (the colour the glyphs are
//    filled with, before the node tint), `outlineColor`/`outlineSize` (size 0: no outline),
//    `hAlign`/`vAlign` inside `dimensions` (zero dimensions: the text's own size).
//  - SolidRect: the rectangle (0, 0, contentSize) filled with color at opacity (panel
//    backgrounds, fades).
//  - ClipBegin/ClipEnd: everything between them is drawn only inside the clip command's
//    rectangle (0, 0, contentSize) under its transform; pairs nest.
//  - Particles: `particles` holds the live particles of a particle system as quads (valid
//    while the command is being drawn).
//  - source: the node that issued the command, for a backend that keeps something per node
//    from frame to frame (a label's picture). Only a hint: it is never dereferenced, the
//    node may be gone by the next frame and its address reused, so whatever is kept under
//    it is checked against the command before it is used. It does not reach the picture.
#include <cstdint>
#include <string>

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/render/ParticleBatch.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Node::placeCommand and the redraw filter's copy name every field: a new one goes there too.
struct DrawCommand {
    enum class Kind { Sprite, Label, SolidRect, ClipBegin, ClipEnd, Particles };

    Kind kind = Kind::Sprite;
    AffineTransform transform;
    Size contentSize;
    Color3B color;
    uint8_t opacity = 255;

    // Sprite
    std::string texture;
    std::string frameName;
    Rect textureRect;
    bool rotated = false;
    Vec2 frameOffset;
    bool flippedX = false;
    bool flippedY = false;
    bool repeatTexture = false;

    // Label
    std::string text;
    std::string fontFile;
    float fontSize = 0.0f;
    Color4B textColor;
    Color4B outlineColor;
    int outlineSize = 0;
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    Size dimensions;

    // Particles
    const ParticleBatch* particles = nullptr;

    const void* source = nullptr;
};

// Facts about the frame a backend needs before the first command.
struct FrameInfo {
    Size designSize;  // the visible design area, in design units
    Size frameSize;   // the window or screen, in pixels
    unsigned int frameNumber = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const FrameInfo& info) = 0;
    // One drawable thing, in drawing order (later commands cover earlier ones).
    virtual void submit(const DrawCommand& command) = 0;
    virtual void endFrame() = 0;
};

}  // namespace engine
