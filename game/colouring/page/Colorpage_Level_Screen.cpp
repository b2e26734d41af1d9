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
#include "engine/texture.h"
#include "game/colouring/ColorPage_Order.h"
#include "game/colouring/ColorPage_Thumb.h"
#include "game/colouring/page/ColorPage_Screen_Nodes.h"
#include "game/colouring/page/ColorPage_View.h"
#include "game/colouring/page/Grid_Cells.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

constexpr float kViewHeight = 1000.0f;
constexpr float kCellScale = 0.49f;
constexpr float kColumnX[3] = {122, 320, 518};
constexpr float kFade = 0.5f;
constexpr const char* kParticle = "Level_Click_Particle.plist";
// Cells painted into the sheet per frame at most: a paint is a few draws of its own, so a screen
// of them is spread over the first frames (the cells waiting draw their parts meanwhile).
constexpr int kPaintsPerFrame = 2;
// Sheet slots: the cells within a row of the view, at most seven rows of three, and a row more.
constexpr int kSheetSlots = 24;
// The images of the grid's fixed parts (its cells' pictures are added by imagesAhead).
const std::vector<std::string> kShownImages{
    "colorpage_Level_BG.png",   "colorpage_Level_panel.png",     "colorpage_Level_panel_box.png",
    "colorpage_popup_up.png",   "CPG_back.png",                  "colorpage_Level_Box.png",
    "colorpage_Level_Lock.png", "colorpage_progress_back.png",   "colorpage_progress_up.png"};

float Grid_Height_For(int pages) {
    const int rows = (pages + 2) / 3;
    return std::max(Colorpage_Level_Screen::kRowStep * rows + 250, 890.0f);
}

// Where the cell of order position 1..49 sits in the grid's inner container.
Vec2 Cell_At(int pos, float height) {
    const int r = (pos - 1) / 3;
    return {kColumnX[(pos - 1) % 3], height - 200 - Colorpage_Level_Screen::kRowStep * r};
}

// Whether a cell whose centre is at `y` in view space lies within `rows` rows of the view.
bool Within_Rows(float y, float rows) {
    const float margin = rows * Colorpage_Level_Screen::kRowStep;
    return y > -margin && y < kViewHeight + margin;
}

// Whether a cell whose centre is at `y` in view space is drawn.
bool Near_View(float y) { return Within_Rows(y, 1); }

// The image a cell shows: the saved thumbnail of a coloured page, else the page's picture.
std::string Cell_Image(int page) {
    const std::string thumb_path = writablePathFor(CP_Thumb_File(page));
    return fileExists(thumb_path) ? thumb_path : formatText("colorpage_level_%d.png", page);
}

}  // namespace

// The grid opens on its bottom rows.
std::vector<std::string> Colorpage_Level_Screen::imagesAhead() {
    std::vector<std::string> names = kShownImages;
    const float height = Grid_Height_For(Total_colorpage_Level);
    for (int pos = 1; pos <= Total_colorpage_Level; ++pos)
        if (Near_View(Cell_At(pos, height).y)) names.push_back(Cell_Image(CP_LevelAtPos(pos)));
    return names;
}

Scene* Colorpage_Level_Screen::createScene() {
    Scene* scene = Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    else log("page grid: the layer could not be built");
    return scene;
}

Colorpage_Level_Screen* Colorpage_Level_Screen::create() { return createNode<Colorpage_Level_Screen>(); }

Colorpage_Level_Screen::~Colorpage_Level_Screen() = default;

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

    Grid_Height = Grid_Height_For(Total_colorpage_Level);
    Sheet = std::make_unique<Cell_Sheet>(kSheetSlots);
    Page_Grid = ScrollView::create();
    Page_Grid->setDirection(ScrollView::Direction::VERTICAL);
    Page_Grid->setContentSize(Size(640, kViewHeight));
    Page_Grid->setInnerContainerSize(Size(640, Grid_Height));
    Page_Grid->setBounceEnabled(true);
    Page_Grid->setScrollBarEnabled(false);
    Page_Grid->setClippingEnabled(true);
    Page_Grid->setPosition(0, -73);
    addChild(Page_Grid, 2);

    for (int i = 1; i <= Total_colorpage_Level; ++i) createLevelButton(CP_LevelAtPos(i), Cell_At(i, Grid_Height), i <= Unlocked_Pos);
    Page_Grid->jumpToBottom();
    Last_Offset = Page_Grid->getInnerContainerPosition().y;
    Show_Rows_In_View();
    TextureCache::instance().letGo(kImagesOwner);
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
//
// Pictures follow a wider rule: all 49 decoded at once held tens of megabytes and made the first
// frame wait for them, so a cell's picture is built as its row comes within two rows of the view
// (the opening scroll crosses a row in a few frames, and a picture built only as its cell shows
// would make that frame wait for its decoding) and let go once it is more than three rows away
// (the gap keeps a small scroll back and forth from building and dropping the same pictures over
// and over).
void Colorpage_Level_Screen::Show_Rows_In_View() {
    const float offset = Page_Grid->getInnerContainerPosition().y;
    for (int pos = 1; pos <= Total_colorpage_Level; ++pos) {
        Grid_Cell* c = Cells[pos];
        if (!c) continue;
        const float y = c->getPositionY() + offset;
        const bool near = Near_View(y);
        c->setVisible(near);
        if (!near) Sheet->release(c);
        if (Within_Rows(y, 2)) Build_Picture(pos);
        else if (!Within_Rows(y, 3)) Drop_Picture(pos);
    }
    Paint_Cells(offset);
}

