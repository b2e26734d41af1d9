// The surgery's two popups: the x-ray picture of the broken bone (steps 10 to 16) and the waiting
// clock (between putting the bandages on and taking them off). Neither claims input: the scene's
// handlers keep working and test the x-ray's parts in the popup's own space, so a closed popup at
// scale 0 can never be hit.
#include <string>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/sprite.h"
#include "game/activities/treatment/PuppySurgery_Data.h"
#include "game/activities/treatment/PuppySurgery_View.h"
#include "game/activities/treatment/Waiting_Clock.h"
#include "game/shell/GameState.h"

using namespace snug;
using namespace surgery;

namespace {

Sprite* addSprite(Node* parent, const std::string& image, Vec2 at, int z = 0) {
    Sprite* s = Sprite::create(image);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

}  // namespace

void PuppySurgery_View::Create_XrayPopup() {
    Xray_Popup = addSprite(this, "PSV_Xray_Popup.png", {320, 568});
    Xray_Popup->setScale(0);
    const Size size = Xray_Popup->getContentSize();
    const Vec2 centre{size.width / 2, size.height / 2};
    Popup_Bone = addSprite(Xray_Popup, "PSV_XP_Bone.png", centre);
    Popup_Fixed_Bone = addSprite(Xray_Popup, "PSV_XP_Bone1.png", centre);
    Popup_Fixed_Bone->setVisible(false);
    for (int k = 1; k <= 3; ++k) {
        const std::string cut = "PSV_XP_Bone_Cut_" + std::to_string(k) + ".png";
        Bone_Piece[k] = addSprite(Xray_Popup, cut, kBonePieceAt[k]);
        Falling_Piece[k] = addSprite(this, cut, kFallingPieceAt[k], 2);
        Falling_Piece[k]->setScale(Item_Scale);
        Falling_Piece[k]->setVisible(false);
    }
    Popup_Plate = addSprite(Xray_Popup, "PSV_XP_Plate.png", kPopupPlateAt);
    Popup_Plate->setVisible(false);
    for (int k = 1; k <= 4; ++k) {
        Screw_Hole[k] = addSprite(Xray_Popup, "PSV_XP_Screw1.png", kScrewHoleAt[k]);
        Screw_Hole[k]->setVisible(false);
    }
}

void PuppySurgery_View::Open_XrayPopup() {
    Xray_Popup->runAction(EaseBackOut::create(ScaleTo::create(1.0f, Item_Scale)));
    Schedule(&PuppySurgery_View::Tool_Entry_Exit, 1.1f, Key_Tool_Entry_Exit);
}

void PuppySurgery_View::Close_XrayPopup() {
    Xray_Popup->runAction(EaseBackIn::create(ScaleTo::create(1.0f, 0.0f)));
    Schedule(&PuppySurgery_View::Tool_Entry_Exit, 1.1f, Key_Tool_Entry_Exit);
}

void PuppySurgery_View::Create_ClockPopup() {
    Clock_Black = addSprite(this, "Black_Screen.png", {320, 568});
    Clock_Black->setScale(2);
    Clock_Black->setOpacity(0);
    Clock_Watch = addSprite(this, "MDV_Watch.png", {313.17f, 604.69f});
    Clock_Watch->setScale(0);
    const Vec2 hub{157.01f, 154.13f};
    Clock_Hand1 = addSprite(Clock_Watch, "MDV_Clock_Fork_1.png", hub);
    Clock_Hand1->setAnchorPoint({0.5f, 0.0f});
    Clock_Hand2 = addSprite(Clock_Watch, "MDV_Clock_Fork_2.png", hub);
    Clock_Hand2->setAnchorPoint({0.0f, 0.5f});
    Clock_Middle = addSprite(Clock_Watch, "MDV_Watch_Middle.png", hub);
}

// The clock closes at 6 s, after the watch's bounces and the long hand's turn.
void PuppySurgery_View::Open_ClockPopup() {
    Open_Waiting_Clock({Clock_Black, Clock_Watch, Clock_Hand1, Clock_Hand2}, Loop_Sound_ID);
    Schedule(&PuppySurgery_View::Close_ClockPopup, 6.0f, "Close_ClockPopup");
}

void PuppySurgery_View::Close_ClockPopup() {
    Clock_Watch->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.5f, 0.0f)),
                                            CallFunc::create([this] { Clock_Black->setOpacity(0); }), nullptr));
    Step_CNT = 19;
    Schedule(&PuppySurgery_View::Tool_Entry_Exit, 1.0f, Key_Tool_Entry_Exit);
}
