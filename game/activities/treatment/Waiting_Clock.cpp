/*
 * Starts the opening animation of a waiting clock by giving each node it finds its own action; the
 * actions then run side by side with no further calls. The hands share a 0.51 s delay, so they
 * start just after the watch has finished growing at 0.5 s.
 */
#include "game/activities/treatment/Waiting_Clock.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/sprite.h"

using namespace snug;

void Open_Waiting_Clock(const Waiting_Clock& clock, unsigned int& loopId) {
    if (clock.black) clock.black->setOpacity(180);
    if (clock.watch) {
        // One bounce lasts 0.6 + 3 x 0.2 = 1.2 s. The jump has no displacement, so the watch lands
        // where it started.
        auto* bounce = Sequence::create(JumpBy::create(0.6f, Vec2(0, 0), 80, 1), ScaleTo::create(0.2f, 1.05f, 0.95f),
                                        ScaleTo::create(0.2f, 0.95f, 1.05f), ScaleTo::create(0.2f, 1.0f), nullptr);
        clock.watch->runAction(
            Sequence::create(EaseBackOut::create(ScaleTo::create(0.5f, 1.0f)), Repeat::create(bounce, 4), nullptr));
    }
    // The tick plays exactly while the long hand makes its one turn.
    if (clock.hand1) {
        // The callbacks run long after this function has returned, so they keep the address of the
        // caller's variable. The stop callback reads the id at that moment, after the start
        // callback has stored it.
        unsigned int* id = &loopId;
        clock.hand1->runAction(Sequence::create(
            DelayTime::create(0.51f),
            CallFunc::create([id] { *id = AudioPlayer::shared().playEffect("ClockSound.mp3", true); }),
            RotateBy::create(5.0f, 360), CallFunc::create([id] { AudioPlayer::shared().stopEffect(*id); }), nullptr));
    }
    if (clock.hand2) clock.hand2->runAction(Sequence::create(DelayTime::create(0.51f), RotateBy::create(5.0f, 20), nullptr));
}
