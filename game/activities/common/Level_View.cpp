/*
 * Drives a scene through its steps from two sides, touches and keyed one-shot timers. A touch
 * updates Touch_Pos, passes the gate, and is then matched against the row that Current_Tool()
 * resolves for Step_CNT; the row's callbacks do the scene's own work while Carry_Sprite follows
 * the finger. When a goal is met, Next_Step closes the gate and Tool_Entry_Exit later advances the
 * counter and runs the scene's script. IS_Tool_Hold, Step_Finished and the running actions of a
 * few nodes together decide whether a touch may pick, so code that changes one of them also
 * changes when input counts.
 */
#include "game/activities/common/Level_View.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/activities/common/Activity_Frame.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"
#include "game/shell/Timer_Keys.h"
#include "game/shell/Timer_Keys.h"

using namespace snug;

namespace {

// Every scene preloads these before its own effects.
const char* const kSharedSounds[] = {"Tap_Button.mp3", "PanelIn.mp3", "PanelOut.mp3", "Tool_Exit.mp3"};

// Where the big end-of-activity burst is centred.
const Vec2 kViewDoneBurst(320, 568);

// A fly-back across the whole window lasts this long (seconds).
constexpr float kFlyBackFull = 0.7f;

// A sub-game's scene comes in over its parent with this fade (seconds).
constexpr float kSubGameFade = 0.5f;

// The clouds of the outdoor scenes: where each starts, how far it fades in and how long its first
// and its later crossings take (seconds).
struct Sky_Cloud {
    // The x is only the starting place; Sky_Cloud_Run keeps the y for every crossing.
    Vec2 at;
    int opacity;
    float fadeSeconds;
    // Separate from the later time because the first way is shorter. The first cloud covers 180
    // units (x 80 to -100) in 5 s, then 840 units (x 740 to -100) in 20 s, which is 36 and then 42
    // units a second.
    float firstCrossing;
    float laterCrossing;
};
// Clouds are numbered from 1, so cloud i reads row i - 1.
const Sky_Cloud kSkyClouds[] = {
    {{80, 1050}, 200, 1, 5, 20},
    {{320, 975}, 255, 1, 10, 22},
    {{560, 900}, 225, 3, 12.5f, 24},
};

// Works on its own copy of the slide. Only the sign of x changes, {500, 0} to {-500, 0}; delay,
// easing and the flags stay.
Slide Mirror(Slide s) {
    s.by.x = -s.by.x;
    return s;
}

// The old x is read before the assignment, so {500, 0} becomes {0, 500}. Any y the slide had is
// dropped.
Slide Upright(Slide s) {
    s.by = Vec2(0, s.by.x);
    return s;
}

// The same change with `turn` applied to each of its three moves.
Tool_Change Turned(const Tool_Change& t, Slide (*turn)(Slide)) {
    // Copying the whole change first carries panel, reArm and toolsGrow over unturned.
    Tool_Change c = t;
    c.carry = turn(t.carry);
    c.out = turn(t.out);
    c.in = turn(t.in);
    return c;
}

}  // namespace

// With the default distances the carried sprite then leaves by +1200, the done tool by -500, and
// the next one comes in by +500.
Tool_Change Tool_Change::Mirrored() const { return Turned(*this, Mirror); }

// Signs survive the turn: a default `out` of +500 in x becomes +500 in y, and `carry` becomes
// -1200 in y.
Tool_Change Tool_Change::Vertical() const { return Turned(*this, Upright); }

Scene* Scene_With_Layer(Layer* layer, const char* what) {
    Scene* scene = Scene::create();
    if (!layer) {
        log("a scene's layer could not be built: %s", what);
        return scene;
    }
    scene->addChild(layer);
    return scene;
}

Level_View::Level_View(const Level_Config& config) : config_(config) {}

Level_View::~Level_View() {
    // Balances the retain in Register_Touches. The pointer is still null when init stopped before
    // that call or never ran.
    if (listener_) listener_->release();
}

