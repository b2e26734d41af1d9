/*
 * Builds a dress-up scene from a Dressup_Def and runs it from opening to end. init creates the
 * nodes in a fixed order and starts the timers. A touch on a thumb goes through Choose_Category to
 * Side_Panel_Effect, which slides in a refilled list; a tap there goes through
 * Side_Panel_Thumb_Click to the scene's Apply_Action, then Item_Praise and Done_Check. Once the
 * rope has dropped, its button leads to Done_End and View_Done. Much of the state sits on the
 * nodes: tags record open or tapped, and a running action means moving or cooling down, so an
 * extra action on such a node also changes what is blocked.
 */
#include "game/activities/home/Dressup_Base.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scrollview.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/activities/common/Activity_Frame.h"
#include "game/activities/common/Puppy_Idle.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

// A scale pulse repeated this many times runs for as long as the scene lives.
constexpr uint32_t kEndless = 4294967295u;

constexpr float kDogSoundCooldown = 7.0f;   // seconds on the puppy between two dog sounds
constexpr float kPraiseCooldown = 2.0f;     // seconds on Background between two praise voices
// Slides out and back in use this same distance, so the side panel returns to the same place
// however often categories are swapped.
constexpr float kPanelTravel = 500.0f;      // how far the bar and the side panel slide
const Vec2 kScrollAt(3.43f, 27.31f);       // the list's corner in the side panel
constexpr float kItemScale = 0.81f;
constexpr float kItemPressed = 0.71f;
// With Max_Gap_HEIGHT 0 the rope's top waits at 2320, and the drop of 800 in Done_Check leaves it
// at 1520.
const Vec2 kDoneRopeAt(375, 2320);          // half of Max_Gap_HEIGHT is added to y
const Vec2 kCelebrationAt(320, 568);


// Dips to low and comes back in 0.2 s. The node ends at rest whatever its scale was before, so
// rest must be its normal scale.
FiniteTimeAction* Press(float low, float rest) {
    return Sequence::create(ScaleTo::create(0.1f, low), ScaleTo::create(0.1f, rest), nullptr);
}

}  // namespace

// The struct is copied, so a temporary will do, but its text members are plain pointers and must
// outlive the scene; string literals do.
Dressup_Base::Dressup_Base(const Dressup_Def& def) : def_(def) {}

// Balances the retain in Register_Touches. The pointer is still null when init gave up before
// reaching that step.
Dressup_Base::~Dressup_Base() {
    if (listener_) listener_->release();
}

// The order matters: Before_Panel comes ahead of the panel that reads its globals, the puppy ahead
// of what is placed after it, and the list ahead of its first filling. Touches and update come
// last because their handlers use the bars and the list without null checks.
bool Dressup_Base::init() {
    if (!Layer::init()) return false;
    Direction = 2;
    IS_Print = true;
    // Slot 0 stays unused, so a category number is its own index; def_.categories must not exceed
    // Dressup_Max_Categories.
    for (int c = 1; c <= def_.categories; ++c) {
        Item_Total[c] = def_.itemTotal[c];
        Praise_Point[c] = def_.praisePoint[c];
    }
    Before_Panel();

    STN = Activity_Panel(this, 3, false);

    Background = Sprite::create(def_.background);
    Background->setPosition(320, 568);
    addChild(Background);
    Build_After_Background();

    Done_Rope = Sprite::create("BT_DoneRope.png");
    Done_Rope->setPosition(kDoneRopeAt.x, kDoneRopeAt.y + 0.5f * Max_Gap_HEIGHT);
    Done_Rope->setScale(Item_Scale);
    // Anchored at the middle of its top edge, so the swing in Done_Check turns the rope about its
    // upper end.
    Done_Rope->setAnchorPoint(Vec2(0.5f, 1.0f));
    Done_Rope->setVisible(false);
    addChild(Done_Rope, 1);
    Done_Button = Sprite::create("BT_Done.png");
    // In the rope's own space: halfway across, on its lower edge. As a child the button drops,
    // swings and leaves with the rope.
    Done_Button->setPosition(Done_Rope->getContentSize().width / 2, 0);
    Done_Rope->addChild(Done_Button);

    if (!Build_Puppy()) return false;
    Build_After_Puppy();
    Build_Bars();
    Build_List();
    // Current_Category is still 0 here, so each scene's version must cope with no category chosen.
    Panel_Thumb_Inner_Contant();
    Build_After_List();
    later_.load(Later_Images());
    Register_Touches();

    Activity_Fit(this, STN);

    scheduleUpdate();
    // Sounds load at 0.25 s, ahead of the opening at 0.5 s (2.5 s after a long start), whose first
    // step already plays one of them.
    scheduleOnce([this](float) { Preload_Sound(); }, 0.25f, Key_Preload_Sound);
    scheduleOnce([this](float) { Enter_Effect(); }, Activity_Long_Start() ? 2.5f : 0.5f, Key_Enter_Effect);
    return true;
}

