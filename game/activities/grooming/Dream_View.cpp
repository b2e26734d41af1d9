/*
 * Runs a loop around the thinking bubble: it grows with the next picture, a tap pushes the
 * matching puzzle scene, and after the puzzle pops the bubble shrinks and the other kind takes its
 * turn. Dot_Connect_Seq and Swipe_Seq are globals advanced when the bubble opens, so the bubble's
 * picture and the puzzle's agree. Dream_Kind flips only when the bubble closes, so it names the
 * kind on show until then. The tags of the bubble and the Done button decide whether touches
 * count: -1 accepts them, 1 shuts them out. Beside this loop, the puppy's random animations keep
 * rescheduling themselves.
 */
#include "game/activities/grooming/Dream_View.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/activities/common/Activity_Frame.h"
#include "game/activities/common/Level_View.h"
#include "game/activities/grooming/Dot_Connect.h"
#include "game/activities/grooming/Dream_Puzzle_Config.h"
#include "game/activities/grooming/Swipe_Puzzle.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"
#include "game/shell/PuppySkeleton.h"

using namespace snug;

namespace {

const char* const kSounds[] = {"Tap_Button.mp3", "PanelIn.mp3",     "PanelOut.mp3",
                               "DogSound_1.mp3", "DogSound_2.mp3", "DogSound_3.mp3"};

// The bubble's size while it offers a dream, and the low point of its pulse.
constexpr float kBubbleScale = 0.45f;
constexpr float kBubblePulse = 0.4f;

// After the push, the bubble's sequence waits this long; the dream is paused once the fade has
// ended, so the return step runs shortly after the puzzle pops.
constexpr float kReturnDelay = 0.7f;

// A missing track entry counts as zero seconds, so the sums in Random_Animation need no null
// tests.
float End_Time(const TrackEntry* entry) { return entry ? static_cast<float>(entry->getAnimationEnd()) : 0.0f; }

std::string Format_Int(const char* pattern, int n) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

}  // namespace

Scene* Dream_View::createScene() { return Scene_With_Layer(createNode<Dream_View>(), "Dream_View"); }

// From the 0 that init sets, the results run 1, 2, 3, 4 and then 1 again.
int Dream_View::Next_Picture(int seq) { return seq == 4 || seq == -1 ? 1 : seq + 1; }

bool Dream_View::init() {
    if (!Layer::init()) return false;
    Direction = 2;
    Touch_End_CNT = 1;
    Dream_Kind = 1;
    // Both counters restart at 0 so that the first bubble of each kind shows picture 1, which the
    // Done test in Thinking_Popup_Close depends on.
    Dot_Connect_Seq = 0;
    Swipe_Seq = 0;
    IS_Print = true;

    const int puppy = Current_Puppy();
    // Tested before anything is built, because the skeleton created below needs this puppy's data.
    if (!skeletonData[puppy]) {
        log("dream: no skeleton data for puppy %d", puppy);
        return false;
    }

    // The panel comes before the Done button, whose height is read from the panel's settings
    // button.
    STN = Activity_Panel(this, 3, false);

    Dream_Bg_Sprite = Level_View::Add_Sprite(this, "Dream_Bg.png", Vec2(320, 568));
    Done_Btn = Level_View::Add_Sprite(this, "BT_Done.png", Vec2(400, Dream_Button_Y(STN)), Item_Scale);
    Done_Btn->setVisible(false);
    Done_Btn->setTag(-1);

    Puppy_Skeleton = Create_Puppy_Skeleton();
    Puppy_Skeleton->setScale(0.75f);
    Puppy_Skeleton->setPosition(336, 248);
    addChild(Puppy_Skeleton, 0);
    Enter_All_Slot_Maintain();
    Random_Animation();

    Thinking_Bubble = Level_View::Add_Sprite(this, "Dream_Popup_1_1.png", Vec2(499, 675), 0.0f);
    // Anchored at the middle of its lower edge, the bubble grows upward from a fixed foot.
    Thinking_Bubble->setAnchorPoint(Vec2(0.5f, 0.0f));
    Thinking_Bubble->setTag(-1);
    std::vector<std::string> bubbles;
    for (int n = 1; n <= 4; ++n) {
        bubbles.push_back(Format_Int("Dream_Popup_1_%d.png", n));
        bubbles.push_back(Format_Int("Dream_Popup_2_%d.png", n));
    }
    Bubble_Images.load(bubbles);
    Bowl_Sprite = Level_View::Add_Sprite(this, "DV_Bowl_Use_2.png", Vec2(149.33f, 169.46f), Item_Scale);
    Toy_Sprite = Level_View::Add_Sprite(this, "DV_Toy_Use_1.png", Vec2(507.73f, 154.98f), Item_Scale);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchesBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchesMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchesEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    Activity_Fit(this, STN);
    scheduleUpdate();

    scheduleOnce([this](float) { Preload_Sound(); }, 0.25f, Key_Preload_Sound);
    scheduleOnce([this](float) { Thinking_Popup_Effect(); }, Activity_Long_Start() ? 2.5f : 0.5f, Key_Popup_Effect);
    return true;
}

