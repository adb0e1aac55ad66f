#pragma once
// Small pieces the farm's actors (the pig and the enemy) share: finding the farm layout's
// nodes by name, building image names from translated patterns, sprites and frame
// animations that tolerate content that is not loaded, and keeping an actor alive while a
// node outside it still holds a callback into it.
#include <memory>
#include <string>

#include "Classes/System/Data/LocalizeManager.h"
#include "engine/math/Vec2.h"

namespace engine {
class Animation;
class Node;
class Ref;
class Sprite;
}  // namespace engine

namespace actors {

// The farm layout's node named `name` (through the current game manager), outside the
// actors' "pig" layer, or null. A missing node is logged once per name.
engine::Node* farmNode(const std::string& name);

// The pattern passed through the language table, then filled with the values.
std::string imageName(const std::string& pattern, int value);
std::string imageName(const std::string& pattern, int first, int second);

// A sprite showing the cached frame `frameName`. Content that is not loaded is logged once
// per name and gives an empty sprite, so the actor still works (it shows nothing).
engine::Sprite* spriteWithFrame(const std::string& frameName);
// Makes the cached frame `frameName` the actor's picture: a sprite named "body" centred in
// `actor`, which takes the picture's size. `old` (the previous picture, may be null) is
// removed from the actor first. Returns the new picture (never null, see spriteWithFrame).
engine::Sprite* replaceBody(engine::Node* actor, engine::Sprite* old, const std::string& frameName);
// A sprite of the image file `file`, or of the cached frame of that name when the file
// cannot be read; an empty sprite (logged once) when neither exists.
engine::Sprite* spriteWithFile(const std::string& file);

// A new animation of the given frame names, `delay` seconds per frame, retained for the
// caller. Frames that are not loaded are logged once and left out.
engine::Animation* retainedAnimation(const std::string* names, int count, float delay);

// Plays `animation` on `sprite` forever, or once; nothing when the animation has no frame
// (an empty animation would finish at once, again and again). Returns whether it runs.
bool loopAnimation(engine::Sprite* sprite, engine::Animation* animation);
bool playAnimationOnce(engine::Sprite* sprite, engine::Animation* animation);

// Holds one reference to `ref` for as long as any copy of the handle lives: a callback
// that captures it keeps its actor alive until the callback itself is destroyed.
std::shared_ptr<void> keepAlive(engine::Ref* ref);

// Logs `message` once per process for each distinct text.
void logOnce(const std::string& message);
// Forgets what logOnce has logged, so each test sees its own faults reported.
void forgetLoggedForTests();

}  // namespace actors
