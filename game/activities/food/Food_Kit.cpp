/*
 * Builds frame animations that play once, gives praise, drives emitters that may be null and
 * handles one stirring move at a time. The stirring keeps no state here: the caller owns the
 * count, and a delay running on the mixture serves as the clock.
 */
#include "game/activities/food/Food_Kit.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "game/activities/common/Level_View.h"
#include "game/panel/Effect_Helpers.h"

using namespace snug;

FiniteTimeAction* Frames(std::initializer_list<const char*> images, float seconds) {
    FrameAnimation* a = FrameAnimation::create();
    for (const char* image : images) a->addSpriteFrameWithFile(image);
    a->setDelayPerUnit(seconds);
    return Animate::create(a);
}

FiniteTimeAction* Numbered_Frames(const char* pattern, int first, int last, float seconds) {
    FrameAnimation* a = FrameAnimation::create();
    const int step = last >= first ? 1 : -1;
    // Tests for the end after adding, so both ends are included: 6 to 1 gives six frames, and
    // equal ends give one.
    for (int n = first;; n += step) {
        a->addSpriteFrameWithFile(Level_View::Image_Name(pattern, n));
        if (n == last) break;
    }
    a->setDelayPerUnit(seconds);
    return Animate::create(a);
}

void Praise(Node* parent, Vec2 at, float delay, int z) {
    Appriciation();
    Particle(parent, at, delay, false, z);
}

void Restart_Emitter(ParticleSystem* p, const char* what) {
    if (p) {
        p->resetSystem();
    } else {
        log("no %s emitter, its effect is skipped", what);
    }
}

void Stop_Emitter(ParticleSystem* p, const char* what) {
    if (p) {
        p->stopSystem();
    } else {
        log("no %s emitter, its effect is skipped", what);
    }
}

Stir_Move Stir_Step(const Stirring& s, int& count, Vec2 delta, const std::function<bool()>& melt) {
    Vec2 at = s.spoon->getPosition() + delta;
    at.x = std::clamp(at.x, s.room.getMinX(), s.room.getMaxX());
    at.y = std::clamp(at.y, s.room.getMinY(), s.room.getMaxY());
    s.spoon->setPosition(at);
    if (melt()) return Stir_Move::Melted;
    // Any action on the mixture holds the count back, not only the delay started below.
    if (s.mixture->getNumberOfRunningActions() > 0) return Stir_Move::Waited;
    ++count;
    s.mixture->runAction(DelayTime::create(s.spacing));
    // Comes before the texture change, so an end of 6 shows frames 1 to 5 and needs no sixth.
    if (count >= s.end) {
        s.spoon->setOpacity(254);
        s.spoon->setPosition(Vec2(100000000, 100000000));
        return Stir_Move::Ended;
    }
    s.mixture->setTexture(Level_View::Image_Name(s.framePattern, count));
    return Stir_Move::Counted;
}
