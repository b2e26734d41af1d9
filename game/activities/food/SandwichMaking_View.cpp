/*
 * Builds the sandwich by dragging: a drop on the sandwich plate turns the carried item into the
 * layer with the counter's number. The play order is four fillings, two squeezes of the bottle,
 * then the top slice, although Step_Top_Slice comes before the squeezes in the counter.
 * Sandwich_Action and Squeeze therefore rewrite Step_CNT before the next step is asked for, and
 * the cases of Step_Script belong to the rewritten values. The bottle's tag tells apart moments
 * that share a counter value, so Home_Node and Stop_Step_Layer read both.
 */
#include "game/activities/food/SandwichMaking_View.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "game/activities/food/Feeding_Config.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

Level_Config Sandwich_Config() {
    Level_Config c = Feeding_Config(SandwichMaking_View::Step_Start);
    c.isPrint = false;
    c.loadingHigh = true;
    // The done holder leaves to the right, the next comes in from there.
    c.toolChange.out = {0.5f, {1000, 0}, 0.7f, Ease::Back_In, false, false, true};
    // The next holder starts 0.1 s after the old one is gone (0.5 + 0.7 = 1.2) and lands at 2.0 s;
    // reArm lies 0.2 s after that.
    c.toolChange.in = {1.3f, {-1000, 0}, 0.7f, Ease::Back_Out, true, true, false};
    c.toolChange.reArm = 2.2f;
    return c;
}

// ---- Node tables (design units) ------------------------------------------------------------------

const Vec2 kPlateAt(205, 410);
const Vec2 kLayerAt(303.67f, 225.16f);  // every layer, in the sandwich plate
// The side plates and the bottle wait off screen right; they rest 1000 units further left.
const Vec2 kItemPlateWaits(1507, 286);
const Vec2 kBottleWaits(1561, 571);
const Vec2 kItemAt[] = {{121.33f, 137.83f}, {198, 116.16f}, {198, 116.16f}, {198, 116.16f}};  // on their plates
const Vec2 kTopSliceAt(138, 87.83f);
const Vec2 kExtraAt(286.33f, 151.16f);
constexpr float kTravel = 1000.0f;

// Where the bottle tips over the sandwich for the first and the second squeeze.
const Vec2 kSqueezeAt[] = {{380, 425}, {380, 395}};
const Vec2 kArrowAbove(0, 125);

}  // namespace

std::span<const Tool_Row<SandwichMaking_View>> SandwichMaking_View::Tool_Table() {
    // Every step picks in Touch_Began_Tests; the rows give the grip, the release test and the
    // fly-back. The counter 4 the second squeeze sets keeps its row: the bottle flies home from it.
    auto row = [](int step) {
        return Tool_Row<SandwichMaking_View>{.step = step, .current = &SandwichMaking_View::Home_Node, .scale = 1.0f,
                                             .hintDelay = -1, .onRelease = &SandwichMaking_View::Sandwich_Action,
                                             .onFlyBack = &SandwichMaking_View::Stop_Step_Layer};
    };
    static const Tool_Row<SandwichMaking_View> rows[] = {
        row(Step_Filling_1), row(Step_Filling_2), row(Step_Filling_3), row(Step_Filling_4),
        row(Step_Top_Slice), row(Step_Squeeze_1), row(Step_Squeeze_2),
    };
    return rows;
}

Step_Tool SandwichMaking_View::Current_Tool() { return Row_For_Step(Tool_Table()); }

Scene* SandwichMaking_View::createScene() { return Create_Level_Scene<SandwichMaking_View>(); }

SandwichMaking_View::SandwichMaking_View() : Level_View(Sandwich_Config()) {}

std::vector<std::string> SandwichMaking_View::Scene_Sounds() const {
    return {"NEW_CreamSFX.mp3", "Button_Scale.mp3", "DogSound_1.mp3", "DogSound_2.mp3", "DogSound_3.mp3"};
}

std::vector<std::string> SandwichMaking_View::Scene_Images() const { return {"SV_CatchUp.png"}; }