// Cells are painted as they show at rest: one moving (a tap's bounce, a shake) waits. Once the grid
// stops between whole pixels, the cells painted while it moved are painted again where they stand,
// so that a still grid shows every cell exactly as its parts would.
void Colorpage_Level_Screen::Paint_Cells(float offset) {
    const bool still = offset == Last_Offset;
    Last_Offset = offset;
    if (!Flatten) return;
    int painted = 0;
    for (int pos = 1; pos <= Total_colorpage_Level && painted < kPaintsPerFrame; ++pos) {
        Grid_Cell* c = Cells[pos];
        if (!c || !c->isVisible() || !pictureBuilt(pos) || c->getNumberOfRunningActions() > 0) continue;
        if (c->painted() && still && Sheet->offPixel(c)) Sheet->release(c);
        if (!c->painted() && Sheet->paint(c)) ++painted;
    }
}

int Colorpage_Level_Screen::flatCells() const {
    int n = 0;
    for (const Grid_Cell* c : Cells) n += c && c->drawnFlat();
    return n;
}

void Colorpage_Level_Screen::flattenCells(bool on) {
    Flatten = on;
    if (on) return;
    for (Grid_Cell* c : Cells) Sheet->release(c);
}

Texture* Colorpage_Level_Screen::cellSheet() const { return Sheet->texture(); }

bool Colorpage_Level_Screen::pictureBuilt(int position) const {
    const Node* holder = position >= 1 && position <= Total_colorpage_Level ? Picture_Holders[position] : nullptr;
    return holder && holder->getChildrenCount() > 0;
}

void Colorpage_Level_Screen::Build_Picture(int pos) {
    Node* holder = Picture_Holders[pos];
    if (!holder || holder->getChildrenCount() > 0) return;
    const int page = Cells[pos]->getTag();
    const Size box = Cells[pos]->getContentSize();
    Sprite* picture = CP_Add_Sprite(holder, formatText("colorpage_level_%d.png", page).c_str(),
                                    Vec2(box.width / 2, box.height / 2), 1.23f, 0);
    if (!picture || Thumb_Broken[pos]) return;
    const std::string thumb_path = writablePathFor(CP_Thumb_File(page));
    if (!fileExists(thumb_path)) return;
    Sprite* thumb = Sprite::createOrNull(thumb_path);
    if (!thumb) {
        // Logged once: the cell may be built again after a scroll away and back.
        Thumb_Broken[pos] = true;
        log("page grid: the thumbnail of page %d does not load; showing its picture", page);
        return;
    }
    const Size ps = picture->getContentSize();
    const Size ts = thumb->getContentSize();
    float s = 1;
    if (ts.width > 0 && ts.height > 0) s = std::min(ps.width / ts.width, ps.height / ts.height);
    thumb->setScale(s);
    thumb->setPosition(picture->getPosition());
    holder->addChild(thumb, 0);
    picture->setVisible(false);
}

// The pictures' textures leave the cache with them (the removed sprites still hold theirs until
// the frame ends, so the texture goes then); nothing else shows these files, and the next build
// loads them again.
void Colorpage_Level_Screen::Drop_Picture(int pos) {
    Node* holder = Picture_Holders[pos];
    if (!holder || holder->getChildrenCount() == 0) return;
    Sheet->release(Cells[pos]);
    std::vector<std::string> paths;
    for (Node* child : holder->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getTexture())
            paths.push_back(sprite->getTexture()->path());
    holder->removeAllChildren();
    for (const std::string& path : paths) TextureCache::instance().remove(path);
}

Button* Colorpage_Level_Screen::cell(int position) const {
    return position >= 1 && position <= Total_colorpage_Level ? Cells[position] : nullptr;
}

void Colorpage_Level_Screen::createLevelButton(int page, Vec2 position, bool unlocked) {
    Grid_Cell* cell = Grid_Cell::create("colorpage_Level_Box.png");
    cell->setZoomScale(0);
    cell->setPressedActionEnabled(false);
    cell->setPosition(position);
    cell->setScale(kCellScale);
    cell->setTag(page);
    cell->addTouchEventListener(
        [this](Ref* sender, Widget::TouchEventType type) { Level_Thumb_Click(sender, static_cast<int>(type)); });
    Page_Grid->addChild(cell);
    Cells[CP_PosOfLevel(page)] = cell;

    // The picture is built when the cell comes near the view (see Show_Rows_In_View); its holder
    // keeps the cell's children the same whether it is built or not, and passes the lock's grey on.
    Node* holder = Node::create();
    holder->setCascadeColorEnabled(true);
    holder->setCascadeOpacityEnabled(true);
    cell->addChild(holder, 2);
    Picture_Holders[CP_PosOfLevel(page)] = holder;

    const Size box = cell->getContentSize();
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