// The building happens here and not in the constructor because virtual calls made there would not
// reach the scene's overrides, and Build_Nodes has no body at this level. The order below is part
// of the contract with those overrides.
bool Level_View::init() {
    if (!Layer::init()) return false;

    // Direction and IS_Print have to be in place before Activity_Panel_Only, since the panel reads
    // them while it is built.
    Direction = config_.direction;
    Touch_End_CNT = 1;
    // The first Tool_Entry_Exit hands this value to Step_Script and leaves Step_CNT one higher:
    // from -1, the script is called with -1 and the first tool row used is that of step 0.
    Step_CNT = config_.startStep;
    IS_Print = config_.isPrint;

    if (config_.hasHand) {
        Hand = createNode<Hand_Indication>();
        if (Hand) addChild(Hand, config_.handZ);
    }
    STN = Activity_Panel_Only(this, config_.panelZ);
    // Must precede the reading of Progress_Done_VAL further down, because the default prologue
    // raises that flag for the run's first activity. STN may be null here.
    Loading_Prologue();

    if (config_.cooldownSeconds > 0) {
        // An empty node that serves as a clock: the delay action running on it marks the cooldown
        // in Tool_Done_Particle.
        Cooldown_Node = Node::create();
        addChild(Cooldown_Node);
    }

    // Carry_Sprite, Progress_Back and Progress_Bar are still null inside Build_Nodes. A scene that
    // hangs something on them has to wait for Build_After_Carry.
    Build_Nodes();
    Hold_Scene_Images();
    if (config_.hasProgress) Build_Progress();
    Build_Carry();
    Build_After_Carry();
    Register_Touches();

    Activity_Fit(this, STN);

    if (config_.perFrame) scheduleUpdate();
    After(config_.preloadDelay, Key_Preload_Sound, &Level_View::Preload_Sound);
    if (!config_.startTimers) {
        Used_Long_Delays = Progress_Done_VAL;
        return true;
    }
    Used_Long_Delays = Activity_Long_Start();
    // With the default config the opening starts at 2.5 s and the first step at 3 s on a long
    // start, and at 0.5 s and 1 s on a short one, so the opening has a half-second lead either
    // way.
    After(Used_Long_Delays ? config_.enterLong : config_.enterShort, Key_Enter_Effect, &Level_View::Enter_Effect);
    After(Used_Long_Delays ? config_.firstStepLong : config_.firstStepShort, Key_Tool_Entry_Exit,
          &Level_View::Tool_Entry_Exit);
    return true;
}

void Level_View::Loading_Prologue() { Activity_Prologue(STN, config_.loadingHigh); }

void Level_View::Hold_Scene_Images() { heldImages_.load(Scene_Images()); }

void Level_View::Build_Progress() {
    Progress_Back = Sprite::create("LD_Progress_Back.png");
    Progress_Back->setPosition(config_.progressOffset.x + Max_Gap_WIDTH, config_.progressOffset.y);
    Progress_Back->setScale(Item_Scale - 0.15f);
    Progress_Back->setRotation(90);
    // The name is the frame's open or closed state, which Progress_Entry_Exit tests and flips. It
    // has to agree with the hidden, fully transparent look set below, from which the first fade-in
    // starts.
    Progress_Back->setName("CLOSE");
    addChild(Progress_Back, config_.progressZ);
    Progress_Back->setVisible(false);
    Progress_Back->setOpacity(0);

    Progress_Bar = ProgressTimer::create(Sprite::create("LD_Progress_Up.png"));
    Progress_Bar->setType(ProgressTimer::Type::BAR);
    const Size& size = Progress_Back->getContentSize();
    Progress_Bar->setPosition(size.width / 2, size.height / 2);
    // Only the width changes, growing from the right-hand edge. The bar inherits the quarter turn
    // of Progress_Back, so on screen it fills along the vertical.
    Progress_Bar->setBarChangeRate(Vec2(1, 0));
    Progress_Bar->setMidpoint(Vec2(1, 0));
    Progress_Bar->setPercentage(0);
    Progress_Back->addChild(Progress_Bar);
}

void Level_View::Build_Carry() {
    // Has no image yet. The same node serves one pick after another, with Set_Up_Carry swapping
    // its texture.
    Carry_Sprite = Sprite::create();
    addChild(Carry_Sprite, config_.carryZ);
    Carry_Sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    Carry_Sprite->setScale(Item_Scale);
}