void Dream_View::update(float) {}

void Dream_View::Enter_All_Slot_Maintain() { ::Enter_All_Slot_Maintain(Puppy_Skeleton); }

void Dream_View::Preload_Sound() {
    for (const char* file : kSounds) AudioPlayer::shared().preloadEffect(file);
}

void Dream_View::Dog_Sound() { AudioPlayer::shared().playEffect(Format_Int("DogSound_%d.mp3", randomInt(1, 3))); }

// Plays one random choice and schedules itself for the moment it ends. The single
// Key_Random_Animation lets other methods cancel or replace the pending turn.
void Dream_View::Random_Animation() {
    if (Puppy_Skeleton->getNumberOfRunningActions() == 0) {
        // The dog-sound cool-down.
        Puppy_Skeleton->runAction(DelayTime::create(7.0f));
        Dog_Sound();
    }
    static const char* const kSingles[] = {"Funny", "Idle", "Happy", "Eye_Moving"};
    // 1 to 4 pick a single clip, 5 and 6 a left or right look made of three queued clips. The wait
    // for a look is the sum of all three, so the next choice does not cut the queue short.
    const int n = randomInt(1, 6);
    float next = 0.0f;
    sp2 = sp3 = nullptr;
    if (n <= 4) {
        sp1 = Puppy_Skeleton->setAnimation(0, kSingles[n - 1], false);
        next = End_Time(sp1);
    } else {
        const std::string side = n == 5 ? "Watching_Left_" : "Watching_Right_";
        sp1 = Puppy_Skeleton->setAnimation(0, side + "1", false);
        sp2 = Puppy_Skeleton->addAnimation(0, side + "2", false, 0.0f);
        sp3 = Puppy_Skeleton->addAnimation(0, side + "3", false, 0.0f);
        next = End_Time(sp1) + End_Time(sp2) + End_Time(sp3);
    }
    scheduleOnce([this](float) { Random_Animation(); }, next, Key_Random_Animation);
}

// Advances the counter of the current kind before the bubble is shown; the puzzle opened by a tap
// reads that same counter.
void Dream_View::Thinking_Popup_Effect() {
    if (Dream_Kind == 2) {
        Swipe_Seq = Next_Picture(Swipe_Seq);
        Thinking_Bubble->setTexture(Format_Int("Dream_Popup_2_%d.png", Swipe_Seq));
    } else {
        Dot_Connect_Seq = Next_Picture(Dot_Connect_Seq);
        Thinking_Bubble->setTexture(Format_Int("Dream_Popup_1_%d.png", Dot_Connect_Seq));
    }
    // Undoes the setEnabled(false) that a tap on the bubble makes.
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    Thinking_Bubble->setTag(-1);
    Sprite* bubble = Thinking_Bubble;
    Thinking_Bubble->runAction(Sequence::create(
        Level_View::Sound_Call("PanelIn.mp3"), EaseBackOut::create(ScaleTo::create(1.0f, kBubbleScale)),
        CallFunc::create([bubble] {
            // The pulse is started from a callback because an endless action cannot be a step of a
            // sequence. It swings between 0.45 and 0.4 until Thinking_Popup_Close stops it.
            bubble->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, kBubblePulse),
                                                                     ScaleTo::create(0.5f, kBubbleScale), nullptr)));
        }),
        nullptr));
}

void Dream_View::Open_Dream() {
    Level_View::Push_Sub_Game(Dream_Kind == 1 ? Dot_Connect::createScene() : Swipe_Puzzle::createScene());
}

// Runs as the last step of the bubble's tap sequence, once this scene's actions resume after the
// puzzle.
void Dream_View::Return_From_Dream() {
    if (STN) STN->Icon_Show();
    scheduleOnce([this](float) { Thinking_Popup_Close(); }, 0.5f, Key_Popup_Close);
    // The pending random turn is dropped and set again four seconds ahead, so it cannot break into
    // "Happy".
    unschedule(Key_Random_Animation);
    // This also ends the seven-second sound cool-down, which is an action on the puppy.
    Puppy_Skeleton->stopAllActions();
    Puppy_Skeleton->setAnimation(0, "Happy", false);
    scheduleOnce([this](float) { Random_Animation(); }, 4.0f, Key_Random_Animation);
}

