// The teeth care's use tests: the seven rub tests (one table, one method), the insects' walk, the
// plucker's catch and drop, the tongue cleaner, the injection, the teeth swap and the freshener.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/sprite.h"
#include "game/activities/grooming/Teeth_Cleaning_View.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

// ---- Rub tests ---------------------------------------------------------------------------------

// Where on the carried box a tool works.
enum class Tool_Box {
    Top_Left,  // (minX, maxY - h, w, h)
    Centre,    // (midX - w/2, midY - h/2, w, h)
    Whole,     // the finger must lie inside the whole box
};

// What the tool works on.
enum class Rub_Target {
    Bands,   // one of the fixed rectangles
    Marks,   // the first mark (1 to 5) not yet wiped that the box meets, one per move
    Finger,  // the box holds the finger
    Screen,  // BG_Sprite's box, while the first faded node still shows
};

// How a finished rub ends.
enum class Rub_End { Praise, Quiet, Tongue };

// One rub test as data, read by Rub_Test. Nodes are named through member pointers, so the table
// can be constant and exist before any view does.
struct Teeth_Cleaning_View::Rub_Row {
    int step;
    Tool_Box box;
    float width, height;
    Rub_Target target;
    Rect bands[2];
    // Index 0 of the array is not used; the marks are 1 to 5. Set in the rows whose target is
    // Marks, null in the others.
    Sprite* (Teeth_Cleaning_View::*marks)[6];
    const char* sound;  // null: the tool's own loop plays
    // Seconds before the sound may start again while hits go on.
    float cooldown;
    ParticleSystem* Teeth_Cleaning_View::*emitter;
    bool emitEveryMove;  // the emitter restarts on every move, on target or not
    // Faded by `fade` on a hit while the first of them still shows (null entries end the list).
    Sprite* Teeth_Cleaning_View::*faded[3];
    int fade;
    // Percent added to the bar by each hit, so 100 divided by it is the number of hits the step
    // takes.
    double bar;
    float seconds;
    Rub_End end;
};

namespace {

using T = Teeth_Cleaning_View;

// 100 spray hits fill the bar; 51 fades of 5 take 255 to 0 (51 x 1.9607843137 = 99.99999999 %);
// five marks of 17 fades of 15 (85 x 1.1764705882).
constexpr double kBar_Of_51 = 1.9607843137;
constexpr double kBar_Of_85 = 1.1764705882;
constexpr float kDone_Percent = 99.99f;

// Rows are found by their step, so their order here is free. A row with one band leaves the second
// as an empty rectangle, which Rub_Test recognises by its zero width.
const T::Rub_Row kRubs[] = {
    {T::Step_Spray, Tool_Box::Top_Left, 120, 40, Rub_Target::Bands, {Rect(78, 430, 491, 200)}, nullptr, nullptr, 0,
     &T::Spray_Emitter, true, {}, 0, 1.0, 0.02f, Rub_End::Praise},
    {T::Step_Brush, Tool_Box::Top_Left, 70, 70, Rub_Target::Bands, {Rect(78, 577, 491, 77), Rect(78, 355, 491, 77)},
     nullptr, "Brush_Particle.mp3", 0.86f, &T::Brush_Emitter, false, {&T::Tube_Cream, &T::Yellow_Teeth, &T::Dirty_Teeth},
     5, kBar_Of_51, 0.02f, Rub_End::Praise},
    {T::Step_Spots, Tool_Box::Top_Left, 50, 40, Rub_Target::Marks, {}, &T::Black_Dust, "Scretch_remove_Machine.mp3",
     3.37f, &T::Spot_Emitter, false, {}, 15, kBar_Of_85, 0.06f, Rub_End::Quiet},
    {T::Step_Insect_Dirt, Tool_Box::Top_Left, 20, 40, Rub_Target::Marks, {}, &T::Insect_Dirt, "Dust_Remove.mp3", 0.86f,
     &T::Insect_Emitter, false, {}, 15, kBar_Of_85, 0.06f, Rub_End::Quiet},
    {T::Step_Tongue, Tool_Box::Whole, 0, 0, Rub_Target::Finger, {}, nullptr, "tOUNGE_cLEAN.mp3", 3.37f,
     &T::Tongue_Emitter, false, {&T::Tongue_Dirt}, 5, kBar_Of_51, 0.02f, Rub_End::Tongue},
    {T::Step_Dust, Tool_Box::Top_Left, 70, 40, Rub_Target::Marks, {}, &T::Dust_Teeth, "steam machine.mp3", 1.97f,
     &T::Dust_Emitter, false, {}, 15, kBar_Of_85, 0.06f, Rub_End::Quiet},
    {T::Step_Towel, Tool_Box::Centre, 80, 80, Rub_Target::Screen, {}, nullptr, "Towel_RUB.mp3", 0.79f,
     &T::Towel_Emitter, false, {&T::Water_Splash}, 5, kBar_Of_51, 0.02f, Rub_End::Praise},
};

const Vec2 kRub_Burst(336.21f, 502.43f);

// For a box at (100, 200) measuring 150 x 100, Top_Left with 120 x 40 gives (100, 260, 120, 40),
// and Centre with 80 x 80 gives (135, 210, 80, 80). Whole ignores w and h.
Rect Working_Box(const Rect& b, Tool_Box box, float w, float h) {
    switch (box) {
        case Tool_Box::Top_Left: return Rect(b.getMinX(), b.getMaxY() - h, w, h);
        case Tool_Box::Centre: return Rect(b.getMidX() - w / 2, b.getMidY() - h / 2, w, h);
        case Tool_Box::Whole: break;
    }
    return b;
}

// The subtraction is done in int and held at 0, so 10 less 15 gives 0 and cannot wrap round to a
// bright value.
void Fade_Down(Sprite* s, int by) { s->setOpacity(std::max(0, static_cast<int>(s->getOpacity()) - by)); }

}  // namespace

