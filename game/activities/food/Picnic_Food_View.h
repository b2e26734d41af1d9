// The food-grab duel, the second half of the picnic level: two puppies watch from a bench while
// the computer's puppy (3) and the player's (4, mirrored) race to a covered dish. Each round the
// cover lifts and shows a food for 3.8 s; whoever lands on it first eats it, +1 for a good food and
// -1 for a bad, spicy or sour one. The first to five points wins, and the level ends through the
// shared panel, whose level-complete popup shows the win or the loss by IS_WINNER.
//
// The scene keeps only the start and the end of the activity shape (no tools, no step driver, no
// carried sprite): the rounds are driven by the cover's own action sequence.
//
// The puppies, their idle chains (Charcter_Random_Animation) and the clouds are the picnic's
// (Picnic_View_Shared.h).
//
// A round, from its start:
//   0.0   food chosen (arc4random), cover rises; the computer's jump is timed 0.1..2.5 s on
//   0.2   cover up: Cap_Open, the player may jump
//   4.0   Cap_Open cleared
//   4.2   Food_Cap_Action_Stop: cover down (0.2 s), food hidden, the next round 1 s later
// A jump lands 0.25 s after it starts; the first to land on a visible food grabs it and closes the
// round 1 s later. Two jumps that land in one frame are resolved in the order their actions were
// started (the engine steps actions in run order): in one frame a tap's jump, started in the input
// phase, lands before the computer's, started from a timer.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/texture.h"
#include "game/activities/food/Picnic_View_Shared.h"

namespace snug {
class Event;
class EventListenerTouchOneByOne;
class Label;
class ParticleSystem;
class Scene;
class SkeletonNode;
class Sprite;
class Touch;
class TrackEntry;
}  // namespace snug
class Hand_Indication;
class Setting_Panel;

// What a food does to the one who eats it.
struct Duel_Food {
    const char* kind;      // "good", "bad", "spicy", "sour"
    int points;            // +1 or -1
    const char* reaction;  // the eater's animation
    const char* sound;     // played 1 s after the grab
};

class Picnic_Food_View : public snug::Layer {
public:
    // A new scene holding a new duel (an empty scene, logged, when the layer cannot be built).
    static snug::Scene* createScene();
    // A new duel, or null when its set-up fails.
    static Picnic_Food_View* create();

    // The food of round n (counted from 0) for the random value r: any food on rounds that are
    // multiples of 5 or 7, otherwise a bad one on odd rounds and a good one on even rounds.
    static int Food_For_Round(int n, uint32_t r);
    // The foods table, by food 1..8 (outside: food 1).
    static const Duel_Food& Food_Of(int food);
    // The computer's wait before it jumps, for the random value r: 0.1 to 2.5 s.
    static float Computer_Delay(uint32_t r);

    ~Picnic_Food_View() override;
    bool init() override;
    void update(float dt) override;

    virtual bool onTouchesBegan(snug::Touch* touch, snug::Event* event);
    virtual void onTouchesMoved(snug::Touch* touch, snug::Event* event);
    virtual void onTouchesEnded(snug::Touch* touch, snug::Event* event);

    void Enter_Effect();
    void Preload_Sound();
    void Hint_OK_Click();
    // One round: the food, the rays, the cover's lift and its own closing, the computer's jump.
    void Food_Cap_Action_Call();
    // Closes the round (it may run inside the cover's own sequence, which it replaces).
    void Food_Cap_Action_Stop();
    void Computer_Character_Action();
    void User_Character_Action();
    void Food_Sound();
    void Smoke_Frame_Action();
    void View_Done();

    // Timer keys (one pending call each).
    static constexpr const char* Key_Enter_Effect = "Enter_Effect";
    static constexpr const char* Key_Preload_Sound = "Preload_Sound";
    static constexpr const char* Key_Round = "Food_Cap_Action_Call";
    static constexpr const char* Key_Round_Stop = "Food_Cap_Action_Stop";
    static constexpr const char* Key_Computer = "Computer_Character_Action";
    static constexpr const char* Key_Food_Sound = "Food_Sound";
    static constexpr const char* Key_View_Done = "View_Done";

    static constexpr int Winning_Score = 5;

    Idle_Entries Idle_Entry{};
    snug::TrackEntry* Computer_Reaction = nullptr;
    snug::TrackEntry* User_Reaction = nullptr;
    Setting_Panel* STN = nullptr;
    Hand_Indication* Hand = nullptr;
    snug::Sprite* User_Timer = nullptr;
    snug::Sprite* Sky = nullptr;
    snug::Sprite* Cloud[4] = {};
    snug::Sprite* Top_Bg = nullptr;
    snug::Sprite* Green_Tree = nullptr;
    snug::Sprite* Grass = nullptr;
    snug::Sprite* Bench = nullptr;
    snug::Sprite* Table = nullptr;
    snug::Sprite* Plate = nullptr;
    snug::Sprite* Smoke = nullptr;
    snug::Sprite* Food_Sprite = nullptr;
    snug::Sprite* Food_Rays = nullptr;
    snug::Sprite* Food_Cap = nullptr;
    snug::Sprite* You_Caption = nullptr;
    snug::Sprite* Opponent_Caption = nullptr;
    snug::Sprite* You_Panel = nullptr;
    snug::Sprite* Opponent_Panel = nullptr;
    snug::Sprite* You_Pip[Winning_Score + 1] = {};
    snug::Sprite* Opponent_Pip[Winning_Score + 1] = {};
    snug::Sprite* You_Face = nullptr;
    snug::Sprite* Opponent_Face = nullptr;
    snug::Sprite* VS_Panel = nullptr;
    snug::Sprite* Hint_Shade = nullptr;
    snug::Sprite* Hint_Popup = nullptr;
    snug::Sprite* OK_Button = nullptr;
    snug::Label* You_Label = nullptr;
    snug::Label* Opponent_Label = nullptr;
    snug::ParticleSystem* You_Hearts = nullptr;
    snug::ParticleSystem* Opponent_Hearts = nullptr;
    snug::SkeletonNode* Puppy[5] = {};
    int Touch_End_CNT = 1;
    int Food_Type = 1;
    int User_Score = 0;
    int Computer_Score = 0;
    int Round_CNT = -1;
    bool Cap_Open = false;
    snug::Vec2 Touch_Pos;

private:
    // The two contestants differ only in these.
    struct Contestant {
        int Picnic_Food_View::*score;
        snug::Label* Picnic_Food_View::*label;
        snug::ParticleSystem* Picnic_Food_View::*hearts;
        snug::Sprite* (Picnic_Food_View::*pips)[Winning_Score + 1];
        snug::TrackEntry* Picnic_Food_View::*reaction;
        snug::Sprite* Picnic_Food_View::*timer;
        snug::Vec2 home;
        float facing;  // 1, or -1 for the mirrored puppy
        bool player;
    };
    static const Contestant Computer_Side;
    static const Contestant User_Side;

    void Build_Scenery();
    void Build_Panels();
    void Build_Dish();
    void Build_Puppies();
    void Build_Rules_Popup();
    snug::Label* Add_Score_Label(snug::Vec2 at);
    void Jump(const Contestant& c);
    void Grab(const Contestant& c);
    bool Over() const;

    snug::EventListenerTouchOneByOne* listener_ = nullptr;
    snug::HeldImages later_;  // what a round swaps in, held while the scene lives
};