void Level_View::Register_Touches() {
    listener_ = EventListenerTouchOneByOne::create();
    // Held until the destructor releases it. The handlers below capture a plain `this` and call
    // virtual methods, so a scene's overrides are reached.
    listener_->retain();
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchesBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchesMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchesEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchesCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Level_View::update(float) {}

// ---- Scheduling --------------------------------------------------------------------------------

void Level_View::After(float seconds, const std::string& key, std::function<void()> call) {
    scheduleOnce([call = std::move(call)](float) { call(); }, seconds, key);
}

void Level_View::Cancel(const std::string& key) { unschedule(key); }

bool Level_View::Is_Pending(const std::string& key) const { return isScheduled(key); }

// ---- Steps -------------------------------------------------------------------------------------

void Level_View::Tool_Entry_Exit() {
    // Opens the gate that Next_Step closed.
    Step_Finished = false;
    const int old = Step_CNT;
    // Advanced before the script runs, so anything the script calls already sees the new step.
    // Leaving step 2 means Step_Script(2) with Step_CNT at 3, and Row_For_Step looks for row 3.
    Step_CNT = old + 1;
    Step_Script(old);
}

void Level_View::Next_Step(float seconds) {
    // Set at once and not when the timer fires, so touches during the wait pick nothing. A second
    // call within the wait restarts the same key, and the counter still advances only once.
    Step_Finished = true;
    After(seconds, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
}

// ---- Sub-games ---------------------------------------------------------------------------------

void Level_View::Push_Sub_Game(Scene* scene) {
    if (!scene) return;
    Director::getInstance()->pushSceneWithFade(scene, kSubGameFade);
}

void Level_View::Sub_Game_Done(float delay) {
    // Drops a pending step, hint or preload as well, so that none of them fires while the scene
    // waits to be popped.
    unscheduleUpdate();
    unscheduleAllCallbacks();
    if (STN) STN->Icon_Hide();
    Particle(this, kViewDoneBurst, 0.2f, true, 15);
    // An action, not a timer: the timers were all just cancelled.
    runAction(Sequence::create(DelayTime::create(delay),
                               CallFunc::create([] { Director::getInstance()->popScene(); }), nullptr));
}

// ---- Shared operations -------------------------------------------------------------------------

std::span<const char* const> Level_View::Shared_Sounds() { return kSharedSounds; }

void Level_View::Preload_Sound() {
    AudioPlayer& audio = AudioPlayer::shared();
    for (const char* file : kSharedSounds) audio.preloadEffect(file);
    for (const std::string& file : Scene_Sounds()) audio.preloadEffect(file);
}

void Level_View::Enter_Effect() {}

void Level_View::Touch_Enable() { Director::getInstance()->getEventDispatcher()->setEnabled(true); }

void Level_View::Touch_Disable() { Director::getInstance()->getEventDispatcher()->setEnabled(false); }

void Level_View::Touch_Duration(float t) {
    // The latest call decides: input switched off at 0 s for 2 s and again at 1 s for 3 s comes
    // back at 4 s, not at 2 s.
    Cancel(Key_Touch_Enable);
    Touch_Disable();
    After(t, Key_Touch_Enable, &Level_View::Touch_Enable);
}

void Level_View::Hide_Hand_Pieces() {
    // Null when the config asks for no hand or the hand could not be created.
    if (!Hand) return;
    Hand->HideHand();
    Hand->HideRound1();
    Hand->HideRound2();
    Hand->HideArrow1();
}

void Level_View::Arrow_At(Vec2 at) { Arrow_At(at, 0.2f, Item_Scale); }

void Level_View::Arrow_At(Vec2 at, float delay, float scale) {
    if (Hand) Hand->Arrow1Indi(at, delay, scale, 180, -1, false);
}

void Level_View::Tap_Sound() {
    // Both timers go before the hand is hidden; a hint left pending would bring it back after the
    // tap.
    Cancel(Key_Tool_Indication);
    Cancel(Key_Tap_Indication);
    Hide_Hand_Pieces();
    AudioPlayer::shared().playEffect("Tap_Button.mp3");
}

// ---- Picking -----------------------------------------------------------------------------------

void Level_View::Set_Up_Carry(const std::string& image, Vec2 at) {
    // Wipes what the last carry left on the shared sprite, such as a rotation from the flight or
    // the Hide that ends it. Running actions are not stopped here; the default Gate_Nodes lists
    // this sprite, so a touch cannot pick while they run.
    Carry_Sprite->setRotation(0);
    Carry_Sprite->setOpacity(255);
    Carry_Sprite->setTexture(image);
    Carry_Sprite->setVisible(true);
    Carry_Sprite->setScale(Item_Scale);
    Carry_Sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
    Carry_Sprite->setPosition(at);
    Carry_Sprite->setFlippedX(false);
}

// Has to follow Set_Up_Carry, whose anchor and scale it replaces. After_Pick comes last, so a
// scene's own changes win over the row's.
void Level_View::Apply_Grip(const Step_Tool& row) {
    Carry_Sprite->setAnchorPoint(row.anchor);
    Carry_Sprite->setScale(row.scale > 0 ? row.scale : Item_Scale);
    After_Pick();
}

void Level_View::Pick_Hint(const Step_Tool& row) {
    if (row.hintDelay > 0) {
        // Waits under the key that Tap_Sound cancels, so the next pick discards a hint that has
        // not shown yet.
        After(row.hintDelay, Key_Tap_Indication, &Level_View::Tap_Indication);
    } else if (row.hintDelay == 0) {
        Tap_Indication();
    }
}

void Level_View::Click_Common_Action(Sprite* tool, const std::string& image, Vec2 at) {
    const Step_Tool row = Current_Tool();
    Tap_Sound();
    IS_Tool_Hold = true;
    // Hidden while its image is in hand; Tool_End shows it again when the flight ends.
    if (tool) tool->setVisible(false);
    // The row's offset is not added here. It takes effect with the first move, unless the row uses
    // byDelta; Pick_In_Place adds it straight away.
    Set_Up_Carry(image, at);
    Apply_Grip(row);
    Pick_Hint(row);
    if (STN) STN->Hide_All_Btn();
}

void Level_View::Pick_In_Place(const std::string& image, Vec2 at) {
    const Step_Tool row = Current_Tool();
    Tap_Sound();
    IS_Tool_Hold = true;
    Set_Up_Carry(image, at + row.offset);
    Apply_Grip(row);
    Pick_Hint(row);
    if (STN) STN->Hide_All_Btn();
}

bool Level_View::Tool_Hit(const Sprite* tool, bool mustBeVisible, bool mustBeFresh) const {
    if (!tool) return false;
    // A tool riding on a plate or panel is tested in its parent's space.
    const Node* parent = tool->getParent();
    // Direct children of the layer, and a tool without a parent, are already in the layer's space
    // and need no conversion.
    const Vec2 at = parent && parent != this ? parent->convertToNodeSpace(convertToWorldSpace(Touch_Pos)) : Touch_Pos;
    // A tag of -1 means untouched. Table_Pick changes it to 1 on rows with `progress`, so if such
    // a row keeps `fresh` true, its tool cannot be picked again until something resets the tag.
    return tool->getBoundingBox().containsPoint(at) && (!mustBeVisible || tool->isVisible()) &&
           (!mustBeFresh || tool->getTag() == -1);
}

bool Level_View::Table_Pick() {
    const Step_Tool row = Current_Tool();
    // Returning false sends the touch on to Touch_Began_Tests, which is how a row without an image
    // leaves the pick to the scene.
    if (!row.tool || !row.image) return false;
    if (!Tool_Hit(row.tool, row.visible, row.fresh)) return false;
    if (row.canPick && !row.canPick()) return false;
    if (row.onPick) row.onPick();
    // Progress_Entry_Exit is a toggle, so it may run for the first pick only. Picking the same
    // tool up again finds tag 1 and leaves the bar open.
    if (row.progress && row.tool->getTag() == -1) {
        row.tool->setTag(1);
        Progress_Entry_Exit();
    }
    // Both ways of picking resolve the row again, so an onPick that changes Step_CNT also changes
    // the grip and the hint.
    if (row.inPlace) {
        Pick_In_Place(row.image, Touch_Pos);
    } else {
        Click_Common_Action(row.tool, row.image, Touch_Pos);
    }
    if (row.afterPick) row.afterPick();
    return true;
}

// ---- Carried box, strips, bar ------------------------------------------------------------------

Rect Level_View::Carried_Box() const { return Carry_Sprite->getBoundingBox(); }

Rect Level_View::Working_Strip(float height, Strip_End end) const {
    const Rect box = Carried_Box();
    // An x coordinate used as a length. For a box from x 100 to 300, Right_Edge gives a width of
    // 300 and a strip from 100 to 400, while Centre gives 200 and a strip from 100 to 300.
    const float width = end == Strip_End::Right_Edge ? box.getMaxX() : box.getMidX();
    return Rect(box.getMinX(), box.getMinY(), width, height);
}

Rect Level_View::Layer_Rect(const Node* node) const {
    const Vec2 centre = Layer_Position(node);
    const Size& size = node->getContentSize();
    // Takes the node's position as its middle and ignores its scale and anchor: a 100 x 60 node at
    // (300, 400) gives a rectangle starting at (250, 370).
    return Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

bool Level_View::Mid_Points_Meet(const Rect& a, const Rect& b, float size) {
    // In effect the centres may lie up to `size` apart on each axis. With size 40, centres at x
    // 100 and 140 give boxes 80 to 120 and 120 to 160, which still meet.
    const float half = size / 2;
    const Rect ra(a.getMidX() - half, a.getMidY() - half, size, size);
    const Rect rb(b.getMidX() - half, b.getMidY() - half, size, size);
    return ra.intersectsRect(rb);
}

Vec2 Level_View::Layer_Position(const Node* node) const {
    if (!node) return Vec2(0, 0);
    const Node* parent = node->getParent();
    // The position of a node without a parent is taken as world coordinates.
    const Vec2 world = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return convertToNodeSpace(world);
}

void Level_View::Bar_Add(double by, float seconds) {
    if (!Progress_Bar) return;
    // Counts from the percentage shown at this moment: 30 plus 12.5 heads for 42.5. While an
    // earlier fill is still running, that is its in-between value and not its goal.
    const double target = static_cast<double>(Progress_Bar->getPercentage()) + by;
    Progress_Bar->runAction(ProgressTo::create(seconds, static_cast<float>(target)));
}

// A scene without a bar counts as not busy, and Bar_Percent gives 0.
bool Level_View::Bar_Busy() const { return Progress_Bar && Progress_Bar->getNumberOfRunningActions() > 0; }

float Level_View::Bar_Percent() const { return Progress_Bar ? Progress_Bar->getPercentage() : 0.0f; }

// ---- Fly-back ----------------------------------------------------------------------------------

float Level_View::Fly_Back_Time(Vec2 from, Vec2 to) const {
    const Size window = Director::getInstance()->getWinSize();
    const float dx = std::fabs(from.x - to.x);
    const float dy = std::fabs(from.y - to.y);
    // The larger distance decides, as a share of the window; a tie takes the height.
    float share = dx > dy ? dx / window.width : dy / window.height;
    // A window side of zero makes the share infinite or NaN; it then counts as a full crossing.
    if (!std::isfinite(share)) share = 1.0f;
    // In a 640 x 1136 window, going back from (100, 200) to (420, 300) covers half the width and
    // takes 0.35 s. With the default minimum no flight is shorter than 0.091 s.
    return kFlyBackFull * std::max(share, config_.flyBackMinimum);
}

void Level_View::Tool_End() {
    const Step_Tool row = Current_Tool();
    // Only a tool in hand can be kept; a call made with nothing held goes on to the reset.
    if (IS_Tool_Hold && row.keepHeld && row.keepHeld()) return;
    // An action still moving the sprite would pull against the flight started below.
    Carry_Sprite->stopAllActions();
    if (row.onFlyBack) row.onFlyBack();
    // A row without a tool has nowhere to fly to, so only the carry state is reset.
    if (Sprite* tool = row.tool) {
        const Vec2 target = Layer_Position(tool);
        const float t = Fly_Back_Time(Touch_Pos, target);
        AudioPlayer::shared().playEffect("Tool_Exit.mp3");
        FiniteTimeAction* move = EaseIn::create(MoveTo::create(t, target), 1.0f);
        FiniteTimeAction* flight = config_.flyBackRotates
                                       ? static_cast<FiniteTimeAction*>(
                                             Spawn::create(move, RotateTo::create(t, tool->getRotation()), nullptr))
                                       : move;
        Carry_Sprite->runAction(Sequence::create(flight, Hide::create(), nullptr));
        // Waits for the same t as the flight, so the tool reappears as its carried image hides and
        // the player sees one object throughout.
        tool->runAction(Sequence::create(DelayTime::create(t), Show::create(), nullptr));
    }
    // The hold ends now, not on landing. Until then the flight itself keeps the gate shut, as the
    // default Gate_Nodes includes Carry_Sprite.
    Reset_Began();
}

void Level_View::Reset_Began() {
    Hide_Hand_Pieces();
    AudioPlayer::shared().stopEffect(Loop_Sound_ID);
    if (STN) STN->Show_All_Btn();
    IS_Tool_Hold = false;
}

// ---- Moves and the tool change -----------------------------------------------------------------

FiniteTimeAction* Level_View::Move_By(float seconds, Vec2 by, Ease ease) {
    FiniteTimeAction* move = MoveBy::create(seconds, by);
    switch (ease) {
        case Ease::Back_In: return EaseBackIn::create(move);
        case Ease::Back_Out: return EaseBackOut::create(move);
        case Ease::In: return EaseIn::create(move, 1.0f);
        case Ease::None: break;
    }
    return move;
}

FiniteTimeAction* Level_View::Sound_Call(const std::string& file) {
    // The name is captured by value because the call runs later, when the argument may be gone.
    return CallFunc::create([file] { AudioPlayer::shared().playEffect(file); });
}

void Level_View::Build_Sky_Clouds(Node* parent, Sprite* (&clouds)[4]) {
    for (int i = 1; i <= 3; ++i) {
        clouds[i] = Add_Sprite(parent, Image_Name("HM_Cloud_%d.png", i), kSkyClouds[i - 1].at);
        clouds[i]->setOpacity(0);
    }
}

void Level_View::Sky_Clouds_In(Sprite* (&clouds)[4], int (&firstRun)[4]) {
    for (int i = 1; i <= 3; ++i) {
        clouds[i]->runAction(FadeTo::create(kSkyClouds[i - 1].fadeSeconds, kSkyClouds[i - 1].opacity));
        firstRun[i] = 1;
    }
}

void Level_View::Sky_Cloud_Run(Sprite* (&clouds)[4], int (&firstRun)[4], int i, std::function<void()> again) {
    if (i < 1 || i > 3) return;
    Sprite* cloud = clouds[i];
    const Sky_Cloud& row = kSkyClouds[i - 1];
    const float y = row.at.y;
    if (firstRun[i]) {
        // Cleared before the cloud sets off, so if `again` calls back here for the same cloud it
        // takes the endless branch below.
        firstRun[i] = 0;
        cloud->runAction(Sequence::create(MoveTo::create(row.firstCrossing, Vec2(-100, y)),
                                          MoveTo::create(0, Vec2(740, y)), CallFunc::create(std::move(again)),
                                          nullptr));
        return;
    }
    // Relies on the cloud standing at x 740, where the first run put it; each round ends there
    // too, so the loop has no visible jump. `again` is not used on this path.
    cloud->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(row.laterCrossing, Vec2(-100, y)), MoveTo::create(0, Vec2(740, y)), nullptr)));
}