std::span<const Teeth_Cleaning_View::Rub_Row> Teeth_Cleaning_View::Rub_Table() { return kRubs; }

// The row is chosen by Step_CNT alone, not by which action called. A step without a row does
// nothing.
void Teeth_Cleaning_View::Rub_Step() {
    for (const Rub_Row& row : Rub_Table()) {
        if (row.step == Step_CNT) {
            Rub_Test(row);
            return;
        }
    }
}

void Teeth_Cleaning_View::Spray_Action() { Rub_Step(); }
void Teeth_Cleaning_View::Brush_Action() { Rub_Step(); }
void Teeth_Cleaning_View::BlackSpot_Removal_Action() { Rub_Step(); }
void Teeth_Cleaning_View::Insect_Removal_Action() { Rub_Step(); }
void Teeth_Cleaning_View::Dust_Removal_Action() { Rub_Step(); }
void Teeth_Cleaning_View::Towel_Action() { Rub_Step(); }

// Handles one move of the carried tool: work out its box, decide whether it hits, apply the hit,
// then look at the bar. The bar check lies outside the hit branch, so once the bar is full even a
// move that misses can finish the step.
void Teeth_Cleaning_View::Rub_Test(const Rub_Row& row) {
    if (Bar_Busy()) return;  // at most one hit per progress step
    const Rect tool = Working_Box(Carried_Box(), row.box, row.width, row.height);
    ParticleSystem* emitter = this->*row.emitter;
    if (row.emitEveryMove && emitter) emitter->resetSystem();

    // For a Screen row this node is also the gate: once it has faded out there are no more hits.
    Sprite* first = row.faded[0] ? this->*row.faded[0] : nullptr;
    Sprite* mark = nullptr;
    bool hit = false;
    switch (row.target) {
        case Rub_Target::Bands:
            hit = tool.intersectsRect(row.bands[0]) || (row.bands[1].size.width > 0 && tool.intersectsRect(row.bands[1]));
            break;
        case Rub_Target::Marks: {
            Sprite* const (&marks)[6] = this->*row.marks;
            for (int k = 1; k <= 5; ++k) {
                Hit_Rect[k - 1] = Layer_Rect(marks[k]);
                // The search stops at the lowest mark still showing, so a tool over marks 2 and 3
                // wipes 2 completely before 3 starts to fade. Hit_Rect entries after the match
                // keep their earlier values.
                if (marks[k]->getOpacity() != 0 && Hit_Rect[k - 1].intersectsRect(tool)) {
                    mark = marks[k];
                    break;
                }
            }
            hit = mark != nullptr;
            break;
        }
        case Rub_Target::Finger:
            hit = tool.containsPoint(Touch_Pos);
            break;
        case Rub_Target::Screen:
            hit = first && first->getOpacity() != 0 && tool.intersectsRect(BG_Sprite->getBoundingBox());
            break;
    }

    if (hit) {
        if (Hand) {
            Hand->HideHand();
            if (mark) Hand->HideArrow1();
        }
        // BG_Sprite serves as the cooldown timer: the delay started below counts as a running
        // action until it ends. Any other action on BG_Sprite would therefore hold the sound back
        // too. The previous effect is stopped first so that two do not overlap.
        if (row.sound && BG_Sprite->getNumberOfRunningActions() == 0) {
            AudioPlayer& audio = AudioPlayer::shared();
            audio.stopEffect(Loop_Sound_ID);
            Loop_Sound_ID = audio.playEffect(row.sound);
            BG_Sprite->runAction(DelayTime::create(row.cooldown));
        }
        // Restarting an active emitter on each hit would keep throwing away its particles, so it
        // is restarted only after it has run out.
        if (!row.emitEveryMove && emitter && !emitter->isActive()) emitter->resetSystem();
        if (mark) {
            Fade_Down(mark, row.fade);
        } else if (first && first->getOpacity() != 0) {
            // The whole list fades together, but only while its first node still shows. With a
            // fade of 5, a first node at 255 takes 51 hits, the same number that fills the bar.
            for (Sprite* T::*member : row.faded) {
                if (member) Fade_Down(this->*member, row.fade);
            }
        }
        Bar_Add(row.bar, row.seconds);
        // A mark at 0 is no longer matched by the search above, so this praise comes once per
        // mark, on its 17th hit if it began at 255.
        if (mark && mark->getOpacity() == 0) {
            Appriciation();
            Particle(this, Layer_Position(mark), 0.1f, false, 2);
            Tap_Indication();
        }
    }

    // The bar read here is the one before this move's step.
    if (Bar_Percent() < kDone_Percent) return;
    switch (row.end) {
        // The rows ending this way all work on marks, each of which was praised as it vanished, so
        // no further praise is given.
        case Rub_End::Quiet:
            Tool_End();
            Next_Step(0.21f);
            break;
        case Rub_End::Tongue:
            // Tag 2 makes Tounge_Cleaner_Action ignore later moves.
            Tongue_Tool->setTag(2);
            Tongue_Dirt->setOpacity(0);
            [[fallthrough]];
        case Rub_End::Praise:
            Praise_And_Next(kRub_Burst, 0.21f);
            break;
    }
}