// The stem gives both file names: "Dressup_Anim_%d" with number 3 loads "Dressup_Anim_3.json" and
// "Dressup_Anim_3.atlas". The optional slots are hidden before the first idle animation starts. A
// failed load makes init return false.
bool Dressup_Base::Build_Puppy() {
    const std::string stem = formatText(def_.skeleton, Skeleton_Number());
    Puppy_Skeleton = SkeletonNode::createWithFile(stem + ".json", stem + ".atlas", 1.0f);
    if (!Puppy_Skeleton) {
        log("dress-up: no puppy skeleton %s, the scene stays empty", stem.c_str());
        return false;
    }
    Puppy_Skeleton->setScale(0.9f);
    Puppy_Skeleton->setPosition(def_.puppyAt);
    addChild(Puppy_Skeleton);
    Enter_All_Slot_Maintain();
    Random_Animation();
    return true;
}

// Places the bar below its resting place; Enter_Effect raises it. The thumbs are its children, so
// they move with it and touches must be converted to bar space to test them. They start at scale 0
// and stay unseen until they pop in.
void Dressup_Base::Build_Bars() {
    Bottom_Panel = Sprite::create(def_.bottomPanel);
    Bottom_Panel->setPosition(def_.bottomPanelAt.x, def_.bottomPanelAt.y - Max_Gap_HEIGHT);
    Bottom_Panel->setScale(Item_Scale);
    addChild(Bottom_Panel);
    for (int c = 1; c <= def_.categories; ++c) {
        Main_Thumb[c] = Sprite::create(formatText(def_.categoryThumb, c));
        Main_Thumb[c]->setPosition(def_.thumbX0 + def_.thumbStep * (c - 1), 120);
        Main_Thumb[c]->setScale(0);
        Bottom_Panel->addChild(Main_Thumb[c]);
        Thumb_Mark[c] = Sprite::create("DV_Thumb_Exclamatory.png");
        const Size& size = Main_Thumb[c]->getContentSize();
        // Near the thumb's upper right corner, at 80% of its width and 90% of its height. The mark
        // scales with the thumb and stays until Item_Praise hides it.
        Thumb_Mark[c]->setPosition(0.8f * size.width, 0.9f * size.height);
        Main_Thumb[c]->addChild(Thumb_Mark[c]);
    }
}

// Builds all the item buttons once. Later categories reuse them: Show_Item only changes images and
// places, so the listener and the tag set here hold for the scene's whole life.
void Dressup_Base::Build_List() {
    Side_Panel = Sprite::create(def_.sidePanel);
    Side_Panel->setPosition(def_.sidePanelAt);
    Side_Panel->setScale(Item_Scale);
    addChild(Side_Panel);
    const Size& panel = Side_Panel->getContentSize();
    Item_Scroll = ScrollView::create();
    Item_Scroll->setDirection(ScrollView::Direction::VERTICAL);
    Item_Scroll->setContentSize(Size(panel.width, 0.95f * panel.height));
    Item_Scroll->setPosition(kScrollAt);
    Item_Scroll->setBounceEnabled(true);
    Item_Scroll->setScrollBarEnabled(false);
    // Visibility doubles as a flag: update takes a visible list to mean that a category has been
    // opened.
    Item_Scroll->setVisible(false);
    Side_Panel->addChild(Item_Scroll);
    for (int i = 1; i <= def_.buttons; ++i) {
        const std::string image = formatText(def_.itemThumb, def_.firstListCategory, i);
        Button* button = Button::create(image, image);
        // With buttonY0 3189, button 18 starts at 3189 - 178 * 17 = 163. Show_Item overwrites
        // these places when a category is listed.
        button->setPosition(120, def_.buttonY0 - 178.0f * (i - 1));
        button->setScale(kItemScale);
        // The tag is the item number that a tap passes to Apply_Action. It must be set before
        // Build_Item_Extras, which may index by it.
        button->setTag(i);
        button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
            Side_Panel_Thumb_Click(sender, type);
        });
        Item_Scroll->addChild(button);
        Item_Button[i] = button;
        Build_Item_Extras(button);
    }
}

