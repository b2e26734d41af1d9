/*
 * Loads textures by name and gathers them into an ordered frame list for an autoreleased
 * animation. Null textures are turned away at both ways of appending, so a stored frame is never
 * null.
 */
#include "engine/animation.h"

#include <cstdio>

#include "engine/log.h"

namespace snug {

FrameAnimation* FrameAnimation::create() {
    auto* a = new FrameAnimation();
    a->autorelease();
    return a;
}

FrameAnimation* FrameAnimation::createWithNumberedFiles(const std::string& pattern, int first, int last, float delayPerUnit) {
    FrameAnimation* a = create();
    a->setDelayPerUnit(delayPerUnit);
    for (int i = first; i <= last; ++i) {
        // The pattern is the game's own constant; snprintf keeps a malformed one from overrunning.
        char name[512];
        std::snprintf(name, sizeof name, pattern.c_str(), i);
        // The result is ignored, so a gap in the numbering closes up: with files 1, 2 and 4
        // present in the range 1 to 4, file 4 becomes frame index 2.
        a->addSpriteFrameWithFile(name);
    }
    return a;
}

bool FrameAnimation::addSpriteFrameWithFile(const std::string& name) {
    Texture* texture = TextureCache::instance().load(name);
    if (!texture) return false;
    frames_.emplace_back(texture);
    return true;
}

void FrameAnimation::addSpriteFrameWithTexture(Texture* texture) {
    if (texture) frames_.emplace_back(texture);
}

Texture* FrameAnimation::getFrameTexture(size_t index) const {
    return index < frames_.size() ? frames_[index].get() : nullptr;
}

}  // namespace snug