void Teeth_Cleaning_View::Praise_And_Next(Vec2 at, float seconds) {
    Appriciation();
    Particle(this, at, 0.1f, false, 2);
    Tool_End();
    Next_Step(seconds);
}

// ---- Insects -----------------------------------------------------------------------------------

namespace {

// One leg of an insect's walk: a move to (x, y), or a turn to `angle`, in `seconds`.
struct Leg {
    bool turn;
    float x, y;  // the place, or (angle, unused) for a turn
    float seconds;
};
Leg Go(float x, float y, float s) { return {false, x, y, s}; }
// The angle travels in x, where Insect_Action reads it for a turn.
Leg Turn(float angle, float s) { return {true, angle, 0, s}; }

// Walks with a spin contain no Turn legs, because both would drive the same node's rotation at
// once.
struct Walk {
    float spin;  // degrees a second turned while walking; 0: turns only between legs
    std::vector<Leg> legs;
};

// Built on the first call and kept afterwards. Entry k - 1 belongs to insect k, so there must be
// at least six.
const std::vector<Walk>& Walks() {
    static const std::vector<Walk> walks = {
        {180, {Go(150, 1346, 3), Go(572, 858, 1), Go(601, 1303, 3), Go(900, 1400, 3), Go(160, 1290, 1)}},
        {0,
         {Turn(90, 1), Go(455, 1334, 3), Turn(180, 1), Go(155, 1381, 3), Go(455, 1542, 3), Turn(90, 1),
          Go(875, 1467, 3), Go(784, 1374, 3)}},
        // The first turn reads 880 once done, as written.
        {0,
         {Turn(880, 1), Go(246, 1040, 3), Turn(90, 1), Go(155, 1381, 3), Go(549, 1535, 3), Turn(180, 1),
          Go(376, 1136, 3), Go(784, 1374, 3)}},
        {90, {Go(457, 1177, 1), Go(803, 1321, 2), Go(728, 1141, 1), Go(789, 1443, 2), Go(218, 1298, 3.8f)}},
        {360, {Go(276, 1432, 3), Go(460, 865, 2), Go(207, 1222, 2), Go(712, 984, 3)}},
        {360, {Go(492, 824, 0.5f), Go(765, 982, 3), Go(285, 1195, 2), Go(845, 1283, 1), Go(242, 975, 3)}},
    };
    return walks;
}

}  // namespace

