// The shape every activity and sub-game scene repeats, built once: a step counter drives a script
// of tools; the player picks the tool of the current step, which then rides under the finger as
// one shared carried sprite (`Carry_Sprite`); every move tests the tool's use on its target; a
// tool let go too early flies back to its place; when a step's goal is met the tool leaves, the
// counter advances and the next tool slides in; hints point at the tool and at its target; the
// end hands over to the shared panel's level-complete popup, or pops a sub-game's scene.
//
// A scene derives from Level_View, fills a Level_Config in its constructor, names its steps in an
// enum and describes each step's tool in one table of Tool_Row (see Current_Tool). It writes its
// nodes, its step script (`Step_Script`), its use tests and its hints; docs/activity.md walks
// through a new one. Everything timed runs on the engine's scheduler under fixed keys, so
// rescheduling a pending one-shot restarts its wait instead of queueing a second call.
//
// Picking, carrying, releasing, frame by frame:
//   began     gate busy (popup, tool held, a gate node moving, Step_Finished) -> swallowed
//             otherwise: the step's table pick, then Touch_Began_Tests()
//   moved     tool held -> Carry_Sprite at Touch_Pos + the row's offset (or moved by the touch's
//             delta, byDelta), then the row's onMove
//   ended     tool held -> the row's onRelease; still held (a miss, or a step without one) ->
//             Tool_End() and Tool_Indication after missHintSeconds (1 s)
//   cancelled tool held -> as ended, without onRelease (the tool flies back, loops stop, the
//             buttons return, a zoom is undone by the row's onFlyBack); nothing held: nothing
#pragma once

#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/texture.h"

namespace snug {
class Event;
class EventListenerTouchOneByOne;
class FiniteTimeAction;
class ParticleSystem;
class ProgressTimer;
class SkeletonNode;
class Sprite;
class Texture;
class Touch;
}  // namespace snug
class Hand_Indication;
class Setting_Panel;

// A label's TrueType face, named once for the activity that makes the label and for the loading
// screen that opens the face ahead (a face's first use is the costly part of a new label).
struct Label_Face {
    const char* font;
    float size;
    bool bold;
};

// ---- Moves ------------------------------------------------------------------------------------

// The easing of a move.
enum class Ease {
    None,      // linear
    Back_In,   // overshoots backwards first (tools leaving)
    Back_Out,  // overshoots at the end (tools arriving)
    In,        // ease-in at rate 1.0 (the fly-back)
};

// One move of a node: after `delay`, optionally "Tool_Exit.mp3" and show, then a move by `by` in
// `seconds` with `ease`, then optionally hide. Seconds and design units.
struct Slide {
    float delay = 0.0f;
    snug::Vec2 by{};
    float seconds = 0.7f;
    Ease ease = Ease::Back_Out;
    bool sound = false;  // "Tool_Exit.mp3" when the move starts
    bool show = false;   // shown when the move starts
    bool hide = false;   // hidden when the move ends
};

// How a finished tool leaves and the next one arrives (Commom_Tool_Done). The defaults are the
// rescue's: the carried sprite goes off to the left, the done tool and the side panel leave to the
// right, the panel comes back with the next tool.
struct Tool_Change {
    Slide carry{0.5f, {-1200, 0}, 0.5f, Ease::None, true, false, false};  // the carried sprite
    Slide out{1.0f, {500, 0}, 0.7f, Ease::None, false, false, true};      // the done tool (then hidden)
    Slide in{2.0f, {-500, 0}, 0.7f, Ease::Back_Out, true, true, false};   // the next tool
    bool panel = true;  // Side_Panel rides along with `out` and `in` (no sound, show or hide)
    float reArm = 3.0f; // Tool_Indication after this long
    // The done and next tools' distances grow by the edge gap (Off_Screen). False for a scene whose
    // tools are parked the gap further out already, so that they always travel the stated distance.
    bool toolsGrow = true;

    // The same change with every horizontal distance turned round (a scene whose panel is on the
    // other side at some steps).
    Tool_Change Mirrored() const;
    // The same change with the horizontal distances made vertical (x becomes y).
    Tool_Change Vertical() const;
};

