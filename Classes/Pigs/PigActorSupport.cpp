/*
 * Gives the farm's actors their nodes, picture names, sprites and animations, and keeps going when
 * content is absent. A picture name is translated, filled in and remembered, then looked up in the
 * sprite frame cache. What cannot be found is reported through logOnce, and the caller gets an
 * empty sprite or a shorter animation. The found nodes, names and logged messages live in
 * function-local statics that last as long as the process.
 */
#include "Classes/Pigs/PigActorSupport.h"

#include <climits>
#include <cstdint>
#include <set>
#include <unordered_map>

#include "Classes/Pigs/GameManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace actors {

namespace {

std::set<std::string>& loggedMessages() {
    static std::set<std::string> logged;
    return logged;
}

}  // namespace

void logOnce(const std::string& message) {
    // insert reports whether the text was new. Passing it through "%s" keeps a percent sign in a
    // name from being read as a format.
    if (loggedMessages().insert(message).second) engine::log("%s", message.c_str());
}

void forgetLoggedForTests() { loggedMessages().clear(); }

engine::Node* farmNode(const std::string& name) {
    GameManager* manager = GameManager::getInstance();
    // The layout's nodes never sit inside the actors' own layer: a farm of many pigs is not
    // searched pig by pig.
    // Pigs ask for the same few nodes all the time.
    static engine::NodeFinder finder;
    // Without a manager there is no farm to search, so the result is null and is logged like a
    // missing node.
    engine::Node* node = manager ? finder.find(manager->getFarm(), name, manager->getPigLayer()) : nullptr;
    if (!node) logOnce("farm actors: the farm layout has no node \"" + name + "\"");
    return node;
}

namespace {

// Formatting is far dearer than a lookup, and the actors name the same few dozen pictures
// over and over (every pig's frames, every shipment's coin). The key holds the localized
// pattern, so a change of language formats afresh.
// Hashed by the localized pattern, then by the two numbers: every pig made asks for ten names.
template <class Format>
const std::string& remembered(const std::string& pattern, int first, int second, Format format) {
    // A static in a template exists once per instantiation, and each imageName overload passes its
    // own lambda type. One-number and two-number names therefore live in separate maps and cannot
    // be mistaken for each other.
    static std::unordered_map<std::string, std::unordered_map<uint64_t, std::string>> names;
    const std::string* translated = LocalizeManager::getInstance()->findString(pattern);
    const std::string& localizedPattern = translated ? *translated : pattern;
    auto& forPattern = names[localizedPattern];
    // first fills the upper half and second the lower: 3 and 1 give 0x0000000300000001. The step
    // through uint32_t stops a negative second, such as INT_MIN, from spreading its sign bits over
    // first.
    const uint64_t numbers =
            (static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32) | static_cast<uint32_t>(second);
    auto it = forPattern.find(numbers);
    if (it == forPattern.end()) it = forPattern.emplace(numbers, format(localizedPattern)).first;
    return it->second;
}

}  // namespace

std::string imageName(const std::string& pattern, int value) {
    return remembered(pattern, value, INT_MIN,
                      [value](const std::string& localizedPattern) { return sret(localizedPattern, value); });
}

std::string imageName(const std::string& pattern, int first, int second) {
    return remembered(pattern, first, second, [first, second](const std::string& localizedPattern) {
        return sret(localizedPattern, first, second);
    });
}

engine::Sprite* spriteWithFrame(const std::string& frameName) {
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(frameName))
        if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    logOnce("farm actors: the sprite frame \"" + frameName + "\" is not loaded; the sprite shows nothing");
    return engine::Sprite::create();
}

engine::Sprite* replaceBody(engine::Node* actor, engine::Sprite* old, const std::string& frameName) {
    // The caller must go on with the returned sprite, since old is no longer a child of the actor.
    if (old) actor->removeChild(old);
    engine::Sprite* body = spriteWithFrame(frameName);
    body->setName("body");
    const engine::Size size = body->getContentSize();
    actor->setContentSize(size);
    body->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // The actor has just taken the picture's size, so half of it is the centre: an 80 by 60
    // picture sits at (40, 30).
    body->setPosition(size.width * 0.5f, size.height * 0.5f);
    actor->addChild(body);
    return body;
}

engine::Sprite* spriteWithFile(const std::string& file) {
    // A loaded frame of this name is taken first; the file is read only when that gives no sprite.
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(file))
        if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(file)) return sprite;
    if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
    logOnce("farm actors: the image \"" + file + "\" cannot be read; the sprite shows nothing");
    return engine::Sprite::create();
}

engine::Animation* retainedAnimation(const std::string* names, int count, float delay) {
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(delay);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // A missing frame shortens the animation: four of five frames at 0.25 seconds run 1 second
    // instead of 1.25.
    for (int i = 0; i < count; ++i) {
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(names[i]))
            animation->addSpriteFrame(frame);
        else
            logOnce("farm actors: the animation frame \"" + names[i] + "\" is not loaded; it is left out");
    }
    // This reference belongs to the caller, who must release it once, as PigLook's destructor
    // does.
    animation->retain();
    return animation;
}

bool loopAnimation(engine::Sprite* sprite, engine::Animation* animation) {
    if (!sprite || !animation || animation->getFrames().empty()) return false;
    // An action already running on the sprite is not stopped here; that is up to the caller.
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    return true;
}

bool playAnimationOnce(engine::Sprite* sprite, engine::Animation* animation) {
    if (!sprite || !animation || animation->getFrames().empty()) return false;
    sprite->runAction(engine::Animate::create(animation));
    return true;
}

std::shared_ptr<void> keepAlive(engine::Ref* ref) {
    if (!ref) return nullptr;
    ref->retain();
    // Copies of the handle share one count, so the single retain above is matched by one release
    // when the last copy goes.
    return std::shared_ptr<void>(static_cast<void*>(ref), [ref](void*) { ref->release(); });
}

}  // namespace actors