// Gives each insect an endless walk. The moves go to fixed places, so after the last leg an insect
// simply heads for the first place again. Insect 1 needs 3 + 1 + 3 + 3 + 1 = 11 seconds a round
// and, at 180 degrees a second, turns fully every 2 seconds. A second call would add another set
// of endless actions to the same nodes.
void Teeth_Cleaning_View::Insect_Action() {
    for (int k = 1; k <= 6; ++k) {
        const Walk& walk = Walks()[k - 1];
        std::vector<FiniteTimeAction*> legs;
        for (const Leg& leg : walk.legs) {
            // The cast gives both branches one common type, which the conditional operator needs.
            legs.push_back(leg.turn ? static_cast<FiniteTimeAction*>(RotateTo::create(leg.seconds, leg.x))
                                    : MoveTo::create(leg.seconds, Vec2(leg.x, leg.y)));
        }
        Glass_Fly[k]->runAction(RepeatForever::create(Sequence::createWithVector(legs)));
        if (walk.spin != 0) Glass_Fly[k]->runAction(RepeatForever::create(RotateBy::create(1.0f, walk.spin)));
    }
}

// Works in two phases told apart by Fly_Held: an empty plucker looks for an insect under its tips,
// a loaded one waits to reach the plate. Both phases are ignored while Plucker_Plate is still
// sliding.
void Teeth_Cleaning_View::Plucker_Action() {
    if (Plucker_Plate->getNumberOfRunningActions() > 0) return;
    const Rect box = Carried_Box();
    const Rect tips(box.getMinX(), box.getMinY(), 100, 50);
    if (!Fly_Held) {
        for (int k = 1; k <= 6; ++k) {
            Hit_Rect[k - 1] = Layer_Rect(Glass_Fly[k]);
            if (!Hit_Rect[k - 1].intersectsRect(tips) || !Glass_Fly[k]->isVisible()) continue;
            AudioPlayer::shared().playEffect("item_pick_up.mp3");
            AudioPlayer::shared().playEffect("kill_fly3.mp3");
            Fly_Index = k;
            // Must be set before Plate_In_Out is called, which uses it to choose the plate to
            // bring in.
            Fly_Held = true;
            // A caught insect is hidden rather than removed, and the visibility test above keeps
            // it from being caught again.
            Glass_Fly[k]->setVisible(false);
            char image[40];
            std::snprintf(image, sizeof image, "TCV_Insect_In_Plucker_%d.png", k);
            Carry_Sprite->setTexture(image);
            Plate_In_Out();
            return;
        }
        return;
    }
    const Rect drop(132, 55, 150, 150);
    // The drop area spans x 132 to 282 and y 55 to 205. Fly_Index also has to name a real slot
    // whose insect is not already on the plate.
    if (!tips.intersectsRect(drop) || Fly_Index < 1 || Fly_Index > 6 || Plate_Fly[Fly_Index]->isVisible()) return;
    Reset_Began();
    // Cleared before the delayed Plate_In_Out runs, so that call takes the branch that brings the
    // plucker back.
    Fly_Held = false;
    if (Hand) Hand->HideArrow1();
    AudioPlayer::shared().playEffect("Tool_Exit.mp3");
    Plate_Fly[Fly_Index]->setVisible(true);
    Carry_Sprite->setTexture("TCV_Plucker_Move.png");
    Appriciation();
    Particle(this, Vec2(143.36f, 181.38f), 0.1f, false, 2);
    ++Fly_CNT;
    // After the sixth insect the plates are not exchanged again, as the step is over.
    if (Fly_CNT >= 6) {
        Next_Step(1.0f);
    } else {
        After(1.0f, "Plate_In_Out", &Teeth_Cleaning_View::Plate_In_Out);
    }
}

