#include "game/activities/food/Food_Kit.h"

#include "engine/action.h"
#include "engine/animation.h"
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