// ---- Construction ------------------------------------------------------------------------------

void SandwichMaking_View::Build_Nodes() {
    Background = Add_Sprite(this, "SV_BG.png", {320, 568});
    Sandwich_Plate = Add_Sprite(this, "SV_Sandwich_Plate.png", kPlateAt, Item_Scale);
    for (int i = 1; i <= 7; ++i) {
        Sandwich_Layer[i] = Add_Sprite(Sandwich_Plate, Image_Name("SV_Sandwich_Make_%d.png", i), kLayerAt);
        Sandwich_Layer[i]->setVisible(false);
        // For the sauce layers -1 means not squeezed yet. Squeeze sets 1, and Stop_Step_Layer
        // reads it.
        Sandwich_Layer[i]->setTag(-1);
    }
    // The top slice is placed last but lies over the sauce.
    Sandwich_Layer[Step_Top_Slice]->setLocalZOrder(1);
    for (int i = 1; i <= 4; ++i) {
        Item_Plate[i] = Add_Sprite(this, "SV_Plate.png", Park_Right(kItemPlateWaits), Item_Scale);
        Plate_Item[i] = Add_Sprite(Item_Plate[i], Image_Name("SV_Plate_Item_%d.png", i), kItemAt[i - 1], 1.0f, 1);
    }
    // The first side plate comes twice: at the start with its filling, and again after the second
    // squeeze, when this slice is taken from it.
    Top_Slice = Add_Sprite(Item_Plate[1], "SV_Plate_Item_1.png", kTopSliceAt);
    Plate_Extra = Add_Sprite(Item_Plate[1], "SV_Plate_Item_1_1.png", kExtraAt);
    Sauce_Bottle = Add_Sprite(this, "SV_CatchUp.png", Park_Right(kBottleWaits), Item_Scale);
    // The tag goes to Bottle_Squeezed at the second squeeze and to Bottle_Gone when the bottle is
    // sent away.
    Sauce_Bottle->setTag(Bottle_Free);
}

// ---- Steps -------------------------------------------------------------------------------------

void SandwichMaking_View::Step_Script(int old) {
    switch (old) {
        case Step_Start:
            Slide_Node(Item_Plate[1], {0.0f, Off_Screen(Vec2(-kTravel, 0)), 0.7f, Ease::Back_Out, true, true, false});
            After(1.0f, Key_Tool_Indication, &Level_View::Tool_Indication);
            break;
        case Step_Filling_1:
        case Step_Filling_2:
        case Step_Filling_3: Commom_Tool_Done(Item_Plate[old], Item_Plate[old + 1]); break;
        case Step_Filling_4:  // after the second squeeze
            Squeeze_Busy = false;
            Sauce_Bottle->setTag(Bottle_Gone);
            Commom_Tool_Done(Sauce_Bottle, Item_Plate[1]);
            break;
        case Step_Top_Slice:  // after the fourth filling
            Commom_Tool_Done(Item_Plate[4], Sauce_Bottle);
            break;
        case Step_Squeeze_1: Squeeze_Busy = false; break;
        case Step_Squeeze_2:  // after the top slice
            Slide_Node(Item_Plate[1], {0.0f, Off_Screen(Vec2(kTravel, 0)), 1.0f, Ease::Back_In, true, true, false});
            if (STN) STN->Hide_All_Btn();
            After(2.0f, Key_View_Done, &Level_View::View_Done);
            break;
        default: break;
    }
}

// ---- Picking -----------------------------------------------------------------------------------