// The values a scene gives the shared machinery; defaults are what most scenes use.
struct Level_Config {
    int direction = 1;                // corner layout the panel reads when it is built
    bool isPrint = true;              // the panel reports the screen name
    bool loadingHigh = false;         // the argument of Loading_AD_Screen_Show
    int startStep = -1;
    bool hasHand = true;              // false: no tutorial hand (a scene hinting with its own arrow)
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
    float missHintSeconds = 1.0f;     // Tool_Indication this long after a release that missed; < 0 none
    bool flyBackRotates = true;       // the carried sprite turns back to the tool's rotation
    int praiseZ = 2;                  // z of the Tool_Done_Particle burst
    float cooldownSeconds = 0.0f;     // > 0: Cooldown_Node limits the praise voice
    Tool_Change toolChange;
    // false: neither Enter_Effect nor the first Tool_Entry_Exit is scheduled, and the long-delay
    // flag is left as the prologue set it (puzzles that start at once).
    bool startTimers = true;
    bool perFrame = true;             // the per-frame update is scheduled
};

// ---- The per-step tool table ------------------------------------------------------------------

class Level_View;

// One step's tool, as a scene writes it (one row per step, member pointers into the scene class T).
// Write rows with designated initialisers; fields left out keep these defaults:
//   {.step = Step_Sponge, .tool = &Rescue_View::Sponge_Tool, .image = "RV_Use_sponge.png",
//    .anchor = {0.5f, 0.5f}, .fresh = false, .progress = true, .onMove = &Rescue_View::Sponge_Action}
template <class T>
struct Tool_Row {
    int step = -1;
    snug::Sprite* T::*tool = nullptr;        // the tool picked at this step and flown back to
    snug::Sprite* (T::*current)() = nullptr; // instead of `tool`: the one of several (trash, screws)
    const char* image = nullptr;             // the image in hand; null: the scene picks it itself
    snug::Vec2 anchor{0.5f, 0.0f};           // of Carry_Sprite once picked
    float scale = 0.0f;                      // of Carry_Sprite once picked; 0: Item_Scale
    snug::Vec2 offset{};                     // of Carry_Sprite from the finger while carried
    // true: every move adds the touch's own delta (world units, as the engine reports it) to
    // Carry_Sprite's position instead of placing it at the finger, so the sprite keeps where the
    // pick put it and actions that move it meanwhile (a vibration) add their own change.
    bool byDelta = false;
    float hintDelay = 0.0f;                  // Tap_Indication after a pick: 0 at once, < 0 none
    bool visible = true;                     // the tool must be visible to be picked
    bool fresh = true;                       // the tool's tag must be -1 to be picked
    bool inPlace = false;                    // the tool stays on show; only its image is carried
    bool progress = false;                   // the first pick (tag -1) sets tag 1 and opens the bar
    bool (T::*canPick)() const = nullptr;    // a further condition of the pick
    bool (T::*keepHeld)() const = nullptr;   // true: a release leaves the tool held where it is
    void (T::*onPick)() = nullptr;           // before the carried sprite is set up (tag still as found)
    void (T::*afterPick)() = nullptr;        // after it (loop sounds that follow the tap, a zoom)
    void (T::*onMove)() = nullptr;           // the use test on every move
    void (T::*onRelease)() = nullptr;        // the use test on a release
    void (T::*onFlyBack)() = nullptr;        // before the fly-back (stop particles, undo a zoom)
};