// The extra retain keeps listener_ valid until the destructor releases it, whatever the dispatcher
// does with its own reference.
void Dressup_Base::Register_Touches() {
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchesBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchesMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchesEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

// ---- Timed parts -------------------------------------------------------------------------------

void Dressup_Base::Preload_Sound() {
    for (const char* file : {"Tool_Exit.mp3", "Tap_Button.mp3", "Button_Scale.mp3"}) audio().preloadEffect(file);
    for (int i = 1; i <= 3; ++i) audio().preloadEffect(formatText("DogSound_%d.mp3", i));
}

// The thumbs start only after the bar has stopped. With a gap of 0.24 s, thumb 6 waits 0.24 * 5 =
// 1.2 s more. While the bar rises its running action blocks touches, and a thumb still waiting or
// popping cannot be chosen.
void Dressup_Base::Enter_Effect() {
    FiniteTimeAction* rise = MoveBy::create(def_.barRiseSeconds, Vec2(0, kPanelTravel));
    if (def_.eased) rise = EaseBackOut::create(rise);
    auto popThumbs = CallFunc::create([this] {
        for (int c = 1; c <= def_.categories; ++c) {
            FiniteTimeAction* pop = ScaleTo::create(def_.thumbPopSeconds, def_.thumbScale);
            if (def_.eased) pop = EaseBackOut::create(pop);
            Main_Thumb[c]->runAction(Sequence::create(DelayTime::create(def_.thumbGapSeconds * (c - 1)),
                                                      Sound_Call("Button_Scale.mp3"), pop, nullptr));
        }
    });
    Bottom_Panel->runAction(Sequence::create(Sound_Call("Tool_Exit.mp3"), rise, popThumbs, nullptr));
}

void Dressup_Base::Random_Animation() {
    if (!Puppy_Skeleton) return;
    // The delay on the puppy is the cool-down timer: while it runs, new animations start without a
    // sound. The first call finds no action, so it plays one at once.
    if (Puppy_Skeleton->getNumberOfRunningActions() == 0) {
        Puppy_Skeleton->runAction(DelayTime::create(kDogSoundCooldown));
        audio().playEffect(formatText("DogSound_%d.mp3", randomInt(1, 3)));
    }
    const Idle_Pick pick = Play_Random_Idle(Puppy_Skeleton);
    // Null places are skipped. idleEntries has three places, so pick.count must not go above 3.
    for (int i = 0; i < pick.count; ++i) {
        if (def_.idleEntries[i]) *def_.idleEntries[i] = pick.entries[i];
    }
    // Each pick has its own length, so the loop sets a fresh one-shot timer every time. Done_End
    // stops it through this key.
    scheduleOnce([this](float) { Random_Animation(); }, static_cast<float>(pick.seconds), Key_Random_Animation);
}

// ---- Touches -----------------------------------------------------------------------------------

bool Dressup_Base::onTouchesBegan(Touch* touch, Event*) {
    const Vec2 world = touch->getLocation();
    Touch_Pos = convertToNodeSpace(world);
    if (PopupOpen || Side_Panel->getNumberOfRunningActions() > 0 || Bottom_Panel->getNumberOfRunningActions() > 0)
        return true;
    if (def_.ignoreTouchesAfterDone && Done_Button->getTag() == 1) return true;
    if (Touch_Blocked()) return true;

    // Done_Button is a child of the rope, so its box is in rope space. Testing there stays right
    // while the rope drops and swings.
    const Vec2 inRope = Done_Rope->convertToNodeSpace(world);
    if (Done_Rope->isVisible() && Done_Button->isVisible() && Done_Button->getTag() == -1 &&
        Done_Button->getBoundingBox().containsPoint(inRope)) {
        Done_End();
    }
    // The first match ends the loop, so one touch chooses at most one category.
    const Vec2 inBar = Bottom_Panel->convertToNodeSpace(world);
    for (int c = 1; c <= def_.categories; ++c) {
        if (Main_Thumb[c]->getBoundingBox().containsPoint(inBar) && Main_Thumb[c]->getNumberOfRunningActions() == 0) {
            Choose_Category(c);
            break;
        }
    }
    Last_Touch_Test(Touch_Pos);
    return true;
}

void Dressup_Base::onTouchesMoved(Touch* touch, Event*) { Touch_Pos = convertToNodeSpace(touch->getLocation()); }

void Dressup_Base::onTouchesEnded(Touch* touch, Event*) { Touch_Pos = convertToNodeSpace(touch->getLocation()); }

// Current_Category must be set before Side_Panel_Effect, because the list is filled from it.
// Category_Chosen runs in between, while the panel is still at rest.
void Dressup_Base::Choose_Category(int category) {
    audio().playEffect("Tap_Button.mp3");
    Current_Category = category;
    for (int c = 1; c <= def_.categories; ++c) {
        // A stopped pulse leaves its thumb at some scale in between, so every thumb is set back to
        // rest. Thumbs that had not popped in yet also appear at full size here.
        Main_Thumb[c]->stopAllActions();
        Main_Thumb[c]->setScale(def_.thumbScale);
    }
    const float low = def_.thumbPulse;
    const float rest = def_.thumbScale;
    auto* pulse = Sequence::create(ScaleTo::create(1.0f, low), ScaleTo::create(1.0f, rest), nullptr);
    // A quick press of 0.2 s, then an endless pulse of 2 s a cycle. That running action is what
    // keeps the current thumb from being chosen again.
    Main_Thumb[category]->runAction(Sequence::create(ScaleTo::create(0.1f, low), ScaleTo::create(0.1f, rest),
                                                     Repeat::create(pulse, kEndless), nullptr));
    Category_Chosen(category);
    Side_Panel_Effect(category);
}

// ---- Side panel and list -----------------------------------------------------------------------

void Dressup_Base::Side_Panel_Effect(int) {
    auto scrollToTop = CallFunc::create([this] { Item_Scroll->scrollToTop(1.0f, true); });
    // First opening: the panel is still off to the right, so it is filled at once and slides in
    // only. Setting the tag sends later choices down the swap path below.
    if (Background->getTag() == -1) {
        Item_Scroll->setVisible(true);
        Panel_Thumb_Inner_Contant();
        Item_Scroll->jumpToBottom();
        Background->setTag(1);
        Side_Panel->runAction(Sequence::create(Sound_Call("Tool_Exit.mp3"), Slide(0.5f, Vec2(-kPanelTravel, 0), true),
                                               scrollToTop, nullptr));
        return;
    }
    // The list is refilled for the category current once the panel is out of sight.
    auto refill = CallFunc::create([this] {
        Panel_Thumb_Inner_Contant();
        audio().playEffect("Tool_Exit.mp3");
        Item_Scroll->jumpToBottom();
    });
    // Out, refill and back in take 1 s. Side_Panel has a running action all that time, which
    // blocks category touches and item taps. The list comes in at its bottom end, then scrolls to
    // the top for 1 s.
    Side_Panel->runAction(Sequence::create(Sound_Call("Tool_Exit.mp3"), Slide(0.5f, Vec2(kPanelTravel, 0), false),
                                           refill, Slide(0.5f, Vec2(-kPanelTravel, 0), true), scrollToTop,
                                           nullptr));
}

void Dressup_Base::Hide_All_Items() {
    for (int i = 1; i <= def_.buttons; ++i) {
        Item_Button[i]->stopAllActions();
        Item_Button[i]->setVisible(false);
    }
}

// Numbers outside the buttons are ignored, so the array is never overrun. The same image serves
// the normal and pressed states, so the visible press comes from the scale action in
// Side_Panel_Thumb_Click.
void Dressup_Base::Show_Item(int i, int category, Vec2 at) {
    if (i < 1 || i > def_.buttons) return;
    const std::string image = formatText(def_.itemThumb, category, i);
    Item_Button[i]->loadTextures(image, image);
    Item_Button[i]->setPosition(at);
    Item_Button[i]->setVisible(true);
}

void Dressup_Base::Side_Panel_Thumb_Click(Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    if (Side_Panel->getNumberOfRunningActions() > 0) {
        // The list still shows the category going out; its item numbers mean nothing for the new one.
        log("dress-up: taps ignored while the side panel slides");
        return;
    }
    if (Item_Tap_Blocked()) return;
    const int c = Current_Category;
    if (c < 1 || c > def_.categories) return;
    auto* button = static_cast<Button*>(sender);
    audio().playEffect("Tap_Button.mp3");
    // Set before Apply_Action, which ends in Done_Check. Set later, the last missing category
    // would count only at the next tap.
    Category_Used[c] = true;
    button->runAction(Press(kItemPressed, kItemScale));
    Apply_Action(button->getTag());
}

void Dressup_Base::Item_Praise() {
    const int c = Current_Category;
    if (c < 1 || c > def_.categories) return;
    Thumb_Mark[c]->setVisible(false);
    // The delay on Background limits the voice to once in 2 s. The particle burst and the Done
    // check still run for every item.
    if (Background->getNumberOfRunningActions() == 0) {
        Background->runAction(DelayTime::create(kPraiseCooldown));
        Appriciation();
    }
    Particle(this, Praise_Point[c], 0.1f, false, 2);
    Done_Check();
}

// Returns at the first unused category: with six categories and five used, nothing happens yet.
// Done_Shown keeps later items from dropping the rope again.
void Dressup_Base::Done_Check() {
    if (Done_Shown) return;
    for (int c = 1; c <= def_.categories; ++c) {
        if (!Category_Used[c]) return;
    }
    Done_Shown = true;
    Particle(this, kCelebrationAt, 0.2f, true, 15);
    Done_Rope->setVisible(true);
    auto* swing = Sequence::create(RotateTo::create(1.0f, 2), RotateTo::create(1.0f, -2), nullptr);
    Done_Rope->runAction(Sequence::create(EaseBackOut::create(MoveBy::create(0.5f, Vec2(0, -800))),
                                          Repeat::create(swing, kEndless), nullptr));
}

void Dressup_Base::Slot_Alpha(const std::string& name, float alpha) {
    if (!Puppy_Skeleton) return;
    if (SkeletonSlot* slot = Puppy_Skeleton->findSlot(name)) slot->setAlpha(alpha);
}

// ---- The end -----------------------------------------------------------------------------------

void Dressup_Base::Done_End() {
    audio().playEffect("Tap_Button.mp3");
    // Otherwise the idle loop would go on picking animations and dog sounds during the end.
    unschedule(Key_Random_Animation);
    Puppy_Skeleton->stopAllActions();
    // Touch began accepts the button only at tag -1, so the end cannot start twice.
    Done_Button->setTag(1);
    Done_Button->runAction(Press(0.9f, 1.0f));
    // The wait lets the 0.2 s press finish. The lift of 1000 is more than the drop of 800, so the
    // rope ends above where it first waited.
    Done_Rope->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(0, 1000)),
                                          Hide::create(), nullptr));
    audio().playEffect("Tool_Exit.mp3");
    Bottom_Panel->runAction(Sequence::create(Slide(0.5f, Vec2(0, -kPanelTravel), false), Hide::create(), nullptr));
    auto hideList = CallFunc::create([this] { Item_Scroll->setVisible(false); });
    Side_Panel->runAction(
        Sequence::create(Slide(0.5f, Vec2(kPanelTravel, 0), false), hideList, Hide::create(), nullptr));
    End_Extras();
    if (STN) STN->Hide_All_Btn();
    // The bar and side panel need 0.5 s to leave, so View_Done follows just after them; the rope
    // is still rising until 1 s.
    scheduleOnce([this](float) { View_Done(); }, 0.6f, Key_View_Done);
}