// With a gap of 50, 500 becomes 550 and -500 becomes -550. Zero stays zero, so a purely vertical
// move gains no sideways drift.
float Level_View::Off_Screen(float dx) { return dx > 0 ? dx + Max_Gap_WIDTH : dx < 0 ? dx - Max_Gap_WIDTH : 0.0f; }

Vec2 Level_View::Off_Screen(Vec2 by) {
    const float dy = by.y > 0 ? by.y + Max_Gap_HEIGHT : by.y < 0 ? by.y - Max_Gap_HEIGHT : 0.0f;
    return Vec2(Off_Screen(by.x), dy);
}

// The counterpart of Off_Screen. With a gap of 50, a node meant for x 900 waits at 950, and a
// slide of -500 grown to -550 still brings it to x 400.
Vec2 Level_View::Park_Right(Vec2 at) { return at + Vec2(Max_Gap_WIDTH, 0); }

Vec2 Level_View::Park_Left(Vec2 at) { return at - Vec2(Max_Gap_WIDTH, 0); }

void Level_View::Slide_Node(Node* node, const Slide& s) {
    if (!node) return;
    node->runAction(Sequence::create(DelayTime::create(s.delay), s.sound ? Sound_Call("Tool_Exit.mp3") : nullptr,
                                     s.show ? Show::create() : nullptr, Move_By(s.seconds, s.by, s.ease),
                                     s.hide ? Hide::create() : nullptr, nullptr));
}