// A row resolved on one scene object: what the base reads.
struct Step_Tool {
    snug::Sprite* tool = nullptr;
    const char* image = nullptr;
    snug::Vec2 anchor{0.5f, 0.0f};
    float scale = 0.0f;
    snug::Vec2 offset{};
    bool byDelta = false;
    float hintDelay = 0.0f;
    bool visible = true;
    bool fresh = true;
    bool inPlace = false;
    bool progress = false;
    std::function<bool()> canPick;
    std::function<bool()> keepHeld;
    std::function<void()> onPick;
    std::function<void()> afterPick;
    std::function<void()> onMove;
    std::function<void()> onRelease;
    std::function<void()> onFlyBack;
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
    // The four effects every scene preloads.
    static std::span<const char* const> Shared_Sounds();
    // The scene's opening animation; empty by default.
    virtual void Enter_Effect();
    // The step driver: clears Step_Finished, advances Step_CNT by one and runs Step_Script with
    // the old value. A scene that overrides it keeps those three things.
    virtual void Tool_Entry_Exit();
    // Input on / off for every listener of the shared dispatcher (panel and back key included).
    void Touch_Enable();
    void Touch_Disable();
    // Input off now and on again after t seconds; a later call restarts the wait.
    void Touch_Duration(float t);
    // Cancels both pending hints, hides the hand and plays "Tap_Button.mp3".
    void Tap_Sound();
    // Picks a tool: hides it and shows `image` under the finger at `at` (layer space), with the
    // current row's anchor, scale and hint.
    void Click_Common_Action(snug::Sprite* tool, const std::string& image, snug::Vec2 at);
    // Picks in place: the tool stays where it is; `image` rides at `at` plus the row's offset.
    void Pick_In_Place(const std::string& image, snug::Vec2 at);
    // Sends the carried tool back to its place and resets the carry state; a row whose keepHeld
    // holds leaves everything as it is.
    virtual void Tool_End();
    // Hides the hand, stops Loop_Sound_ID, shows the panel's buttons, clears IS_Tool_Hold.
    virtual void Reset_Began();
    // The done tool leaves, the next one comes in: Change_Tools with Step_Tool_Change().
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

    // ---- Steps --------------------------------------------------------------------------------
    // The step's goal is met: Step_Finished is set (every pick is refused) and Tool_Entry_Exit
    // runs after `seconds`, which clears it. Use tests end their step through this.
    void Next_Step(float seconds);

    // ---- Sub-games ----------------------------------------------------------------------------
    // Pushes a sub-game's scene over this one with a 0.5 s fade; this scene is paused when the
    // fade ends and resumes its pending actions when the sub-game pops.
    static void Push_Sub_Game(snug::Scene* scene);
    // The end of a sub-game: its update and timers stop, the panel's icon hides, the big burst
    // plays, and its scene pops without a transition after `delay` seconds.
    void Sub_Game_Done(float delay);

    // ---- Touch handlers -----------------------------------------------------------------------
    virtual bool onTouchesBegan(snug::Touch* touch, snug::Event* event);
    virtual void onTouchesMoved(snug::Touch* touch, snug::Event* event);
    virtual void onTouchesEnded(snug::Touch* touch, snug::Event* event);
    // A touch taken away by the system (the game went to the background, a system gesture).
    virtual void onTouchesCancelled(snug::Touch* touch, snug::Event* event);

    // ---- Scheduling by name -------------------------------------------------------------------
    // One pending call per key: scheduling a pending key restarts its wait. `method` may be a
    // member of any scene class derived from Level_View that this scene is.
    template <class T>
    void After(float seconds, const std::string& key, void (T::*method)());
    void After(float seconds, const std::string& key, std::function<void()> call);
    void Cancel(const std::string& key);
    bool Is_Pending(const std::string& key) const;

    // ---- Shared members -----------------------------------------------------------------------
    int Step_CNT = -1;
    bool IS_Tool_Hold = false;
    // A use test has met its step's goal and the step driver is pending: nothing can be picked.
    bool Step_Finished = false;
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

