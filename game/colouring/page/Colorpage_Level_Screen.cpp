#include "game/colouring/page/Colorpage_Level_Screen.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/scrollview.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "game/colouring/ColorPage_Order.h"
#include "game/colouring/ColorPage_Thumb.h"
#include "game/colouring/page/ColorPage_Screen_Nodes.h"
#include "game/colouring/page/ColorPage_View.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

constexpr float kViewHeight = 1000.0f;
constexpr float kCellScale = 0.49f;
constexpr float kColumnX[3] = {122, 320, 518};
constexpr float kFade = 0.5f;
constexpr const char* kParticle = "Level_Click_Particle.plist";

}  // namespace

Scene* Colorpage_Level_Screen::createScene() {
    Scene* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    else log("page grid: the layer could not be built");
    return scene;
}

Colorpage_Level_Screen* Colorpage_Level_Screen::create() { return createNode<Colorpage_Level_Screen>(); }

float Colorpage_Level_Screen::Enter_Target(int unlocked, float height) {
    const int u = std::max(unlocked, 1);
    const float row_y = height - 200 - kRowStep * static_cast<float>((u - 1) / 3);
    if (height - kViewHeight <= 1) return 0;
    const float q = 100 * ((500 - row_y) - (kViewHeight - height)) / (height - kViewHeight);
    return std::clamp(q, 0.0f, 100.0f);
}

bool Colorpage_Level_Screen::init() {
    if (!Layer::init()) return false;
    PopupOpen = false;
    BridgeClass::Hide_Banner_Ad();

    const int stored = Store::shared().getInt("colorpage_UNLOCKED_POS", Store::shared().getInt("colorpage_UNLOCKED_LEVEL", 1));
    Unlocked_Pos = std::max(1, std::min(Total_colorpage_Level, stored));
    Completed_Pos = std::clamp(CP_CompletedPos(), 0, Total_colorpage_Level);

    Background = CP_Add_Sprite(this, "colorpage_Level_BG.png", Vec2(320, 568), 1, 0);
    if (Sprite* panel = CP_Add_Sprite(this, "colorpage_Level_panel.png", Vec2(320, 1050), 0.5f, 2))
        CP_Add_Title(panel, "Choose your  \n Image");
    CP_Add_Sprite(this, "colorpage_Level_panel_box.png", Vec2(320, 241), 1, 1);
    CP_Add_Sprite(this, "colorpage_popup_up.png", Vec2(322, 917), 0.6f, 3);

    Back_Button = Button::create("CPG_back.png");
    Back_Button->setZoomScale(0);
    Back_Button->setPressedActionEnabled(false);
    Back_Button->setPosition(50 - Max_Gap_WIDTH, 1090);
    Back_Button->setScale(0.6f);
    Back_Button->addTouchEventListener(
        [this](Ref* sender, Widget::TouchEventType type) { Back_Click(sender, static_cast<int>(type)); });
    addChild(Back_Button, 3);

    const int rows = (Total_colorpage_Level + 2) / 3;
    Grid_Height = std::max(kRowStep * rows + 250, 890.0f);
    Page_Grid = ScrollView::create();
    Page_Grid->setDirection(ScrollView::Direction::VERTICAL);
    Page_Grid->setContentSize(Size(640, kViewHeight));
    Page_Grid->setInnerContainerSize(Size(640, Grid_Height));
    Page_Grid->setBounceEnabled(true);
    Page_Grid->setScrollBarEnabled(false);
    Page_Grid->setClippingEnabled(true);
    Page_Grid->setPosition(0, -73);
    addChild(Page_Grid, 2);

    for (int i = 1; i <= Total_colorpage_Level; ++i) {
        const int r = (i - 1) / 3;
        const Vec2 at(kColumnX[(i - 1) % 3], Grid_Height - 200 - kRowStep * r);
        createLevelButton(CP_LevelAtPos(i), at, i <= Unlocked_Pos);
    }
    Page_Grid->jumpToBottom();
    Show_Rows_In_View();
    scheduleUpdate();

    if (fileExists(kParticle)) {
        Click_Particle = ParticleSystem::create(kParticle);
        if (Click_Particle) {
            Click_Particle->stopSystem();
            Page_Grid->addChild(Click_Particle, 4);
        }
    }
    setScale(Max_ScaleX, Max_ScaleY);
    scheduleOnce([this](float) { Enter_Effect(); }, 0.1f, "grid_enter");
    return true;
}

void Colorpage_Level_Screen::update(float) { Show_Rows_In_View(); }

// Only the cells in the view and within a row of it are drawn: the view clips the rest anyway
// (taps there hit nothing), and all 49 cells' pictures and bars are hundreds of draws a frame and
// every picture uploaded at the first one. The row of margin keeps a scroll from showing a cell
// a frame late.
void Colorpage_Level_Screen::Show_Rows_In_View() {
    const float offset = Page_Grid->getInnerContainerPosition().y;
    for (Button* c : Cells) {
        if (!c) continue;
        const float y = c->getPositionY() + offset;
        c->setVisible(y > -kRowStep && y < kViewHeight + kRowStep);
    }
}

Button* Colorpage_Level_Screen::cell(int position) const {
    return position >= 1 && position <= Total_colorpage_Level ? Cells[position] : nullptr;
}