void Level_View::Commom_Tool_Done(Sprite* done, Sprite* next) { Change_Tools(done, next, Step_Tool_Change()); }

// The slides are all started together and their own delays, counted from this call, set the
// sequence. By default `out` is timed from 1.0 to 1.7 s and `in` from 2.0 to 2.7 s, with the hint
// at 3.0 s after both. An override has to schedule Tool_Indication itself.
void Level_View::Change_Tools(Sprite* done, Sprite* next, const Tool_Change& c) {
    auto away = [](Slide s) {
        s.by = Off_Screen(s.by);
        return s;
    };
    // Only the two tools and the panel obey toolsGrow; the carried sprite's distance grows
    // regardless.
    auto tool = [&](Slide s) { return c.toolsGrow ? away(s) : s; };
    // Gives the panel the tool's timing and distance without its flags, so it is not hidden along
    // with the done tool and the sound is not doubled.
    auto bare = [&](Slide s) {
        s.sound = s.show = s.hide = false;
        return tool(s);
    };
    Slide_Node(Carry_Sprite, away(c.carry));
    if (c.panel) Slide_Node(Side_Panel, bare(c.out));
    Slide_Node(done, tool(c.out));
    if (c.panel) Slide_Node(Side_Panel, bare(c.in));
    Slide_Node(next, tool(c.in));
    After(c.reArm, Key_Tool_Indication, &Level_View::Tool_Indication);
}

