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
#include "game/panel/Popup_Kit.h"
#include "game/shell/GameState.h"

using namespace snug;
using namespace surgery;

void PuppySurgery_View::Create_XrayPopup() {
    Xray_Popup = Build_Popup(this, "", "PSV_Xray_Popup.png", {320, 568}).board;
    const Size size = Xray_Popup->getContentSize();
    const Vec2 centre{size.width / 2, size.height / 2};
    Popup_Bone = Add_Sprite(Xray_Popup, "PSV_XP_Bone.png", centre);
    Popup_Fixed_Bone = Add_Sprite(Xray_Popup, "PSV_XP_Bone1.png", centre);
    Popup_Fixed_Bone->setVisible(false);
    for (int k = 1; k <= 3; ++k) {
        const std::string cut = "PSV_XP_Bone_Cut_" + std::to_string(k) + ".png";
        Bone_Piece[k] = Add_Sprite(Xray_Popup, cut, kBonePieceAt[k]);
        Falling_Piece[k] = Add_Sprite(this, cut, kFallingPieceAt[k], 1.0f, 2);
        Falling_Piece[k]->setScale(Item_Scale);
        Falling_Piece[k]->setVisible(false);
    }
    Popup_Plate = Add_Sprite(Xray_Popup, "PSV_XP_Plate.png", kPopupPlateAt);
    Popup_Plate->setVisible(false);
    for (int k = 1; k <= 4; ++k) {
        Screw_Hole[k] = Add_Sprite(Xray_Popup, "PSV_XP_Screw1.png", kScrewHoleAt[k]);
        Screw_Hole[k]->setVisible(false);
    }
}

void PuppySurgery_View::Open_XrayPopup() {
    Open_Popup({nullptr, Xray_Popup}, {.boardScale = Item_Scale, .boardSeconds = 1.0f});
    After(1.1f, Key_Tool_Entry_Exit, &PuppySurgery_View::Tool_Entry_Exit);
}

void PuppySurgery_View::Close_XrayPopup() {
    Close_Popup({nullptr, Xray_Popup}, {.boardSeconds = 1.0f});
    After(1.1f, Key_Tool_Entry_Exit, &PuppySurgery_View::Tool_Entry_Exit);
}

void PuppySurgery_View::Create_ClockPopup() {
    Clock = Build_Waiting_Clock(this, {313.17f, 604.69f}, {0.5f, 0.5f});
}

// The clock closes at 6 s, after the watch's bounces and the long hand's turn.
void PuppySurgery_View::Open_ClockPopup() {
    Open_Waiting_Clock(Clock, Loop_Sound_ID);
    After(6.0f, "Close_ClockPopup", &PuppySurgery_View::Close_ClockPopup);
}

void PuppySurgery_View::Close_ClockPopup() {
    Close_Waiting_Clock(Clock, 0.0f, false);
    Step_CNT = Step_Clock_Over;
    After(1.0f, Key_Tool_Entry_Exit, &PuppySurgery_View::Tool_Entry_Exit);
}
