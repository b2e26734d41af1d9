/*
 * Runs the common course of a level: set-up, timed start, hints, and the picking, carrying and
 * returning of one tool at a time. init builds the nodes and starts named timers that lead to the
 * entry effect and the first step. A touch that finds the gate free goes to the level's own tests;
 * Click_Common_Action then puts the tool's image on Carry_Sprite and sets IS_Tool_Hold, and while
 * that is set, moves drag the sprite and run the use test. A release that leaves the tool held
 * flies it back through Tool_End. Levels shape this through config_ and the hook methods, and the
 * timer keys let a tap cancel a pending hint.
 */
#include "game/activities/treatment/Level_View.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/progress.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"
#include "game/shell/Timer_Keys.h"

using namespace snug;

namespace {

// Every scene preloads these before its own effects.
const char* const kSharedSounds[] = {"Tap_Button.mp3", "PanelIn.mp3", "PanelOut.mp3", "Tool_Exit.mp3"};

// Where the big end-of-activity burst is centred.
const Vec2 kViewDoneBurst(320, 568);

// A fly-back across the whole window lasts this long (seconds).
constexpr float kFlyBackFull = 0.7f;

}  // namespace

Level_View::Level_View(const Level_Config& config) : config_(config) {}

// Balances the retain in Register_Touches; the test covers a view whose init stopped before
// registering.
Level_View::~Level_View() {
    if (listener_) listener_->release();
}

// The build order matters to the hooks: Build_Nodes runs before the progress bar and Carry_Sprite
// exist, Build_After_Carry once they do. The touch listener comes last, so no touch meets a
// half-built level.
bool Level_View::init() {
    if (!Layer::init()) return false;

    Direction = config_.direction;
    Touch_End_CNT = 1;
    Step_CNT = config_.startStep;
    IS_Print = config_.isPrint;

    Hand = createNode<Hand_Indication>();
    if (Hand) addChild(Hand, config_.handZ);
    STN = Setting_Panel::create();
    if (STN) addChild(STN, config_.panelZ);

    // The first view of a session skips the loading screen and takes the long delays instead.
    if (FIRST_SESSION) {
        FIRST_SESSION = false;
        Progress_Done_VAL = true;
    } else if (STN) {
        STN->Loading_AD_Screen_Show(config_.loadingHigh);
    }

    // An empty node whose running action serves as the clock for Tool_Done_Particle.
    if (config_.cooldownSeconds > 0) {
        Cooldown_Node = Node::create();
        addChild(Cooldown_Node);
    }

    Build_Nodes();
    if (config_.hasProgress) Build_Progress();
    Build_Carry();
    Build_After_Carry();
    Register_Touches();

    setAnchorPoint(Vec2(0.5f, 0.5f));
    setScale(Max_ScaleX, Max_ScaleY);
    // Undoes the layer's scale for the panel: with a layer scale of 1.25 the panel gets 0.8, and
    // the product is 1.
    if (STN) STN->setScale(1.0f / Max_ScaleX, 1.0f / Max_ScaleY);

    scheduleUpdate();
    After(config_.preloadDelay, Key_Preload_Sound, &Level_View::Preload_Sound);
    // Copied before the shared flag is cleared below, so that one setting of it lengthens the
    // start of one view only.
    Used_Long_Delays = Progress_Done_VAL;
    After(Used_Long_Delays ? config_.enterLong : config_.enterShort, Key_Enter_Effect, &Level_View::Enter_Effect);
    After(Used_Long_Delays ? config_.firstStepLong : config_.firstStepShort, Key_Tool_Entry_Exit,
          &Level_View::Tool_Entry_Exit);
    Progress_Done_VAL = false;
    return true;
}

void Level_View::Build_Progress() {
    Progress_Back = Sprite::create("LD_Progress_Back.png");
    Progress_Back->setPosition(config_.progressOffset.x + Max_Gap_WIDTH, config_.progressOffset.y);
    Progress_Back->setScale(Item_Scale - 0.15f);
    Progress_Back->setRotation(90);
    // The name holds the open or closed state that Progress_Entry_Exit reads and flips, so it must
    // match the hidden, transparent start set here.
    Progress_Back->setName("CLOSE");
    addChild(Progress_Back, config_.progressZ);
    Progress_Back->setVisible(false);
    Progress_Back->setOpacity(0);

    Progress_Bar = ProgressTimer::create(Sprite::create("LD_Progress_Up.png"));
    Progress_Bar->setType(ProgressTimer::Type::BAR);
    const Size& size = Progress_Back->getContentSize();
    Progress_Bar->setPosition(size.width / 2, size.height / 2);
    // Only the width changes, growing from the right end; the quarter turn of the back puts that
    // end at the bottom, so the bar fills upward.
    Progress_Bar->setBarChangeRate(Vec2(1, 0));
    Progress_Bar->setMidpoint(Vec2(1, 0));
    Progress_Bar->setPercentage(0);
    Progress_Back->addChild(Progress_Bar);
}

