#pragma once
// Sprite frames by name, shared by every sprite and animation. Frames are added one by one
// here; reading a whole sheet (a plist and its texture) into the cache is the job of the
// sheet loader that comes with the rendering layer, which adds its frames through
// addSpriteFrame.
#include <string>
#include <unordered_map>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Registers (or replaces) the frame under `name`; the cache holds a reference.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame, or null (logged) when no frame has the name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();

    std::unordered_map<std::string, SpriteFrame*> frames_;
};

}  // namespace engine
