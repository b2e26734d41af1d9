// Frame animations: an ordered list of whole image files shown one after another by Animate.
//
//     auto* a = FrameAnimation::create();
//     for (int i = 1; i <= 4; ++i) a->addSpriteFrameWithFile(formatText("Dog_Run_%d.png", i));
//     a->setDelayPerUnit(0.1f);
//     sprite->runAction(Animate::create(a));   // ends on the last frame, never restores the first
//
// One animation may be shared by many nodes; it holds its frames' textures.
#pragma once

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/texture.h"

namespace snug {

class FrameAnimation : public FrameSequence {
public:
    // An empty animation: delay 0 s per frame, one loop. Autoreleased.
    static FrameAnimation* create();
    // Frames from a printf pattern with one %d over [first, last]; numbers whose file is missing
    // are skipped (each logged as missing).
    static FrameAnimation* createWithNumberedFiles(const std::string& pattern, int first, int last, float delayPerUnit);

    // Append a frame from an image name; a missing file is skipped (false, one `missing` event).
    bool addSpriteFrameWithFile(const std::string& name);
    // Append a frame of an existing texture (null is skipped).
    void addSpriteFrameWithTexture(Texture* texture);

    size_t getFrameCount() const override { return frames_.size(); }
    // The texture of frame `index`, or null past the end.
    Texture* getFrameTexture(size_t index) const;
    // Seconds per frame (negative clamps to 0).
    float getDelayPerUnit() const override { return delay_; }
    void setDelayPerUnit(float seconds) { delay_ = seconds < 0 ? 0 : seconds; }
    // Number of plays (at least 1).
    uint32_t getLoops() const override { return loops_; }
    void setLoops(uint32_t loops) { loops_ = loops == 0 ? 1 : loops; }
    // Accepted for compatibility; the last frame is always kept.
    void setRestoreOriginalFrame(bool) {}
    // Total seconds: frames × delay × loops.
    float getDuration() const { return float(frames_.size()) * delay_ * float(loops_); }

protected:
    FrameAnimation() = default;

private:
    std::vector<TexturePtr> frames_;
    float delay_ = 0.0f;
    uint32_t loops_ = 1;
};

}  // namespace snug