void SandwichMaking_View::Touch_Began_Tests() {
    const int s = Step_CNT;
    if (s >= Step_Filling_1 && s <= Step_Filling_4 && Tool_Hit(Item_Plate[s], false, false) &&
        Plate_Item[s]->isVisible()) {
        Pick(Plate_Item[s], Image_Name("SV_Plate_Item_%d.png", s));
    } else if (s == Step_Top_Slice && Tool_Hit(Item_Plate[1], false, false) && Top_Slice->isVisible() &&
               Sauce_Bottle->getTag() == Bottle_Gone) {
        // Bottle_Gone is asked for because the fourth filling also sets the counter to
        // Step_Top_Slice, for a moment, before the bottle has even come in.
        Pick(Top_Slice, "SV_Plate_Item_1.png");
    } else if ((s == Step_Squeeze_1 || s == Step_Squeeze_2) && Tool_Hit(Sauce_Bottle, true, true) &&
               Sauce_Bottle->getNumberOfRunningActions() == 0 && !Squeeze_Busy) {
        // The tests above refuse the bottle while it is sliding in, and from a squeeze until
        // Step_Script lifts Squeeze_Busy.
        Pick(Sauce_Bottle, "SV_CatchUp.png");
    }
}

void SandwichMaking_View::Pick(Sprite* item, const std::string& image) {
    Click_Common_Action(item, image, Touch_Pos);
    // The layer the item makes blinks where it goes.
    Sprite* layer = Step_Layer();
    layer->setVisible(true);
    // The blink swings between two greys and never reaches white, so the drop has to set the
    // colour back.
    layer->runAction(RepeatForever::create(
        Sequence::create(TintTo::create(0.2f, 50, 50, 50), TintTo::create(0.2f, 150, 150, 150), nullptr)));
}

Sprite* SandwichMaking_View::Step_Layer() const {
    return Step_CNT >= Step_Filling_1 && Step_CNT <= Step_Squeeze_2 ? Sandwich_Layer[Step_CNT] : nullptr;
}

// ---- The drop ----------------------------------------------------------------------------------

void SandwichMaking_View::Sandwich_Action() {
    // Taken before the counter is rewritten below; afterwards Step_Layer would return another
    // layer.
    Sprite* layer = Step_Layer();
    if (!layer) return;
    const Rect box = Carried_Box();
    // The box reaches 25 below and 55 above the item's middle. The middle may therefore be up to
    // 55 units under the plate's lower edge, but no more than 25 over its upper one.
    const Rect drop(box.getMidX() - 25, box.getMidY() - 25, 50, 80);
    if (!drop.intersectsRect(Sandwich_Plate->getBoundingBox())) return;

    Reset_Began();
    Carry_Sprite->stopAllActions();
    layer->stopAllActions();
    layer->setVisible(true);
    layer->setColor(Color3B::WHITE);

    if (Step_CNT == Step_Squeeze_1 || Step_CNT == Step_Squeeze_2) {
        Squeeze(layer);
    } else {
        Tool_Done_Particle(Layer_Position(layer));
        Carry_Sprite->setVisible(false);
        if (Step_CNT == Step_Filling_4) {
            // Step_Script then runs its Step_Top_Slice case, which brings the bottle, and the
            // counter goes on to Step_Squeeze_1. With Step_Filling_4 left in place it would run
            // the case that sends the bottle away.
            Step_CNT = Step_Top_Slice;
        } else if (Step_CNT == Step_Top_Slice) {
            Step_CNT = Step_Squeeze_2;
            Sauce_Bottle->setTag(Bottle_Gone);
        }
        Next_Step(0.1f);
    }
    Scale_In_out(layer, 0, 1);
}