// Starts without an image; Click_Common_Action gives it the picked tool's texture.
void Level_View::Build_Carry() {
    Carry_Sprite = Sprite::create();
    addChild(Carry_Sprite, config_.carryZ);
    Carry_Sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    Carry_Sprite->setScale(Item_Scale);
}

void Level_View::Register_Touches() {
    listener_ = EventListenerTouchOneByOne::create();
    // Keeps listener_ valid for the destructor, whatever the dispatcher does with its own
    // reference.
    listener_->retain();
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchesBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchesMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchesEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Level_View::update(float) {}

// ---- Scheduling --------------------------------------------------------------------------------

void Level_View::After(float seconds, const std::string& key, void (Level_View::*method)()) {
    scheduleOnce([this, method](float) { (this->*method)(); }, seconds, key);
}

void Level_View::Cancel(const std::string& key) { unschedule(key); }

bool Level_View::Is_Pending(const std::string& key) const { return isScheduled(key); }

// ---- Shared operations -------------------------------------------------------------------------

void Level_View::Preload_Sound() {
    AudioPlayer& audio = AudioPlayer::shared();
    for (const char* file : kSharedSounds) audio.preloadEffect(file);
    for (const std::string& file : Scene_Sounds()) audio.preloadEffect(file);
}

void Level_View::Enter_Effect() {}

void Level_View::Touch_Enable() { Director::getInstance()->getEventDispatcher()->setEnabled(true); }

// Acts on the director's dispatcher, so listeners outside this view go deaf too, and stay so until
// something enables it again.
void Level_View::Touch_Disable() { Director::getInstance()->getEventDispatcher()->setEnabled(false); }

// The cancel makes a second call restart the wait: calls of 1 s at 0 and at 0.5 s give touches
// back at 1.5 s, not at 1 s.
void Level_View::Touch_Duration(float t) {
    Cancel(Key_Touch_Enable);
    Touch_Disable();
    After(t, Key_Touch_Enable, &Level_View::Touch_Enable);
}

void Level_View::Hide_Hand_Pieces() {
    if (!Hand) return;
    Hand->HideHand();
    Hand->HideRound1();
    Hand->HideRound2();
    Hand->HideArrow1();
}

void Level_View::Tap_Sound() {
    Cancel(Key_Tool_Indication);
    Cancel(Key_Tap_Indication);
    Hide_Hand_Pieces();
    AudioPlayer::shared().playEffect("Tap_Button.mp3");
}

// Swaps the tool for its carried copy: the original is hidden and Carry_Sprite is reset in full,
// since the last tool may have left it turned, faded, flipped or scaled. Both hint timers are
// cancelled first, or an old hint could appear during the carry.
void Level_View::Click_Common_Action(Sprite* tool, const std::string& image, Vec2 at) {
    Cancel(Key_Tool_Indication);
    Cancel(Key_Tap_Indication);
    Hide_Hand_Pieces();
    AudioPlayer::shared().playEffect("Tap_Button.mp3");
    IS_Tool_Hold = true;
    if (tool) tool->setVisible(false);
    Carry_Sprite->setRotation(0);
    Carry_Sprite->setOpacity(255);
    Carry_Sprite->setTexture(image);
    Carry_Sprite->setVisible(true);
    Carry_Sprite->setScale(Item_Scale);
    // Anchored at the middle of its lower edge, so the image stands above the given point.
    Carry_Sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
    Carry_Sprite->setPosition(at);
    Carry_Sprite->setFlippedX(false);
    // Comes after the resets, so a level can change the carried sprite here without being
    // overwritten.
    After_Pick();
    const float wait = Pick_Hint_Delay();
    // A delay of zero or less shows the hint within this call, without a timer.
    if (wait > 0) {
        After(wait, Key_Tap_Indication, &Level_View::Tap_Indication);
    } else {
        Tap_Indication();
    }
    if (STN) STN->Hide_All_Btn();
}

// A position is relative to the node's parent, so it goes through world space to reach the layer's
// own, scaled space. A null node gives the origin.
Vec2 Level_View::Layer_Position(const Node* node) const {
    if (!node) return Vec2(0, 0);
    const Node* parent = node->getParent();
    const Vec2 world = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return convertToNodeSpace(world);
}

// In a 640 x 1136 window, going from (100, 200) to (420, 484) gives distances of 320 and 284; the
// width decides with a share of 0.5, so the flight takes 0.35 s unless flyBackMinimum is larger.
float Level_View::Fly_Back_Time(Vec2 from, Vec2 to) const {
    const Size window = Director::getInstance()->getWinSize();
    const float dx = std::fabs(from.x - to.x);
    const float dy = std::fabs(from.y - to.y);
    // The larger distance decides, as a share of the window; a tie takes the height.
    float share = dx > dy ? dx / window.width : dy / window.height;
    // A window side of zero would give infinity or not-a-number; the full time is used then.
    if (!std::isfinite(share)) share = 1.0f;
    return kFlyBackFull * std::max(share, config_.flyBackMinimum);
}

// A false from Before_Fly_Back returns before Reset_Began too, so the hold, the loop sound and the
// buttons stay as the hook left them. Without a step tool there is no flight, but the reset still
// happens.
void Level_View::Tool_End() {
    Carry_Sprite->stopAllActions();
    if (!Before_Fly_Back()) return;
    if (Sprite* tool = Step_Tool()) {
        const Vec2 target = Layer_Position(tool);
        const float t = Fly_Back_Time(Touch_Pos, target);
        AudioPlayer::shared().playEffect("Tool_Exit.mp3");
        // A rate of 1 leaves the motion linear.
        FiniteTimeAction* move = EaseIn::create(MoveTo::create(t, target), 1.0f);
        FiniteTimeAction* flight = config_.flyBackRotates
                                       ? static_cast<FiniteTimeAction*>(
                                             Spawn::create(move, RotateTo::create(t, tool->getRotation()), nullptr))
                                       : move;
        Carry_Sprite->runAction(Sequence::create(flight, Hide::create(), nullptr));
        // The original reappears after the same time t that the copy needs to arrive and hide, so
        // the two change places at the target.
        tool->runAction(Sequence::create(DelayTime::create(t), Show::create(), nullptr));
    }
    // The hold ends while the copy is still flying; Gate_Busy sees the running action on
    // Carry_Sprite and keeps a new pick out until it lands.
    Reset_Began();
}

void Level_View::Reset_Began() {
    Hide_Hand_Pieces();
    AudioPlayer::shared().stopEffect(Loop_Sound_ID);
    if (STN) STN->Show_All_Btn();
    IS_Tool_Hold = false;
}

FiniteTimeAction* Level_View::Move_Ease_Out(float t, Vec2 by) { return EaseBackOut::create(MoveBy::create(t, by)); }

FiniteTimeAction* Level_View::Move_Ease_In(float t, Vec2 by) { return EaseBackIn::create(MoveBy::create(t, by)); }

// The name is captured by value because the call runs later, when the caller's string may be gone.
FiniteTimeAction* Level_View::Sound_Call(const std::string& file) {
    return CallFunc::create([file] { AudioPlayer::shared().playEffect(file); });
}

void Level_View::Commom_Tool_Done(Sprite* done, Sprite* next) {
    const Tool_Change& c = config_.toolChange;
    // "in" means the piece arrives: it overshoots and settles with the ease-out, while a leaving
    // piece first draws back with the ease-in.
    auto move = [](float t, Vec2 by, bool eased, bool in) -> FiniteTimeAction* {
        if (!eased) return MoveBy::create(t, by);
        return in ? Move_Ease_Out(t, by) : Move_Ease_In(t, by);
    };
    Carry_Sprite->runAction(Sequence::create(DelayTime::create(c.carryDelay), Sound_Call("Tool_Exit.mp3"),
                                             move(c.carryTime, c.carryMove, c.carryEased, false), nullptr));
    if (Side_Panel) {
        Side_Panel->runAction(Sequence::create(DelayTime::create(c.outDelay),
                                               move(c.outTime, c.outMove, c.outEased, false), nullptr));
    }
    if (done) {
        done->runAction(Sequence::create(DelayTime::create(c.outDelay), move(c.outTime, c.outMove, c.outEased, false),
                                         Hide::create(), CallFunc::create([] {}), nullptr));
    }
    // Both panel sequences start now and only their delays keep them apart, so inDelay should be
    // no less than outDelay + outTime: leaving at 0.5 s for 0.5 s means entering from 1.0 s.
    if (Side_Panel) {
        Side_Panel->runAction(Sequence::create(DelayTime::create(c.inDelay),
                                               move(c.inTime, c.inMove, c.inEased, true), nullptr));
    }
    if (next) {
        next->runAction(Sequence::create(DelayTime::create(c.inDelay), Show::create(), Sound_Call("Tool_Exit.mp3"),
                                         move(c.inTime, c.inMove, c.inEased, true), nullptr));
    }
    After(c.reArm, Key_Tool_Indication, &Level_View::Tool_Indication);
}

// Each call flips the state. The bar is emptied on opening, not on closing, so its last value
// stays up during the fade-out.
void Level_View::Progress_Entry_Exit() {
    if (!Progress_Back) return;
    if (Progress_Back->getName() == "CLOSE") {
        if (Progress_Bar) Progress_Bar->setPercentage(0);
        Progress_Back->setName("OPEN");
        if (config_.progressSounds) AudioPlayer::shared().playEffect("PanelIn.mp3");
        Progress_Back->runAction(Sequence::create(Show::create(), FadeTo::create(0.5f, 255), nullptr));
    } else {
        Progress_Back->setName("CLOSE");
        if (config_.progressSounds) AudioPlayer::shared().playEffect("PanelOut.mp3");
        Progress_Back->runAction(Sequence::create(FadeTo::create(0.5f, 0), Hide::create(), nullptr));
    }
}

// The burst comes every time, the praise only when the cooldown has run out: with 2 s, calls at 0,
// 1 and 3 s give three bursts and praise at 0 and 3. Without a cooldown node each call praises.
void Level_View::Tool_Done_Particle(Vec2 p) {
    if (!Cooldown_Node) {
        Appriciation();
    } else if (Cooldown_Node->getNumberOfRunningActions() == 0) {
        Appriciation();
        Cooldown_Node->runAction(DelayTime::create(config_.cooldownSeconds));
    }
    Particle(this, p, 0.1f, false, config_.praiseZ);
}

void Level_View::View_Done() {
    // Touches may still be off from the step that ended, and the closing panel needs them.
    Touch_Enable();
    if (STN) STN->Icon_Hide();
    Particle(this, kViewDoneBurst, 0.2f, true, 15);
    if (STN) STN->Level_Complete_Call();
}

// The sound comes before the skeleton test, so it plays even where there is no puppy to animate.
void Level_View::Play_Puppy_Loop(const std::string& animation, bool withDogSound) {
    if (withDogSound) {
        char file[32];
        std::snprintf(file, sizeof file, "DogSound_%d.mp3", randomInt(1, 3));
        AudioPlayer::shared().playEffect(file);
    }
    if (!Puppy_Skeleton) return;
    Puppy_Skeleton->stopAllActions();
    Puppy_Skeleton->setAnimation(0, animation, true);
}

// ---- Touches -----------------------------------------------------------------------------------

Vec2 Level_View::Layer_Point(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

// The bar entries can be null in a level without progress; Gate_Busy skips them.
std::vector<Node*> Level_View::Gate_Nodes() const { return {Carry_Sprite, Progress_Bar, Progress_Back}; }

// A running action on a gate node means a flight or fade is under way, and a pick at that moment
// would pull Carry_Sprite out of it.
bool Level_View::Gate_Busy() const {
    if (PopupOpen || IS_Tool_Hold) return true;
    for (Node* node : Gate_Nodes()) {
        if (node && node->getNumberOfRunningActions() > 0) return true;
    }
    return false;
}

// Returns true even when the gate is busy, because a one-by-one listener gets the moves and the
// end only of touches it has claimed.
bool Level_View::onTouchesBegan(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    if (Gate_Busy()) return true;
    Touch_Began_Tests();
    return true;
}

void Level_View::onTouchesMoved(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    if (!IS_Tool_Hold) return;
    // Moved before the use test, so the test sees where the tool is now.
    Carry_Sprite->setPosition(Touch_Pos + Carry_Offset());
    Use_Test();
}

void Level_View::onTouchesEnded(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    if (IS_Tool_Hold) {
        Release_Test();
        // Asked again because Release_Test may have placed the tool and ended the hold; only a
        // tool still held flies back, with a new hint a second later.
        if (IS_Tool_Hold) {
            Tool_End();
            After(1.0f, Key_Tool_Indication, &Level_View::Tool_Indication);
        }
    }
    ++Touch_End_CNT;
}
