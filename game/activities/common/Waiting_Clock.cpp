/*
 * Builds, opens and closes a watch popup whose node pointers pass between the three calls in one
 * Waiting_Clock. The hands and cap are children of the watch, so its scaling and bouncing carry
 * them along while the hands turn by actions of their own. Opening starts these actions and
 * returns; the sound's id arrives later through `loopId`.
 */
#include "game/activities/common/Waiting_Clock.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/sprite.h"
#include "game/panel/Popup_Kit.h"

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
    const Popup_Nodes popup = Build_Popup(parent, "Black_Screen.png", "MDV_Watch.png", watchAt);
    c.black = popup.black;
    c.watch = popup.board;
    c.watch->setAnchorPoint(watchAnchor);
    c.hand1 = Add(c.watch, "MDV_Clock_Fork_1.png", kClock_Pivot);
    // Each hand turns about its anchor, so the anchor is the end that sits on the pivot: bottom
    // middle here, left middle for hand2.
    c.hand1->setAnchorPoint(Vec2(0.5f, 0));
    c.hand2 = Add(c.watch, "MDV_Clock_Fork_2.png", kClock_Pivot);
    c.hand2->setAnchorPoint(Vec2(0, 0.5f));
    c.middle = Add(c.watch, "MDV_Watch_Middle.png", kClock_Pivot);
    return c;
}

void Open_Waiting_Clock(const Waiting_Clock& clock, unsigned int& loopId) {
    if (clock.black) clock.black->setOpacity(180);
    if (clock.watch) {
        // One bounce lasts 0.6 + 3 * 0.2 = 1.2 s, so four take 4.8 s; each ends at its starting
        // place and scale 1, so repeats don't drift.
        auto* bounce = Sequence::create(JumpBy::create(0.6f, Vec2(0, 0), 80, 1), ScaleTo::create(0.2f, 1.05f, 0.95f),
                                        ScaleTo::create(0.2f, 0.95f, 1.05f), ScaleTo::create(0.2f, 1.0f), nullptr);
        clock.watch->runAction(
            Sequence::create(EaseBackOut::create(ScaleTo::create(0.5f, 1.0f)), Repeat::create(bounce, 4), nullptr));
    }
    // The tick plays exactly while the long hand makes its one turn.
    if (clock.hand1) {
        // The id exists only once the sound starts, so both callbacks share its address, not a
        // copied value.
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
    // The dimmer goes at once when the watch has gone, without a fade of its own.
    Sprite* black = clock.black;
    Popup_Close close;
    close.boardScale = endScale;
    close.hide = hide;
    // Captures the pointer by value, so the callback doesn't depend on `clock` still existing when
    // it runs.
    close.boardOut = [black] {
        if (black) black->setOpacity(0);
    };
    Close_Popup({nullptr, clock.watch}, close);
}
