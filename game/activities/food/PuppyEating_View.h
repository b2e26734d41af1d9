// The feeding, level 6: the player drags five ready foods from their plates to the puppy's mouth,
// in any order; then the hub sends the player into three cooking sub-games in turn (a sandwich, a
// soup, an egg custard), each pushed over the hub, and after each one the dish comes back to the
// hub, where the puppy eats or drinks it. After the custard the level ends through the panel.
//
// The hub has no tutorial hand: it hints with an arrow of its own (`Hint_Arrow`). Foods are tested
// on release only. While a sub-game covers the hub, the hub's actions and timers stand still; the
// dish shows 1.5 s after the push, so about 1 s after the sub-game has popped.
#pragma once

#include "game/activities/common/Level_View.h"

class PuppyEating_View : public Level_View {
public:
    // Step_CNT values. The fifth food sets the counter to Step_Plates_Out, so 2 to 4 never show.
    enum Step : int {
        Step_Plates_In = 0,       // the five plates grow in
        Step_Foods = 1,           // five foods to the mouth, in any order
        Step_Plates_Out = 5,      // the plates shrink away, the sandwich plate slides in
        Step_Sandwich = 6,        // tap the plate: the sandwich sub-game
        Step_Eat_Sandwich = 7,    // the made sandwich to the mouth
        Step_Soup = 8,            // tap bowl 1: the soup sub-game
        Step_Drink_Soup = 9,
        Step_Custard = 10,        // tap bowl 2: the egg-custard sub-game
        Step_Drink_Custard = 11,
        Step_End = 12,
    };

    // A new scene holding a new hub; without the chosen puppy's data the scene has no layer.
    static snug::Scene* createScene();
    PuppyEating_View();
    bool init() override;

    void Tool_Indication() override;
    // The mouth hint while a food is carried.
    void Tap_Indication() override;
    void Reset_Began() override;
    void View_Done() override;

    // The hub's arrow: at `at` after `delay`, jumping (or swaying) `count` times, -1 endlessly.
    void Arrow_Indication(snug::Vec2 at, float delay, float scale, float rotation, int count, bool sway);
    void PlayEat1_Animation();  // drinking
    void PlayEat2_Animation();  // eating
    void Random_Animation();
    void FoodEat_Action();      // a ready food released
    void FoodEat_Action1();     // the sandwich released

    // ---- State --------------------------------------------------------------------------------
    int Eating_State = -1;  // 1 between an accepted drop and that food's finish
    int Picked_Food = 0;    // plate (1..5) whose food is carried

    // ---- Nodes (1-based arrays leave element 0 empty) -----------------------------------------
    snug::Sprite* Background = nullptr;  // its running delay is the dog-sound cooldown
    snug::Sprite* Food_Plate[7] = {};    // tag -1 untouched, 1 done
    snug::Sprite* Plate_Food[7] = {};    // food i on plate i; 6 is the sandwich
    snug::Sprite* Bowl_Back[3] = {};
    snug::Sprite* Bowl_Front[3] = {};    // 1 the soup, 2 the custard; tag -1 / 1 as the plates
    snug::Sprite* Bowl_Fill[3] = {};
    snug::Sprite* Hint_Arrow = nullptr;

    static constexpr const char* Key_Random_Animation = "Random_Animation";

protected:
    void Build_Nodes() override;
    std::vector<std::string> Scene_Sounds() const override;
    std::vector<std::string> Scene_Images() const override;
    void Step_Script(int old) override;
    void Touch_Began_Tests() override;
    Step_Tool Current_Tool() override;
    void After_Pick() override;

private:
    static std::span<const Tool_Row<PuppyEating_View>> Tool_Table();
    snug::Sprite* Picked_Plate_Food();
    snug::Sprite* Sandwich_Food();

    void Build_Plates();
    void Build_Bowls();
    void Hide_Arrow();
    // The eat sequence of the carried food, or false when the release misses the mouth.
    bool Eat(bool sandwich);
    void Food_Eaten();
    void Sandwich_Eaten();
    // Tags the tapped holder, pushes the sub-game and shows its dish 1.5 s later.
    void Push_Dish(snug::Sprite* holder, snug::Scene* subGame, void (PuppyEating_View::*result)());
    void Sandwich_Returned();
    void Soup_Returned();
    void Custard_Returned();
    void Dish_Shown(snug::Sprite* holder);
    // Bowl k comes to the puppy, which drinks it.
    void Bring_Bowl(int k);
    void Drink(int k);
    // One animation on track 0, then the idle choosing again once it has played.
    void Play_Once(const char* animation);
};
