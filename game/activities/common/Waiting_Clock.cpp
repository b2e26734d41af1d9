#include "game/activities/common/Waiting_Clock.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/sprite.h"

using namespace snug;

namespace {

// Both hands and the cap sit on the watch's pivot (the watch image's own space).
const Vec2 kClock_Pivot(157.01f, 154.13f);

Sprite* Add(Node* parent, const char* image, Vec2 at) {
    Sprite* s = Sprite::create(image);
    s->setPosition(at);
    parent->addChild(s);
    return s;
}

}  // namespace

Waiting_Clock Build_Waiting_Clock(Node* parent, Vec2 watchAt, Vec2 watchAnchor) {
    Waiting_Clock c;
    c.black = Add(parent, "Black_Screen.png", Vec2(320, 568));
    c.black->setScale(2);
    c.black->setOpacity(0);
    c.watch = Add(parent, "MDV_Watch.png", watchAt);
    c.watch->setScale(0);
    c.watch->setAnchorPoint(watchAnchor);
    c.hand1 = Add(c.watch, "MDV_Clock_Fork_1.png", kClock_Pivot);
    c.hand1->setAnchorPoint(Vec2(0.5f, 0));
    c.hand2 = Add(c.watch, "MDV_Clock_Fork_2.png", kClock_Pivot);
    c.hand2->setAnchorPoint(Vec2(0, 0.5f));
    c.middle = Add(c.watch, "MDV_Watch_Middle.png", kClock_Pivot);
    return c;
}

void Open_Waiting_Clock(const Waiting_Clock& clock, unsigned int& loopId) {
    if (clock.black) clock.black->setOpacity(180);
    if (clock.watch) {
        auto* bounce = Sequence::create(JumpBy::create(0.6f, Vec2(0, 0), 80, 1), ScaleTo::create(0.2f, 1.05f, 0.95f),
                                        ScaleTo::create(0.2f, 0.95f, 1.05f), ScaleTo::create(0.2f, 1.0f), nullptr);
        clock.watch->runAction(
            Sequence::create(EaseBackOut::create(ScaleTo::create(0.5f, 1.0f)), Repeat::create(bounce, 4), nullptr));
    }
    // The tick plays exactly while the long hand makes its one turn.
    if (clock.hand1) {
        unsigned int* id = &loopId;
        clock.hand1->runAction(Sequence::create(
            DelayTime::create(0.51f),
            CallFunc::create([id] { *id = AudioPlayer::shared().playEffect("ClockSound.mp3", true); }),
            RotateBy::create(5.0f, 360), CallFunc::create([id] { AudioPlayer::shared().stopEffect(*id); }), nullptr));
    }
    if (clock.hand2) clock.hand2->runAction(Sequence::create(DelayTime::create(0.51f), RotateBy::create(5.0f, 20), nullptr));
}

void Close_Waiting_Clock(const Waiting_Clock& clock, float endScale, bool hide) {
    if (!clock.watch) return;
    Sprite* black = clock.black;
    clock.watch->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.5f, endScale)),
                                            hide ? Hide::create() : nullptr, CallFunc::create([black] {
                                                if (black) black->setOpacity(0);
                                            }),
                                            nullptr));
}
