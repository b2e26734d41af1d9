#include "engine/animation.h"

#include <cstdio>

#include "engine/log.h"

namespace snug {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithNumberedFiles(const std::string& pattern, int first, int last, float delayPerUnit) {
    Animation* a = create();
    a->setDelayPerUnit(delayPerUnit);
    for (int i = first; i <= last; ++i) {
        // The pattern is the game's own constant; snprintf keeps a malformed one from overrunning.
        char name[512];
        std::snprintf(name, sizeof name, pattern.c_str(), i);
        a->addSpriteFrameWithFile(name);
    }
    return a;
}

bool Animation::addSpriteFrameWithFile(const std::string& name) {
    Texture* texture = TextureCache::instance().load(name);
    if (!texture) return false;
    frames_.emplace_back(texture);
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture* texture) {
    if (texture) frames_.emplace_back(texture);
}

Texture* Animation::getFrameTexture(size_t index) const {
    return index < frames_.size() ? frames_[index].get() : nullptr;
}

}  // namespace snug
