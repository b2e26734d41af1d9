// The shape every activity and sub-game scene repeats, built once: a step counter drives a script
// of tools; the player picks the tool of the current step, which then rides under the finger as
// one shared carried sprite (`Carry_Sprite`); every move tests the tool's use on its target; a
// tool let go too early flies back to its place; when a step's goal is met the tool leaves, the
// counter advances and the next tool slides in; hints point at the tool and at its target; the
// end hands over to the shared panel's level-complete popup.
//
// A scene derives from Level_View, fills a Level_Config in its constructor and overrides the
// hooks below: its nodes, its step script (`Tool_Entry_Exit`), its pick, use and release tests
// and its hints. Everything timed runs on the engine's scheduler under fixed keys, so
// rescheduling a pending one-shot restarts its wait instead of queueing a second call.
//
// Picking, carrying, releasing, frame by frame:
//   began  gate busy (popup, tool held, a gate node moving)  -> swallowed, nothing picked
//          otherwise                                          -> Touch_Began_Tests()
//   moved  tool held -> Carry_Sprite at Touch_Pos + Carry_Offset(step), then Use_Test()
//   ended  tool held -> Release_Test(); still held (a miss, or a step without one) ->
//          Tool_End() and Tool_Indication after 1 s
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace snug {
class Event;
class EventListenerTouchOneByOne;
class FiniteTimeAction;
class ProgressTimer;
class SkeletonNode;
class Sprite;
class Touch;
}  // namespace snug
class Hand_Indication;
class Setting_Panel;

// How a finished tool leaves and the next one arrives (seconds, design units).
struct Tool_Change {
    float carryDelay = 0.5f;          // the carried sprite waits, plays "Tool_Exit.mp3" ...
    snug::Vec2 carryMove{-1200, 0};   // ... and moves off sideways
    float carryTime = 0.5f;
    bool carryEased = false;          // back-in easing on the carried sprite's way off
    float outDelay = 1.0f;            // the side panel and the done tool leave
    snug::Vec2 outMove{500, 0};
    float outTime = 0.7f;
    bool outEased = false;            // back-in easing on the way out
    float inDelay = 2.0f;             // the side panel and the next tool come back
    snug::Vec2 inMove{-500, 0};
    float inTime = 0.7f;
    bool inEased = true;              // back-out easing on the way in
    float reArm = 3.0f;               // Tool_Indication after this long
};

// The values a scene gives the shared machinery; defaults are what most scenes use.
struct Level_Config {
    int direction = 1;                // corner layout the panel reads when it is built
    bool isPrint = true;              // the panel reports the screen name
    bool loadingHigh = false;         // the argument of Loading_AD_Screen_Show
    int startStep = -1;
    int handZ = 3;
    int panelZ = 3;
    int carryZ = 2;
    float preloadDelay = 0.25f;
    float enterLong = 2.5f;           // Enter_Effect after the loading overlay / first activity
    float enterShort = 0.5f;
    float firstStepLong = 3.0f;       // first Tool_Entry_Exit
    float firstStepShort = 1.0f;
    bool hasProgress = false;         // builds Progress_Back and Progress_Bar
    snug::Vec2 progressOffset{615, 568};  // Max_Gap_WIDTH is added to x
    int progressZ = 5;
    bool progressSounds = true;       // "PanelIn.mp3" / "PanelOut.mp3" on the frame's toggle
    float flyBackMinimum = 0.13f;     // share of the window a fly-back lasts at least (× 0.7 s)
    bool flyBackRotates = true;       // the carried sprite turns back to the tool's rotation
    int praiseZ = 2;                  // z of the Tool_Done_Particle burst
    float cooldownSeconds = 0.0f;     // > 0: Cooldown_Node limits the praise voice
    Tool_Change toolChange;
};

class Level_View : public snug::Layer {
public:
    ~Level_View() override;

    // Builds the scene in the shared order; false only when the layer itself fails.
    bool init() override;
    // Empty unless a scene needs a per-frame update.
    void update(float dt) override;

    // ---- The shared operations ----------------------------------------------------------------
    // Preloads the four shared effects, then Scene_Sounds().
    void Preload_Sound();
    // The scene's opening animation; empty by default.
    virtual void Enter_Effect();
    // The step driver: the scene's script.
    virtual void Tool_Entry_Exit() = 0;
    // Input on / off for every listener of the shared dispatcher (panel and back key included).
    void Touch_Enable();
    void Touch_Disable();
    // Input off now and on again after t seconds; a later call restarts the wait.
    void Touch_Duration(float t);
    // Cancels both pending hints, hides the hand and plays "Tap_Button.mp3".
    void Tap_Sound();
    // Picks a tool: hides it and shows `image` under the finger at `at` (layer space).
    void Click_Common_Action(snug::Sprite* tool, const std::string& image, snug::Vec2 at);
    // Sends the carried tool back to its place and resets the carry state.
    virtual void Tool_End();
    // Hides the hand, stops Loop_Sound_ID, shows the panel's buttons, clears IS_Tool_Hold.
    virtual void Reset_Began();
    // The done tool leaves, the next one comes in (Config().toolChange).
    void Commom_Tool_Done(snug::Sprite* done, snug::Sprite* next);
    // Shows the progress frame when it is closed ("CLOSE"), hides it otherwise.
    void Progress_Entry_Exit();
    // Hint for the tool to pick / for where to use it.
    virtual void Tool_Indication() = 0;
    virtual void Tap_Indication() = 0;
    // Praise voice and the small burst at p (layer space).
    void Tool_Done_Particle(snug::Vec2 p);
    // The end: input on, icon hidden, the big burst, the panel's level-complete popup.
    virtual void View_Done();