void Dream_View::Thinking_Popup_Close() {
    Dream_Kind = Dream_Kind == 1 ? 2 : 1;
    // With dot-to-dot first, its close leaves the counters at 1 and 0; the sliding puzzle's close
    // then finds 1 and 1 and shows Done. The visibility test keeps the button's animation from
    // being started again on a later round.
    if (!Done_Btn->isVisible() && Dot_Connect_Seq == 1 && Swipe_Seq == 1) {
        Done_Btn->setVisible(true);
        Scale_In_out(Done_Btn, 0, -1);
    }
    Dog_Sound();
    Appriciation();
    Particle(this, Thinking_Bubble->getPosition() + Vec2(0, 150), 0.1f, false, 2);
    // The pulse has to stop first, or it would fight the shrink over the scale.
    Thinking_Bubble->stopAllActions();
    // Tag 1 makes onTouchesBegan ignore both the bubble and Done until the next bubble opens.
    Thinking_Bubble->setTag(1);
    Thinking_Bubble->runAction(Sequence::create(Level_View::Sound_Call("PanelOut.mp3"),
                                                EaseBackIn::create(ScaleTo::create(1.0f, 0.0f)), nullptr));
    unschedule(Key_Popup_Effect);
    // 1.5 seconds leaves room for the one-second shrink before the texture changes.
    scheduleOnce([this](float) { Thinking_Popup_Effect(); }, 1.5f, Key_Popup_Effect);
}

void Dream_View::View_Done() {
    if (STN) STN->Hide_All_Btn();
    Particle(this, Vec2(320, 568), 0.2f, true, 15);
    Activity_End(STN);
}

bool Dream_View::onTouchesBegan(Touch* touch, Event*) {
    Touch_Pos = convertToNodeSpace(touch->getLocation());
    if (PopupOpen || Done_Btn->getTag() == 1 || Thinking_Bubble->getTag() == 1) return true;
    if (Done_Btn->isVisible() && Done_Btn->getBoundingBox().containsPoint(Touch_Pos)) {
        // Stopping the button's own animation and restoring its scale gives the spin a known
        // starting size.
        Done_Btn->stopAllActions();
        Done_Btn->setScale(Item_Scale);
        AudioPlayer::shared().playEffect("Tap_Button.mp3");
        unschedule(Key_Random_Animation);
        Puppy_Skeleton->stopAllActions();
        Done_Btn->setTag(1);
        Done_Btn->runAction(
            Spawn::create(RotateBy::create(0.5f, 360.0f), ScaleTo::create(0.5f, 0.0f), nullptr));
        // The end waits 0.6 seconds so that the half-second spin can finish.
        scheduleOnce([this](float) { View_Done(); }, 0.6f, Key_View_Done);
    }
    // Done's tag guards the bubble: one tap must never both end the level and open a dream.
    if (Done_Btn->getTag() == -1 && Thinking_Bubble->getBoundingBox().containsPoint(Touch_Pos)) {
        AudioPlayer::shared().playEffect("Tap_Button.mp3");
        if (STN) STN->Icon_Hide();
        // Input goes off for the whole dispatcher, so a second tap during the dip cannot push
        // another puzzle.
        Director::getInstance()->getEventDispatcher()->setEnabled(false);
        const float sx = Thinking_Bubble->getScaleX();
        // The dip starts from the size the pulse has reached: 0.45 goes to 0.35 and back. The way
        // back from the puzzle hangs on this sequence too, so stopping the bubble's actions before
        // it ends would skip Return_From_Dream.
        Thinking_Bubble->runAction(Sequence::create(ScaleTo::create(0.1f, sx - 0.1f), ScaleTo::create(0.1f, sx),
                                                    CallFunc::create([this] { Open_Dream(); }),
                                                    DelayTime::create(kReturnDelay),
                                                    CallFunc::create([this] { Return_From_Dream(); }), nullptr));
    }
    return true;
}

void Dream_View::onTouchesMoved(Touch* touch, Event*) { Touch_Pos = convertToNodeSpace(touch->getLocation()); }

void Dream_View::onTouchesEnded(Touch* touch, Event*) {
    Touch_Pos = convertToNodeSpace(touch->getLocation());
    ++Touch_End_CNT;
}
