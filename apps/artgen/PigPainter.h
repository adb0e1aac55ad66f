#pragma once
// Draws the pigs: walking frames for four directions, album icons and share cards.
// Side views are the emoji pig (it faces left; right is its mirror image), the front view
// is the emoji pig face on a drawn body, and the back view is drawn, since no emoji shows a
// pig from behind. Each kind's row in PigKinds recolours and dresses the same pig.

#include "apps/artgen/Canvas.h"
#include "apps/artgen/PigKinds.h"

namespace artgen {

// Facing as the pig actor numbers it: 0 down (towards the viewer), 1 left, 2 up, 3 right.
enum class Facing { Down = 0, Left = 1, Up = 2, Right = 3 };

constexpr int kPigFrameSize = 128;
constexpr int kPigFramesPerKind = 8;

// Frame number f of a kind shows facing f / 2 and walking step f % 2.
Canvas paintPigFrame(int kind, int frame);
Canvas paintPig(int kind, Facing facing, int step, int size);
// The album icon: the pig facing the viewer on a transparent ground (the album tints it black
// for undiscovered kinds, so the outline must be the pig's).
Canvas paintPigIcon(int kind);
// The share picture: the pig on a pasture card with its name.
Canvas paintPigShareCard(int kind);

}  // namespace artgen