    // Puppy animations: stop its actions and loop one animation on track 0.
    void Play_Puppy_Loop(const std::string& animation, bool withDogSound);

    // ---- Touch handlers -----------------------------------------------------------------------
    virtual bool onTouchesBegan(snug::Touch* touch, snug::Event* event);
    virtual void onTouchesMoved(snug::Touch* touch, snug::Event* event);
    virtual void onTouchesEnded(snug::Touch* touch, snug::Event* event);

    // ---- Scheduling by name -------------------------------------------------------------------
    // One pending call per key: scheduling a pending key restarts its wait.
    void After(float seconds, const std::string& key, void (Level_View::*method)());
    void Cancel(const std::string& key);
    bool Is_Pending(const std::string& key) const;

    // ---- Shared members -----------------------------------------------------------------------
    int Step_CNT = -1;
    bool IS_Tool_Hold = false;
    snug::Sprite* Carry_Sprite = nullptr;
    snug::Vec2 Touch_Pos;
    unsigned int Loop_Sound_ID = 0;  // 0: no sound; stopping 0 or an ended id does nothing
    int Touch_End_CNT = 1;
    Hand_Indication* Hand = nullptr;
    Setting_Panel* STN = nullptr;
    snug::Sprite* Progress_Back = nullptr;
    snug::ProgressTimer* Progress_Bar = nullptr;
    snug::Node* Cooldown_Node = nullptr;
    snug::SkeletonNode* Puppy_Skeleton = nullptr;
    snug::Sprite* Side_Panel = nullptr;  // the panel the tools ride in on, where the scene has one
    // Whether this build used the long start delays (first activity or behind the overlay).
    bool Used_Long_Delays = false;

    // Timer keys.
    static constexpr const char* Key_Tool_Entry_Exit = "Tool_Entry_Exit";
    static constexpr const char* Key_Tool_Indication = "Tool_Indication";
    static constexpr const char* Key_Tap_Indication = "Tap_Indication";
    static constexpr const char* Key_Preload_Sound = "Preload_Sound";
    static constexpr const char* Key_Enter_Effect = "Enter_Effect";
    static constexpr const char* Key_View_Done = "View_Done";

    const Level_Config& Config() const { return config_; }

protected:
    explicit Level_View(const Level_Config& config);

    // ---- Hooks for the scene ------------------------------------------------------------------
    // Background, tools, targets, panels and the puppy (steps 6 and 7 of the build).
    virtual void Build_Nodes() = 0;
    // Nodes built after Carry_Sprite (labels and particles riding on it, effects).
    virtual void Build_After_Carry() {}
    // The scene's own effects, preloaded after the shared four.
    virtual std::vector<std::string> Scene_Sounds() const { return {}; }
    // The began handler's tests once the gate is open.
    virtual void Touch_Began_Tests() = 0;
    // The step's use test on a move while a tool is carried.
    virtual void Use_Test() {}
    // The step's release test; the tool flies back afterwards if it is still held.
    virtual void Release_Test() {}
    // Offset of Carry_Sprite from the finger at the current step.
    virtual snug::Vec2 Carry_Offset() const { return snug::Vec2(0, 0); }
    // Scale, anchor and other changes of a pick at the current step (after the shared ones).
    virtual void After_Pick() {}
    // Whether the pick's tap hint waits (seconds; 0 shows it at once).
    virtual float Pick_Hint_Delay() const { return 0.0f; }
    // The step's tool, the fly-back's target; null when the step has none.
    virtual snug::Sprite* Step_Tool() { return nullptr; }
    // Runs before the fly-back; false ends Tool_End at once (nothing flies, nothing resets).
    virtual bool Before_Fly_Back() { return true; }
    // Nodes whose running actions keep a new touch from picking anything.
    virtual std::vector<snug::Node*> Gate_Nodes() const;
    // The point of a touch in the layer's space.
    snug::Vec2 Layer_Point(snug::Touch* touch) const;

    // Helpers for scripts: a move in t seconds, optionally with back-out / back-in easing.
    static snug::FiniteTimeAction* Move_Ease_Out(float t, snug::Vec2 by);
    static snug::FiniteTimeAction* Move_Ease_In(float t, snug::Vec2 by);
    // A call that plays an effect.
    static snug::FiniteTimeAction* Sound_Call(const std::string& file);
    // Hide the four hand pieces.
    void Hide_Hand_Pieces();
    // Fly-back time for a release at `from` to `to` (seconds).
    float Fly_Back_Time(snug::Vec2 from, snug::Vec2 to) const;
    // A node's position in the layer's space (through its parent's world space).
    snug::Vec2 Layer_Position(const snug::Node* node) const;

private:
    void Build_Progress();
    void Build_Carry();
    void Register_Touches();
    bool Gate_Busy() const;

    Level_Config config_;
    snug::EventListenerTouchOneByOne* listener_ = nullptr;
};