void Dressup_Base::View_Done() { Activity_End(STN); }

void Dressup_Base::update(float) {
    Item_Scroll->setEnabled(!PopupOpen);
    // Leaving was chosen in the panel: the open list slides away first. Before any category was
    // opened there is nothing to move, and the flag waits.
    if (!Stop_Effect || !Item_Scroll->isVisible()) return;
    // The leaving slide runs once. From here on update is no longer called, so the list's enabled
    // state stays as last set.
    unscheduleUpdate();
    Stop_Effect = false;
    auto hideList = CallFunc::create([this] { Item_Scroll->setVisible(false); });
    Side_Panel->runAction(Sequence::create(Sound_Call("Tool_Exit.mp3"), Slide(0.2f, Vec2(kPanelTravel, 0), false),
                                           hideList, Hide::create(), nullptr));
}

// ---- Helpers -----------------------------------------------------------------------------------

FiniteTimeAction* Dressup_Base::Slide(float t, Vec2 by, bool comingIn) const {
    FiniteTimeAction* move = MoveBy::create(t, by);
    if (!def_.eased) return move;
    // The two easing classes are different pointer types, so one branch is cast to the base for
    // the conditional to have a common type.
    return comingIn ? static_cast<FiniteTimeAction*>(EaseBackOut::create(move)) : EaseBackIn::create(move);
}

// The name is captured by value because the action runs later, when the caller's string may be
// gone.
FiniteTimeAction* Dressup_Base::Sound_Call(const std::string& file) {
    return CallFunc::create([file] { audio().playEffect(file); });
}