void Level_View::Progress_Entry_Exit() {
    if (!Progress_Back) return;
    if (Progress_Back->getName() == "CLOSE") {
        // Emptied on opening and not on closing, so the bar keeps its fill while it fades out.
        if (Progress_Bar) Progress_Bar->setPercentage(0);
        Progress_Back->setName("OPEN");
        if (config_.progressSounds) AudioPlayer::shared().playEffect("PanelIn.mp3");
        Progress_Back->runAction(Sequence::create(Show::create(), FadeTo::create(0.5f, 255), nullptr));
    } else {
        // The state flips before the fade ends, so a call during the half second already counts as
        // the opposite request.
        Progress_Back->setName("CLOSE");
        if (config_.progressSounds) AudioPlayer::shared().playEffect("PanelOut.mp3");
        Progress_Back->runAction(Sequence::create(FadeTo::create(0.5f, 0), Hide::create(), nullptr));
    }
}

void Level_View::Tool_Done_Particle(Vec2 p) {
    // Only a configured cooldown limits the praise; a scene may use Cooldown_Node for its own
    // sounds without one.
    if (!Cooldown_Node || config_.cooldownSeconds <= 0) {
        Appriciation();
    } else if (Cooldown_Node->getNumberOfRunningActions() == 0) {
        Appriciation();
        // The running delay is the cooldown. With 3 s configured, successes at 0, 2 and 4 s are
        // praised at 0 and 4 s.
        Cooldown_Node->runAction(DelayTime::create(config_.cooldownSeconds));
    }
    // Outside the cooldown, so each success gets its burst even when the voice is held back.
    Particle(this, p, 0.1f, false, config_.praiseZ);
}

