/*
 * Turns finger drags into a closed outline and then reveals the picture behind it. Progress lives
 * in the tags of Dot_Sprite: -1 until a line leaves the dot, 1 afterwards, and 2 on dot 1 once the
 * figure is closed. A touch starts at the dot where the outline stopped, moves commit segments to
 * Fixed_Lines while Rubber_Line follows the finger, and lifting drops just the loose line. Closing
 * the figure schedules Enable_Object, which in turn schedules View_Done. Picture_No must be set
 * before the nodes are built, since it selects the dots, their count and the image.
 */
#include "game/activities/grooming/Dot_Connect.h"

#include <string>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/drawnode.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "game/activities/grooming/Dream_Puzzle_Config.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

// Dots 1..N of each picture, design units.
const std::vector<Vec2> kDots[4] = {
#include "game/activities/grooming/Dot_Connect_Table.inc"
};

const Vec2 kOffScreen(100000000, 100000000);
const Color4F kBlue(0, 0, 1, 1);
constexpr float kLineWidth = 5.0f;

}  // namespace

Dot_Connect::Dot_Connect() : Level_View(Dream_Puzzle_Config(false)) {}

// The bound is the table's own length, not Dot_Count, so a bad picture or dot number, 0 included,
// gives the far-away point instead of reading outside the arrays.
Vec2 Dot_Connect::Dot_Place(int picture, int dot) {
    if (picture < 1 || picture > 4) return kOffScreen;
    const std::vector<Vec2>& dots = kDots[picture - 1];
    return dot >= 1 && dot <= static_cast<int>(dots.size()) ? dots[dot - 1] : kOffScreen;
}

bool Dot_Connect::init() {
    // The dream keeps the picture in 1..4; anything else starts again at picture 1.
    if (Dot_Connect_Seq <= 0) log("dot-to-dot: picture %d out of range, picture 1 instead", static_cast<int>(Dot_Connect_Seq));
    // The corrected number goes back into the shared counter because Loading_Prologue reads that
    // counter, not Picture_No.
    if (Dot_Connect_Seq >= 5 || Dot_Connect_Seq <= 0) Dot_Connect_Seq = 1;
    Picture_No = Dot_Connect_Seq;
    return Level_View::init();
}

void Dot_Connect::Loading_Prologue() {
    if (Dot_Connect_Seq < 2) {
        FIRST_SESSION = false;
        Progress_Done_VAL = true;
    } else if (STN) {
        STN->Loading_AD_Screen_Show(true);
    }
}

std::vector<std::string> Dot_Connect::Scene_Sounds() const { return {"Join_wire.mp3"}; }

void Dot_Connect::Build_Nodes() {
    BG_Sprite = Add_Sprite(this, "DC_BG.png", Vec2(320, 568));
    for (int i = 0; i < 4; ++i) {
        Object_Image[i] = Add_Sprite(this, "DC_Object_Image_" + std::to_string(i + 1) + ".png", Vec2(320, 568), Item_Scale);
        Object_Image[i]->setVisible(false);
    }
    Object_Image[Picture_No - 1]->setVisible(true);
    Object_Image[Picture_No - 1]->setOpacity(70);

    const float dotScale = Picture_No >= 3 ? 0.4f : Item_Scale;
    // A sprite's index equals its printed number. The ones past Count() stay at kOffScreen, where
    // a finger cannot reach their boxes.
    for (int i = 0; i < Max_Dots; ++i) {
        Sprite* dot = Add_Sprite(this, "DC_Number.png", kOffScreen, dotScale);
        dot->setTag(-1);
        Label* label = Label::createWithBMFont("LS_Green_font.fnt", std::to_string(i));
        label->setBMFontSize(40);
        label->setPosition(dot->getContentSize().width / 2, dot->getContentSize().height / 2);
        dot->addChild(label);
        Dot_Sprite[i] = dot;
    }
    // Entry 0 is a sentinel: its tag 1 makes dot 1 pass the "previous dot is joined" test, so the
    // outline can start there without a special case.
    Dot_Sprite[0]->setOpacity(0);
    Dot_Sprite[0]->setTag(1);
    Dot_Position();

    Rubber_Line = DrawNode::create();
    addChild(Rubber_Line);
    Fixed_Lines = DrawNode::create();
    Fixed_Lines->setLineWidth(kLineWidth);
    addChild(Fixed_Lines);
}