void Colorpage_Level_Screen::createLevelButton(int page, Vec2 position, bool unlocked) {
    Button* cell = Button::create("colorpage_Level_Box.png");
    cell->setZoomScale(0);
    cell->setPressedActionEnabled(false);
    cell->setPosition(position);
    cell->setScale(kCellScale);
    cell->setTag(page);
    cell->addTouchEventListener(
        [this](Ref* sender, Widget::TouchEventType type) { Level_Thumb_Click(sender, static_cast<int>(type)); });
    Page_Grid->addChild(cell);
    Cells[CP_PosOfLevel(page)] = cell;

    const Size box = cell->getContentSize();
    const Vec2 centre(box.width / 2, box.height / 2);
    if (Sprite* picture = CP_Add_Sprite(cell, formatText("colorpage_level_%d.png", page).c_str(), centre, 1.23f, 2)) {
        const std::string thumb_path = writablePathFor(CP_Thumb_File(page));
        if (fileExists(thumb_path)) {
            if (Sprite* thumb = Sprite::createOrNull(thumb_path)) {
                const Size ps = picture->getContentSize();
                const Size ts = thumb->getContentSize();
                float s = 1;
                if (ts.width > 0 && ts.height > 0) s = std::min(ps.width / ts.width, ps.height / ts.height);
                thumb->setScale(s);
                thumb->setPosition(picture->getPosition());
                cell->addChild(thumb, 2);
                picture->setVisible(false);
            } else {
                log("page grid: the thumbnail of page %d does not load; showing its picture", page);
            }
        }
    }

    const int score = Store::shared().getInt(formatText("colorpage_Percentage_%d", page), 0);
    if (page <= 50) colorpage_Percentage[page] = score;
    if (Sprite* back = CP_Add_Sprite(cell, "colorpage_progress_back.png", Vec2(box.width / 2, 30), 1.2f, 5)) {
        if (Sprite* fill = Sprite::createOrNull("colorpage_progress_up.png")) {
            ProgressTimer* bar = ProgressTimer::create(fill);
            bar->setType(ProgressTimer::Type::BAR);
            bar->setMidpoint(Vec2(0, 1));
            bar->setBarChangeRate(Vec2(1, 0));
            const Size bs = back->getContentSize();
            bar->setPosition(bs.width / 2, bs.height / 2);
            bar->setPercentage(static_cast<float>(std::clamp(score, 0, 100)));
            back->addChild(bar, 5);
        }
    }
    if (!unlocked) {
        CP_Add_Sprite(cell, "colorpage_Level_Lock.png", Vec2(box.width / 2, box.height / 2 - 5), 1, 5);
        cell->setCascadeColorEnabled(true);
        cell->setColor(Color3B(120, 120, 120));
    }
}

void Colorpage_Level_Screen::Enter_Effect() {
    if (Completed_Pos >= Total_colorpage_Level) {
        Page_Grid->scrollToTop(1.5f, true);
        return;
    }
    Page_Grid->scrollToPercentVertical(Enter_Target(Unlocked_Pos, Grid_Height), 1.0f, true);
}

bool Colorpage_Level_Screen::Taps_Blocked() const { return Tap_Lock || PopupOpen; }

void Colorpage_Level_Screen::Level_Thumb_Click(Ref* sender, int event) {
    if (event != static_cast<int>(Widget::TouchEventType::ENDED) || Taps_Blocked()) return;
    auto* cell = dynamic_cast<Button*>(sender);
    if (!cell) return;
    const int page = cell->getTag();
    if (page < 1 || page > Total_colorpage_Level) return;
    const int pos = CP_PosOfLevel(page);
    if (Background) Background->stopAllActions();
    if (pos > Unlocked_Pos) {
        Tap_Lock = true;
        audio().playEffect("Wrong_tap.mp3");
        auto* shake = Sequence::create(MoveBy::create(0.12f, Vec2(11, 0)), MoveBy::create(0.12f, Vec2(-11, 0)));
        cell->runAction(Sequence::create(Repeat::create(shake, 2), CallFunc::create([this] { Tap_Lock = false; })));
        return;
    }
    audio().playEffect("Tool_Enable_SFX.mp3");
    Tap_Lock = true;
    Selected_color_Level = page;
    if (Click_Particle) {
        Click_Particle->setPosition(cell->getPosition() - Vec2(0, 70));
        Click_Particle->resetSystem();
    }
    scheduleOnce([this](float) { Replace_Scene(); }, 0.25f, "grid_open");
    cell->runAction(Sequence::create(ScaleTo::create(0.12f, kCellScale - 0.06f), ScaleTo::create(0.12f, kCellScale)));
}

void Colorpage_Level_Screen::Back_Click(Ref*, int event) {
    if (event != static_cast<int>(Widget::TouchEventType::ENDED) || Taps_Blocked()) return;
    Tap_Lock = true;
    audio().playEffect("Button_Press.mp3");
    const float s = Back_Button->getScale();
    Back_Button->runAction(Sequence::create(ScaleTo::create(0.12f, s - 0.06f), ScaleTo::create(0.12f, s)));
    scheduleOnce([this](float) { goBack(); }, 0.33f, "grid_back");
}

// The grid may itself stand over a paused page or level screen: replacing only the top would
// leave those beneath on the stack for the rest of the run, so every covered scene goes too.
void Colorpage_Level_Screen::Replace_Scene() {
    Director::getInstance()->replaceAllScenes(TransitionFade::create(kFade, ColorPage_View::createScene()));
}

void Colorpage_Level_Screen::goBack() {
    if (CP_CompletedPos() >= Total_colorpage_Level) {
        Replace_Scene();
        return;
    }
    runAction(CP_Banner_Then_Pop());
}