    // ---- Kit: nodes ---------------------------------------------------------------------------
    // An image name from a pattern with one %d ("HM_Leaf_%d.png", 3).
    static std::string Image_Name(const char* pattern, int n);
    // The pictures of a tool table's tools as carried (a scene holds them, since a pick swaps them
    // in), after `first`, then `pattern` (a "%d" name) numbered from `from` to `to`.
    template <class T>
    static std::vector<std::string> Carried_Images(std::span<const Tool_Row<T>> rows, std::vector<std::string> first,
                                                   const char* pattern, int from, int to);
    // A sprite of `image` added to `parent` at `at`, scale and z as given.
    static snug::Sprite* Add_Sprite(snug::Node* parent, const std::string& image, snug::Vec2 at,
                                    float scale = 1.0f, int z = 0);
    // Reads the images a scene swaps in later (frames, re-textures) while it is built and holds
    // them until it goes, so that no frame of the scene waits for a file.
    void Load_Images(const std::vector<std::string>& images);
    // A particle system from `file` added to `parent` and stopped (null when the file is unreadable);
    // `grouped` particles move with their emitter once emitted.
    static snug::ParticleSystem* Add_Particles(snug::Node* parent, const std::string& file, snug::Vec2 at,
                                               int z = 0, float scale = 1.0f, bool grouped = false);
    // Emits again unless it already does (null is skipped).
    static void Emit_Unless_Active(snug::ParticleSystem* p);
    // The first non-null item of `items` for which test(item) holds, or null (1-based arrays
    // leave element 0 null and are walked as they are).
    template <class Items, class Test>
    static auto First_Where(const Items& items, Test test) -> std::remove_cvref_t<decltype(*std::begin(items))>;

    // ---- Kit: moves ---------------------------------------------------------------------------
    static snug::FiniteTimeAction* Move_By(float seconds, snug::Vec2 by, Ease ease);
    // Off-screen distances at any window aspect: a move of `by` that takes a node off the screen
    // (or back from there) grows by the edge gap in its direction (Max_Gap_WIDTH across,
    // Max_Gap_HEIGHT up and down), and a node parked beyond the right or left edge of the design
    // column lies that gap further out.
    static float Off_Screen(float dx);
    static snug::Vec2 Off_Screen(snug::Vec2 by);
    static snug::Vec2 Park_Right(snug::Vec2 at);
    static snug::Vec2 Park_Left(snug::Vec2 at);
    // Runs one Slide on `node` (null is skipped).
    static void Slide_Node(snug::Node* node, const Slide& slide);
    // A call that plays an effect.
    static snug::FiniteTimeAction* Sound_Call(const std::string& file);
    // The three clouds over the outdoor scenes ("HM_Cloud_%d.png", 1-based arrays): built at
    // their places at opacity 0; faded in, each with its first-run flag set; and cloud i's drift
    // left across the sky. While its flag is set (it is then cleared) the cloud crosses from where
    // it stands to x -100, jumps beyond the right edge (x 740) and calls `again`; any later call
    // crosses from there for good, more slowly.
    static void Build_Sky_Clouds(snug::Node* parent, snug::Sprite* (&clouds)[4]);
    static void Sky_Clouds_In(snug::Sprite* (&clouds)[4], int (&firstRun)[4]);
    static void Sky_Cloud_Run(snug::Sprite* (&clouds)[4], int (&firstRun)[4], int i, std::function<void()> again);

    // ---- Kit: the dustbin ---------------------------------------------------------------------
    // How a carried piece of trash goes into a bin (seconds; layer positions).
    struct Bin_Throw {
        snug::Sprite* copy = nullptr;  // the piece's hidden twin inside the bin, shown as it falls
        snug::Node* bin = nullptr;     // the bin's back, which bobs as the piece lands
        snug::Vec2 jumpTo;             // where the carried sprite hops before it hides
        snug::Vec2 dropAt;             // where the twin lands inside the bin
        float hopSeconds = 0.1f;       // the hop, and the twin's wait before it shows
        float bobDelay = 0.45f;        // from the throw to the bin's bob
    };
    // The carried sprite hops to the bin and hides; the twin spins in with "Trash_Object.mp3"
    // and a puff of "HM_Dustbin_Particle.plist" over the bin; the bin bobs.
    void Throw_Into_Bin(const Bin_Throw& t);
    // The carried pan, put at `from`, tips over the bin, shows `emptyImage` with "Tool_Exit.mp3",
    // tips back with praise and a burst at (130, 230), then runs `leave`.
    void Empty_Carried_Pan(snug::Vec2 from, const char* emptyImage, snug::FiniteTimeAction* leave);

protected:
    explicit Level_View(const Level_Config& config);