void Dot_Connect::Dot_Position() {
    for (int d = 1; d <= Count(); ++d) Dot_Sprite[d]->setPosition(Dot_Place(Picture_No, d));
}

bool Dot_Connect::On_Dot(int dot) const { return Dot_Sprite[dot]->getBoundingBox().containsPoint(Touch_Pos); }

void Dot_Connect::Rubber_To(Vec2 to) {
    Rubber_Line->clear();
    // The width is set again after each clear of this node; Fixed_Lines gets its width once, as it
    // is cleared only at the end.
    Rubber_Line->setLineWidth(kLineWidth);
    Rubber_Line->drawLine(Dot_Sprite[Current_Dot]->getPosition(), to, kBlue);
}

bool Dot_Connect::onTouchesBegan(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    // A closed figure takes no more lines, though the last dot's box is still there.
    if (PopupOpen || IS_Drawing || Dot_Sprite[1]->getTag() == 2) return true;
    for (int i = 0; i < Count(); ++i) {
        if (On_Dot(i + 1) && Dot_Sprite[i]->getTag() == 1 && Dot_Sprite[i + 1]->getTag() == -1) {
            IS_Drawing = true;
            Current_Dot = i + 1;
            Rubber_To(Touch_Pos);
            break;
        }
    }
    return true;
}

void Dot_Connect::onTouchesMoved(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    if (!IS_Drawing) return;
    Rubber_To(Touch_Pos);
    const int c = Current_Dot;
    const int n = Count();
    // One call joins at most one dot. At the last dot, 11 for picture 1, the target becomes dot 1
    // instead of c + 1.
    if (c < n) {
        if (On_Dot(c + 1) && Dot_Sprite[c - 1]->getTag() == 1) {
            AudioPlayer::shared().playEffect("Join_wire.mp3");
            // The two-second delay on BG_Sprite serves as a timer that keeps quick joins from
            // piling up particles.
            if (BG_Sprite->getNumberOfRunningActions() == 0) {
                BG_Sprite->runAction(DelayTime::create(2.0f));
                Tool_Done_Particle(Dot_Sprite[c + 1]->getPosition());
            }
            Rubber_Line->clear();
            Fixed_Lines->drawLine(Dot_Sprite[c]->getPosition(), Dot_Sprite[c + 1]->getPosition(), kBlue);
            Dot_Sprite[c]->setTag(1);
            Current_Dot = c + 1;
        }
    } else if (On_Dot(1) && Dot_Sprite[1]->getTag() == 1) {
        AudioPlayer::shared().playEffect("Join_wire.mp3");
        Rubber_Line->clear();
        Fixed_Lines->drawLine(Dot_Sprite[n]->getPosition(), Dot_Sprite[1]->getPosition(), kBlue);
        Appriciation();
        Particle(getParent() ? getParent() : this, Object_Image[Picture_No - 1]->getPosition(), 0.1f, false, 2);
        // Tag 2 blocks further touches and, with IS_Drawing off, keeps the remaining moves of this
        // same drag from closing the figure twice.
        Dot_Sprite[1]->setTag(2);
        IS_Drawing = false;
        After(0.2f, Key_Enable_Object, &Dot_Connect::Enable_Object);
    }
}

void Dot_Connect::onTouchesEnded(Touch* touch, Event*) {
    Touch_Pos = Layer_Point(touch);
    if (IS_Drawing) {
        Rubber_Line->clear();
        IS_Drawing = false;
    }
    ++Touch_End_CNT;
}

void Dot_Connect::Enable_Object() {
    Fixed_Lines->clear();
    for (Sprite* dot : Dot_Sprite) dot->setVisible(false);
    Sprite* picture = Object_Image[Picture_No - 1];
    picture->setOpacity(255);
    Scale_In_out(picture, 0.2f, 5);
    picture->setVisible(true);
    if (STN) STN->Hide_All_Btn();
    After(2.0f, Key_View_Done, &Dot_Connect::View_Done);
}

void Dot_Connect::View_Done() { Sub_Game_Done(2.0f); }