// Exchanges the two plates: with an insect held the fly plate comes in and the plucker plate
// leaves, otherwise the reverse. The two offsets start from opposite 1000-unit shifts, and Move_By
// is relative, so changing just one would leave a plate displaced after a round trip.
void Teeth_Cleaning_View::Plate_In_Out() {
    const Vec2 in = Off_Screen(Vec2(1000, 0));
    const Vec2 out = Off_Screen(Vec2(-1000, 0));
    if (Fly_Held) {
        Slide_Node(Fly_Plate, {0.5f, in, 0.5f, Ease::Back_Out, true, true, false});
        Slide_Node(Plucker_Plate, {0, out, 0.5f, Ease::Back_In, false, false, true});
        Tap_Indication();
        return;
    }
    Carry_Sprite->setVisible(false);
    // This sequence also locks Plucker_Action, which returns while the plate has running actions.
    // The plucker itself reappears after the half-second wait, before the plate moves in.
    Plucker_Plate->runAction(Sequence::create(
        DelayTime::create(0.5f), CallFunc::create([this] { Plucker_Tool->setVisible(true); }),
        Sound_Call("Tool_Exit.mp3"), Show::create(), Move_By(0.5f, in, Ease::Back_Out),
        CallFunc::create([this] { Tool_Indication(); }), nullptr));
    Slide_Node(Fly_Plate, {0, out, 0.5f, Ease::Back_In, false, false, true});
}

// ---- Tongue ------------------------------------------------------------------------------------

void Teeth_Cleaning_View::Tounge_Cleaner_Action() {
    if (Tongue_Tool->getTag() == 1) {
        Rub_Step();
        return;
    }
    if (Tongue_Tool->getTag() != -1) return;
    const Rect box = Carried_Box();
    const Rect end(box.getMinX(), box.getMaxY() - 40, 70, 40);
    if (!end.intersectsRect(Rect(244, 432, 181, 40))) return;
    Reset_Began();
    Tongue_Tool->setTag(1);
    Carry_Sprite->setPosition(325.97f, 220);
    Tap_Indication();
    Progress_Entry_Exit();
    Touch_Duration(0.3f);
}

// ---- Injection ---------------------------------------------------------------------------------