    // ---- Hooks for the scene ------------------------------------------------------------------
    // The loading overlay once the panel is built: by default the first activity of a run takes
    // the long start delays and any later one asks for the overlay with Config().loadingHigh.
    virtual void Loading_Prologue();
    // Background, tools, targets, panels and the puppy (steps 6 and 7 of the build).
    virtual void Build_Nodes() = 0;
    // Nodes built after Carry_Sprite (labels and particles riding on it, effects).
    virtual void Build_After_Carry() {}
    // The scene's own effects, preloaded after the shared four.
    virtual std::vector<std::string> Scene_Sounds() const { return {}; }
    // Images the scene shows only later (frames, textures swapped in), read when it is built and
    // held until it goes, so that no frame of the play waits for a file.
    virtual std::vector<std::string> Scene_Images() const { return {}; }
    // The step script: what happens once step `old` is over (Step_CNT is already old + 1).
    virtual void Step_Script(int old) { (void)old; }
    // The began handler's own tests (one-tap actions, picks of one of several) once the gate is
    // open and the table pick took nothing.
    virtual void Touch_Began_Tests() {}
    // The current step's tool row; a scene returns Row_For_Step(its table). Empty: no tool.
    virtual Step_Tool Current_Tool() { return {}; }
    // Scene-wide changes after every pick (after the row's grip, before the hint).
    virtual void After_Pick() {}
    // How the tools change at the current step; Config().toolChange unless a scene's step differs.
    virtual Tool_Change Step_Tool_Change() const { return config_.toolChange; }
    // The tool change itself: the carried sprite, the done tool (with Side_Panel) and the next tool
    // (with Side_Panel) each run their Slide, each distance grown by the edge gap (Off_Screen), then
    // Tool_Indication after the re-arm delay.
    virtual void Change_Tools(snug::Sprite* done, snug::Sprite* next, const Tool_Change& change);
    // Nodes whose running actions keep a new touch from picking anything.
    virtual std::vector<snug::Node*> Gate_Nodes() const;
    // The point of a touch in the layer's space.
    snug::Vec2 Layer_Point(snug::Touch* touch) const;

    // Finds the current step's row in `rows` and resolves it on this scene (of class T).
    template <class T>
    Step_Tool Row_For_Step(std::span<const Tool_Row<T>> rows);
    template <class T, size_t N>
    Step_Tool Row_For_Step(const Tool_Row<T> (&rows)[N]) {
        return Row_For_Step(std::span<const Tool_Row<T>>(rows));
    }
    // The table pick: the current row's tool under the finger, passing its tests, is picked.
    bool Table_Pick();

    // ---- Kit: carrying and targets ------------------------------------------------------------
    // Carry_Sprite shows `image` at `at`: rotation 0, opacity 255, scale Item_Scale, anchor
    // (0.5, 0), not mirrored.
    void Set_Up_Carry(const std::string& image, snug::Vec2 at);
    // Whether the touch lies in the tool's box (in its parent's space) and, as asked, the tool is
    // visible and untouched.
    bool Tool_Hit(const snug::Sprite* tool, bool mustBeVisible = true, bool mustBeFresh = true) const;
    // The bounding box of Carry_Sprite in the layer.
    snug::Rect Carried_Box() const;
    // Where the strips end on the right: the carried box's right edge or its centre, taken as a
    // width from its left edge (the tools have always tested this wider strip).
    enum class Strip_End { Right_Edge, Centre };
    // The `height`-unit strip along the carried box's bottom.
    snug::Rect Working_Strip(float height = 70, Strip_End end = Strip_End::Right_Edge) const;
    // A rectangle of the node's unscaled content size centred on its place in the layer (nodes
    // inside popups and on the puppy).
    snug::Rect Layer_Rect(const snug::Node* node) const;
    // Whether the `size` x `size` boxes centred on the mid-points of a and b meet (edges that only
    // touch count): a drop near its place counts whatever the two images' sizes.
    static bool Mid_Points_Meet(const snug::Rect& a, const snug::Rect& b, float size);
    // A node's position in the layer's space (through its parent's world space).
    snug::Vec2 Layer_Position(const snug::Node* node) const;

