#pragma once
// Animations by name, for animations built once and played by many nodes.
#include <string>
#include <unordered_map>

namespace engine {

class Animation;

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    // Registers (or replaces) the animation; the cache holds a reference.
    void addAnimation(Animation* animation, const std::string& name);
    // The animation, or null when none has the name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);

private:
    AnimationCache() = default;
    ~AnimationCache();

    std::unordered_map<std::string, Animation*> animations_;
};

}  // namespace engine