void Teeth_Cleaning_View::Injection_Action() {
    const Vec2 burst(238.93f, 390.87f);
    if (Injection_Tool->getTag() == -1) {
        const Rect box = Carried_Box();
        const Rect tip(box.getMinX(), box.getMaxY() - 50, 50, 50);
        // The tip box meets the circle when its nearest point lies within the radius.
        const float nx = std::clamp(Injection_Point.x, tip.getMinX(), tip.getMaxX());
        const float ny = std::clamp(Injection_Point.y, tip.getMinY(), tip.getMaxY());
        const float dx = Injection_Point.x - nx, dy = Injection_Point.y - ny;
        // Squared distances are compared, which saves a square root. A nearest point 30 across and
        // 20 up gives 1300, within 1600, and counts; 30 and 30 gives 1800 and does not.
        if (dx * dx + dy * dy > 40.0f * 40.0f) return;
        IS_Tool_Hold = false;
        if (STN) STN->Show_All_Btn();
        if (Hand) Hand->HideArrow1();
        Carry_Sprite->runAction(MoveTo::create(0.5f, Vec2(340, 300)));
        Appriciation();
        Particle(this, burst, 0.1f, false, 2);
        Injection_Tool->setTag(1);
        // The delay equals the length of the move above, so the hint comes when the tool is in
        // place.
        After(0.5f, Key_Tap_Indication, &Level_View::Tap_Indication);
        AudioPlayer::shared().playEffect("Tool_Exit.mp3");
        return;
    }
    if (Injection_Tool->getTag() != 1) return;
    if (Hand) Hand->HideArrow1();
    Injection_Tool->setTag(2);
    Appriciation();
    Particle(this, burst, 0.1f, false, 2);
    AudioPlayer::shared().playEffect("injection.mp3");
    Frame_Animation_WO_SOUND(Carry_Sprite, 0, 2, 5, "TCV_Injection_Frame_", 1, 0.15f);
    // The tool is put away at 0.6 seconds, ahead of the next step at 0.81.
    After(0.6f, "Injection_Tool_End", &Level_View::Tool_End);
    Next_Step(0.81f);
}

// ---- Teeth swap ----------------------------------------------------------------------------------

void Teeth_Cleaning_View::Teeth_Action() {
    const Rect box = Carried_Box();
    if (Teeth_Plate->getTag() == -1 && Step_CNT == Step_Teeth_Out) {
        if (!box.intersectsRect(Rect(150, 95, 120, 120))) return;
        Reset_Began();
        Carry_Sprite->setVisible(false);
        Plate_Teeth->setVisible(true);
        Appriciation();
        Particle(this, Vec2(228.69f, 123.48f), 0.1f, false, 2);
        Teeth_Plate->setTag(1);
        Next_Step(0.15f);
    } else if (Teeth_Plate->getTag() == 1 && Step_CNT == Step_Teeth_In) {
        if (!box.intersectsRect(Rect(159, 374, 120, 120))) return;
        Reset_Began();
        Carry_Sprite->setVisible(false);
        // The clean picture is set before the node is shown, so the old one does not appear again.
        Mouth_Teeth->setTexture("TCV_Clean_Teeth.png");
        Mouth_Teeth->setVisible(true);
        Appriciation();
        Particle(this, Vec2(208.21f, 404.5f), 0.1f, false, 2);
        Teeth_Plate->setTag(2);
        Next_Step(0.15f);
    }
}

// ---- Freshener ---------------------------------------------------------------------------------

void Teeth_Cleaning_View::MouthFreshner_Action() {
    if (Freshner_Tool->getTag() != -1 || !Carried_Box().intersectsRect(Rect(280, 442, 150, 114))) return;
    Reset_Began();
    Freshner_Tool->setTag(1);
    Water_In_Mouth->runAction(Sequence::create(DelayTime::create(0.3f), ScaleTo::create(1.0f, Item_Scale), nullptr));
    FiniteTimeAction* puff = Sequence::create(CallFunc::create([this] {
                                                  if (Freshner_Emitter) Freshner_Emitter->resetSystem();
                                                  AudioPlayer::shared().playEffect("snd_spray.mp3");
                                              }),
                                              DelayTime::create(0.29f), nullptr);
    // The tool takes 0.3 seconds to move and ten puffs of 0.29 seconds follow, so the last
    // callback comes after about 3.2 seconds. The water has finished growing by 1.3 seconds, well
    // before it is told to fade.
    Carry_Sprite->runAction(Sequence::create(
        MoveTo::create(0.3f, Vec2(465.92f, 300)), Repeat::create(puff, 10), CallFunc::create([this] {
            AudioPlayer::shared().playEffect("splat.mp3");
            Water_In_Mouth->runAction(FadeOut::create(1.0f));
            // Water_Splash is the node the towel rub wipes away; that rub gets no hits while its
            // opacity is 0.
            Water_Splash->runAction(FadeIn::create(1.0f));
            Tool_End();
            Next_Step(0.21f);
        }),
        nullptr));
}