void SandwichMaking_View::Squeeze(Sprite* layer) {
    AudioPlayer::shared().playEffect("NEW_CreamSFX.mp3");
    log("=====Tool N%d", Step_CNT);
    // Keeps the sauce on the sandwich: with -1, Stop_Step_Layer would hide it at the fly-back.
    layer->setTag(1);
    layer->setScale(0);
    // Grows from 0.2 to 1.2 s, the same time in which the tilted bottle sweeps (0.1 move + 0.1
    // tilt, then 1.0).
    layer->runAction(Sequence::create(DelayTime::create(0.2f), ScaleTo::create(1.0f, 1.0f), nullptr));
    Carry_Sprite->setScale(Item_Scale);
    const bool second = Step_CNT == Step_Squeeze_2;
    if (second) {
        Sauce_Bottle->setTag(Bottle_Squeezed);
        // Step_Filling_4 together with Bottle_Squeezed stands for the time after the second
        // squeeze, and Step_Script then swaps the bottle for the slice's plate. The tag is what
        // keeps Home_Node from returning the fourth filling.
        Step_CNT = Step_Filling_4;
    }
    Squeeze_Busy = true;
    // The fly-back at 1.3 s stops this before its praise at 1.4 s; only a frame long enough to
    // carry the sequence past its end first lets the praise through.
    Carry_Sprite->runAction(Sequence::create(
        MoveTo::create(0.1f, kSqueezeAt[second ? 1 : 0]), RotateBy::create(0.1f, -75),
        MoveBy::create(1.0f, Vec2(110, -40)), RotateBy::create(0.2f, 75),
        CallFunc::create([this] { Praise_At_Plate(); }), nullptr));
    After(1.3f, Key_Tool_End, &Level_View::Tool_End);
    // Leaves 0.7 s for the flight home that starts at 1.3 s, before Step_Script may send the
    // bottle out.
    After(2.0f, Key_Tool_Entry_Exit, &Level_View::Tool_Entry_Exit);
}

void SandwichMaking_View::Praise_At_Plate() {
    Appriciation();
    Particle(this, Sandwich_Plate->getPosition(), 0.1f, false, 2);
}

// ---- Fly-back ----------------------------------------------------------------------------------

Sprite* SandwichMaking_View::Home_Node() {
    const int bottle = Sauce_Bottle->getTag();
    // With the counter at Step_Filling_4, a free bottle means the fourth filling is the item, and
    // a squeezed one means the bottle is. The top slice has no entry in Plate_Item, hence the
    // choice below.
    if (Step_CNT >= Step_Filling_1 && Step_CNT <= Step_Top_Slice && bottle != Bottle_Squeezed) {
        return Step_CNT == Step_Top_Slice ? Top_Slice : Plate_Item[Step_CNT];
    }
    if (bottle == Bottle_Squeezed && Step_CNT == Step_Filling_4) return Sauce_Bottle;
    if (Step_CNT == Step_Squeeze_1 || Step_CNT == Step_Squeeze_2) return Sauce_Bottle;
    return nullptr;
}

void SandwichMaking_View::Stop_Step_Layer() {
    Sprite* layer = Step_Layer();
    if (!layer) return;
    // After a missed drop the blinking layer has to vanish; after a squeeze it must stay.
    // Following the first squeeze, tag 1 makes `unsqueezed` false. Following the second, the
    // counter points at the fourth filling's layer, and the bottle's tag makes `plateStep` false,
    // so that filling is not hidden.
    const bool plateStep = Step_CNT <= Step_Top_Slice && Sauce_Bottle->getTag() != Bottle_Squeezed;
    const bool unsqueezed = Step_CNT >= Step_Squeeze_1 && layer->getTag() == -1;
    if (plateStep || unsqueezed) {
        layer->stopAllActions();
        layer->setVisible(false);
    }
}

void SandwichMaking_View::Reset_Began() {
    Level_View::Reset_Began();
    Background->stopAllActions();
}

// ---- Hints and the end ---------------------------------------------------------------------------

void SandwichMaking_View::Tool_Indication() {
    Hide_Hand_Pieces();
    Sprite* holder = nullptr;
    if (Step_CNT >= Step_Filling_1 && Step_CNT <= Step_Filling_4) holder = Item_Plate[Step_CNT];
    if (Step_CNT == Step_Top_Slice) holder = Item_Plate[1];
    if (Step_CNT == Step_Squeeze_1 || Step_CNT == Step_Squeeze_2) holder = Sauce_Bottle;
    if (holder) Arrow_At(holder->getPosition() + kArrowAbove, 0.1f, 0.7f);
}

void SandwichMaking_View::Tap_Indication() { Hide_Hand_Pieces(); }

void SandwichMaking_View::View_Done() {
    // A hint that falls due during the closing 1.3 s would otherwise still appear.
    Cancel(Key_Tool_Indication);
    Cancel(Key_Tap_Indication);
    Hide_Hand_Pieces();
    Sub_Game_Done(1.3f);
}