void Level_View::View_Done() {
    Particle(this, kViewDoneBurst, 0.2f, true, 15);
    Activity_End(STN);
}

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

// ---- Nodes -------------------------------------------------------------------------------------

std::string Level_View::Image_Name(const char* pattern, int n) {
    char text[96];
    // `pattern` is the format string itself, so it must hold one int conversion and nothing else
    // that takes an argument. Names beyond 95 characters are cut.
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

Sprite* Level_View::Add_Sprite(Node* parent, const std::string& image, Vec2 at, float scale, int z) {
    Sprite* s = Sprite::create(image);
    s->setPosition(at);
    s->setScale(scale);
    parent->addChild(s, z);
    return s;
}

void Level_View::Load_Images(const std::vector<std::string>& images) { heldImages_.load(images); }

ParticleSystem* Level_View::Add_Particles(Node* parent, const std::string& file, Vec2 at, int z, float scale,
                                          bool grouped) {
    ParticleSystem* p = ParticleSystem::create(file);
    if (!p) return nullptr;
    if (grouped) p->setPositionType(ParticlePositionType::Grouped);
    p->setPosition(at);
    p->setScale(scale);
    parent->addChild(p, z);
    // Keeps the system quiet until Emit_Unless_Active or the scene starts it.
    p->stopSystem();
    return p;
}

void Level_View::Emit_Unless_Active(ParticleSystem* p) {
    // The test makes this fit for calling on every touch move, where a reset each time would keep
    // starting the emission over.
    if (p && !p->isActive()) p->resetSystem();
}

// ---- Touches -----------------------------------------------------------------------------------

Vec2 Level_View::Layer_Point(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

std::vector<Node*> Level_View::Gate_Nodes() const { return {Carry_Sprite, Progress_Bar, Progress_Back}; }

bool Level_View::Gate_Busy() const {
    if (PopupOpen || IS_Tool_Hold || Step_Finished) return true;
    for (Node* node : Gate_Nodes()) {
        // Progress_Bar and Progress_Back are null in a scene without a progress bar, so the
        // default list can hold nulls.
        if (node && node->getNumberOfRunningActions() > 0) return true;
    }
    return false;
}

bool Level_View::onTouchesBegan(Touch* touch, Event*) {
    // Stored before any test, because Tool_Hit, Table_Pick and the scene's own tests read the
    // position from here.
    Touch_Pos = Layer_Point(touch);
    // The touch is claimed even though it picks nothing. Returning false would cut off its moved
    // and ended calls, and a tool that keepHeld left in hand needs them to follow the next finger.
    if (Gate_Busy()) return true;
    if (Table_Pick()) return true;
    Touch_Began_Tests();
    return true;
}

void Level_View::onTouchesMoved(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    if (!IS_Tool_Hold) return;
    const Step_Tool row = Current_Tool();
    if (row.byDelta) {
        Carry_Sprite->setPosition(Carry_Sprite->getPosition() + touch->getDelta());
    } else {
        Carry_Sprite->setPosition(Touch_Pos + row.offset);
    }
    // Runs once the sprite has moved, so Carried_Box and Working_Strip describe the new place.
    if (row.onMove) row.onMove();
}

void Level_View::End_Carry() {
    // An onRelease that has already dropped the tool has cleared the flag, and then neither the
    // fly-back nor the miss hint follows.
    if (!IS_Tool_Hold) return;
    Tool_End();
    if (config_.missHintSeconds >= 0) After(config_.missHintSeconds, Key_Tool_Indication, &Level_View::Tool_Indication);
}

void Level_View::onTouchesEnded(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    if (IS_Tool_Hold) {
        const Step_Tool row = Current_Tool();
        if (row.onRelease) row.onRelease();
        End_Carry();
    }
    // Counts every ended touch, with or without a tool in hand; cancelled ones are left out.
    ++Touch_End_CNT;
}

void Level_View::onTouchesCancelled(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    End_Carry();
}

// ---- Kit: the dustbin ---------------------------------------------------------------------------

void Level_View::Throw_Into_Bin(const Bin_Throw& t) {
    // Three nodes run side by side, matched only by their times. With the defaults the hop ends at
    // 0.1 s, the twin shows then and lands at 0.4 s, and the bin dips from 0.45 to 0.65 s and
    // returns to its height. A longer hopSeconds needs a later bobDelay.
    Carry_Sprite->runAction(Sequence::create(
        Spawn::create(RotateTo::create(t.hopSeconds, 0), JumpTo::create(t.hopSeconds, t.jumpTo, 0, 1), nullptr),
        Hide::create(), nullptr));
    // The puff rises over the bin where it stands now: its bob comes after the piece has landed.
    const Vec2 puff = t.bin->getPosition() + Vec2(0, 60);
    // The callbacks keep copies and not `t`, so the caller's Bin_Throw may go once this returns.
    t.copy->runAction(Sequence::create(
        DelayTime::create(t.hopSeconds), Show::create(), Sound_Call("Trash_Object.mp3"),
        Spawn::create(RotateBy::create(0.3f, 360), MoveTo::create(0.3f, t.dropAt), nullptr),
        CallFunc::create([this, puff] { Particle_Use(this, "HM_Dustbin_Particle.plist", 0, puff, 2, 4); }), nullptr));
    t.bin->runAction(Sequence::create(DelayTime::create(t.bobDelay), MoveBy::create(0.1f, Vec2(0, -10)),
                                      MoveBy::create(0.1f, Vec2(0, 10)), nullptr));
}

void Level_View::Empty_Carried_Pan(Vec2 from, const char* emptyImage, FiniteTimeAction* leave) {
    // Copied because the texture is swapped 0.2 s later, when the caller's pointer may no longer
    // be valid.
    const std::string empty = emptyImage;
    Carry_Sprite->setPosition(from);
    // The pan is emptied at full tilt, at 0.2 s; the praise and the burst wait until it is upright
    // at 0.4 s, and `leave` starts after them.
    Carry_Sprite->runAction(Sequence::create(
        RotateTo::create(0.2f, -20), CallFunc::create([this, empty] {
            AudioPlayer::shared().playEffect("Tool_Exit.mp3");
            Carry_Sprite->setTexture(empty);
        }),
        RotateTo::create(0.2f, 0), CallFunc::create([this] {
            Appriciation();
            Particle(this, Vec2(130, 230), 0.1f, false, 15);
        }),
        leave, nullptr));
}