    // ---- Kit: the progress bar ----------------------------------------------------------------
    // Runs a progress-to action to the current percentage plus `by` (summed in double precision).
    void Bar_Add(double by, float seconds);
    bool Bar_Busy() const;
    float Bar_Percent() const;

    // ---- Kit: hints ---------------------------------------------------------------------------
    // Hide the four hand pieces.
    void Hide_Hand_Pieces();
    // The hand's arrow at `at`, rotation 180, no sway, repeated until hidden.
    void Arrow_At(snug::Vec2 at);
    void Arrow_At(snug::Vec2 at, float delay, float scale);

    // Fly-back time for a release at `from` to `to` (seconds).
    float Fly_Back_Time(snug::Vec2 from, snug::Vec2 to) const;

private:
    void Hold_Scene_Images();
    void Build_Progress();
    void Build_Carry();
    void Register_Touches();
    bool Gate_Busy() const;
    void Apply_Grip(const Step_Tool& row);
    void Pick_Hint(const Step_Tool& row);
    void End_Carry();

    Level_Config config_;
    snug::EventListenerTouchOneByOne* listener_ = nullptr;
    snug::HeldImages heldImages_;
};

// A new scene holding a new layer of class T, built through the engine's createNode; an empty
// scene (logged) when the layer cannot be built.
snug::Scene* Scene_With_Layer(snug::Layer* layer, const char* what);
template <class T>
snug::Scene* Create_Level_Scene() {
    return Scene_With_Layer(snug::createNode<T>(), typeid(T).name());
}

// ---- Template bodies ---------------------------------------------------------------------------

template <class T>
void Level_View::After(float seconds, const std::string& key, void (T::*method)()) {
    static_assert(std::is_base_of_v<Level_View, T>, "After() takes members of scene classes");
    T* self = dynamic_cast<T*>(this);
    if (!self) return;  // a member of a class this scene is not: nothing to call
    scheduleOnce([self, method](float) { (self->*method)(); }, seconds, key);
}

template <class Items, class Test>
auto Level_View::First_Where(const Items& items, Test test) -> std::remove_cvref_t<decltype(*std::begin(items))> {
    for (auto* item : items) {
        if (item && test(item)) return item;
    }
    return nullptr;
}

template <class T>
std::vector<std::string> Level_View::Carried_Images(std::span<const Tool_Row<T>> rows, std::vector<std::string> first,
                                                    const char* pattern, int from, int to) {
    for (const Tool_Row<T>& row : rows)
        if (row.image) first.push_back(row.image);
    for (int n = from; n <= to; ++n) first.push_back(Image_Name(pattern, n));
    return first;
}

template <class T>
Step_Tool Level_View::Row_For_Step(std::span<const Tool_Row<T>> rows) {
    static_assert(std::is_base_of_v<Level_View, T>, "tool rows belong to scene classes");
    T* self = dynamic_cast<T*>(this);
    if (!self) return {};
    for (const Tool_Row<T>& row : rows) {
        if (row.step != Step_CNT) continue;
        Step_Tool t;
        t.tool = row.current ? (self->*row.current)() : row.tool ? self->*row.tool : nullptr;
        t.image = row.image;
        t.anchor = row.anchor;
        t.scale = row.scale;
        t.offset = row.offset;
        t.byDelta = row.byDelta;
        t.hintDelay = row.hintDelay;
        t.visible = row.visible;
        t.fresh = row.fresh;
        t.inPlace = row.inPlace;
        t.progress = row.progress;
        auto test = [self](bool (T::*m)() const) -> std::function<bool()> {
            if (!m) return {};
            return [self, m] { return (self->*m)(); };
        };
        auto call = [self](void (T::*m)()) -> std::function<void()> {
            if (!m) return {};
            return [self, m] { (self->*m)(); };
        };
        t.canPick = test(row.canPick);
        t.keepHeld = test(row.keepHeld);
        t.onPick = call(row.onPick);
        t.afterPick = call(row.afterPick);
        t.onMove = call(row.onMove);
        t.onRelease = call(row.onRelease);
        t.onFlyBack = call(row.onFlyBack);
        return t;
    }
    return {};
}
