#include "game/colouring/page/ColorPage_View.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/drawnode.h"
#include "engine/event.h"
#include "engine/files.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/rendertexture.h"
#include "engine/sprite.h"
#include "engine/spritebatch.h"
#include "engine/texture.h"
#include "game/colouring/page/Colorpage_Level_Screen.h"
#include "game/colouring/page/Flat_Layer.h"
#include "game/colouring/page/color_pen_selection.h"
#include "game/colouring/ColorPage_Data.h"
#include "game/colouring/ColorPage_Order.h"
#include "game/colouring/ColorPage_Thumb.h"
#include "game/panel/Effect_Helpers.h"
#include "game/panel/Hand_Indication.h"
#include "game/panel/Setting_Panel.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"

using namespace snug;
using colour_page::Draw_List;
using colour_page::Node_Look;

namespace {

constexpr int kPages = 49;
constexpr float kParked = 1e8f;
constexpr float kPopupDelay = 4.0f;
const char* const kHintKey = "colorpage_hint";
const char* const kPopupKey = "colorpage_popup";

struct Chrome_Row {
    const char* image;
    float x, y;  // in the 720 by 1280 frame space; y is raised by half the top gap
    float scale;
};
enum Chrome { Level_Plate, Panel_Plate, Pencil, Gallery };
constexpr Chrome_Row kChrome[] = {
    {"CPG_level.png", 0, 455, 0.6f},
    {"CPG_panel.png", 0, 340, 0.6f},
    {"CPG_pencil.png", -295, 440, 0.75f},
    {"CPG_gallery.png", -295, 330, 0.75f},
};

void Copy_List(DrawNode* node, const Draw_List& list) {
    if (!node) return;
    node->clear();
    for (const DrawPrimitive& p : list) {
        switch (p.kind) {
            case DrawPrimitiveKind::Triangle: node->drawTriangle(p.points[0], p.points[1], p.points[2], p.color); break;
            case DrawPrimitiveKind::Segment: node->drawSegment(p.points[0], p.points[1], p.radius, p.color); break;
            case DrawPrimitiveKind::Dot: node->drawDot(p.points[0], p.radius, p.color); break;
            case DrawPrimitiveKind::SolidCircle: node->drawSolidCircle(p.points[0], p.radius, p.segments, p.color); break;
            case DrawPrimitiveKind::SolidPolygon: node->drawSolidPoly(p.points, p.color); break;
            case DrawPrimitiveKind::Line: node->drawLine(p.points[0], p.points[1], p.color); break;
        }
    }
}

void Apply_Look(Node* node, const Node_Look& look, bool scale = true) {
    if (!node) return;
    node->setVisible(look.Visible);
    if (!look.Visible) return;
    node->setPosition(look.Position);
    if (scale) node->setScale(look.Scale);
    node->setOpacity(static_cast<uint8_t>(std::clamp(look.Opacity, 0, 255)));
}

// The white rounded rectangle that stands in for the paper: four quarter arcs of radius 40.
std::vector<Vec2> Paper_Outline() {
    constexpr Vec2 kCorners[4] = {{310, 325}, {-310, 325}, {-310, -395}, {310, -395}};
    std::vector<Vec2> points;
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= 6; ++k) {
            const float a = (c * 90 + k * 15) * 3.14159265f / 180;
            points.push_back(kCorners[c] + Vec2(40 * std::cos(a), 40 * std::sin(a)));
        }
    return points;
}

}  // namespace

Scene* ColorPage_View::createScene() {
    Scene* scene = Scene::create();
    auto* layer = new ColorPage_View();
    if (!layer->init()) {
        delete layer;
        log("colouring page: the layer could not be built");
        return scene;
    }
    layer->autorelease();
    scene->addChild(layer);
    return scene;
}

ColorPage_View::~ColorPage_View() = default;

bool ColorPage_View::init() {
    if (!Layer::init()) return false;
    Page = Selected_color_Level;
    if (Page < 1 || Page > kPages) {
        log("colouring page: page %d is out of range, showing %d", Page, std::clamp(Page, 1, kPages));
        Page = std::clamp(Page, 1, kPages);
    }
    BridgeClass::Screen_Name(formatText("ColorPage_View_%d", CP_PosOfLevel(Page)));
    Build_Panel();
    Background = Sprite::createOrNull("CPG_bg.png");
    if (Background) {
        Background->setPosition(320, 568);
        addChild(Background, -1);
    }
    if (CP_STN) {
        for (Sprite* button : {CP_STN->Setting_Btn, CP_STN->Back_Btn})
            if (button) button->setPosition(button->getPosition() + Vec2(0, 38));
        for (Sprite* parked : {CP_STN->LC_Next_Btn, CP_STN->LC_Replay_Btn, CP_STN->LC_Level_Btn, CP_STN->Promo_Icon})
            if (parked) parked->setPosition(kParked, kParked);
    }
    if (++colorpage_enter_count % 3 == 0 && CP_STN) CP_STN->Loading_AD_Screen_Show(false);

    Build_Picture_Nodes();
    // Some pages have no detail picture at all: not finding one is no missing asset.
    const std::string detail = CP_Detail_File(Page);
    if (!detail.empty() && fileExists(detail)) Detail_Sprite = Sprite::createOrNull(detail);
    const Size detail_size = Detail_Sprite ? Detail_Sprite->getContentSize() : Size();
    if (Detail_Sprite) {
        // Placed with the geometry; it shows only as the extras fade in.
        Detail_Sprite->setOpacity(0);
        Still_Above->addChild(Detail_Sprite, 5);
    }
    // The page's outlines, their tracing order and triangles are worked out on a worker while the
    // rest is built; the model is made from them in the first update (see Finish_Model).
    const float gap = static_cast<float>(Max_Gap_HEIGHT);
    Geometry_Ahead = std::async(std::launch::async, [page = Page, detail_size, gap] {
        ColorPage_Geometry geometry;
        geometry.BuildPictureGeometry(page, detail_size.width, detail_size.height);
        geometry.BuildOutline(-550.0 - gap);
        geometry.ComputePartCenters();
        return geometry;
    });
    BuildChrome();

    scheduleOnce([](float) {
        BridgeClass::Hide_Box_Ad();
        BridgeClass::Hide_Box_Complete_Ad();
    }, 0.1f, "colorpage_hide_boxes");

    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touches->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    // Attached to the page, so the listener goes with it and a later foreground reaches nothing.
    auto* foreground = EventListenerCustom::create("event_come_to_foreground", [this](EventCustom*) {
        if (model_) model_->Come_To_Foreground();
    });
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(foreground, this);

    scheduleUpdate();
    setScale(Max_ScaleX, Max_ScaleY);
    if (CP_STN) CP_STN->setScale(1.0f / Max_ScaleX, 1.0f / Max_ScaleY);
    return true;
}

void ColorPage_View::Build_Panel() {
    Direction = 4;
    CP_STN = Setting_Panel::create();
    auto* hand = new Hand_Indication();
    if (hand->init()) {
        hand->autorelease();
        CP_Hand = hand;
        addChild(CP_Hand, 9);
    } else {
        delete hand;
    }
    if (CP_STN) addChild(CP_STN, 10);
}

// The paper and the fills below the dabs, and the fills and outlines above them, change only now
// and then: each stack is a still layer, drawn as one picture while it holds still.
void ColorPage_View::Build_Picture_Nodes() {
    Picture_Root = Node::create();
    addChild(Picture_Root, 0);
    Still_Below = Flat_Layer::create();
    Picture_Root->addChild(Still_Below, 1);
    Still_Above = Flat_Layer::create();
    Picture_Root->addChild(Still_Above, 4);
    auto add_draw = [](Node* parent, int z) {
        DrawNode* node = DrawNode::create();
        node->setLineWidth(2);
        parent->addChild(node, z);
        return node;
    };
    Paper_Node = add_draw(Still_Below, 0);
    Fill_Node = add_draw(Still_Below, 1);
    Dab_Batch = nullptr;
    if (Sprite::createOrNull("CV_Dummy.png")) {
        Dab_Batch = SpriteBatchNode::create("CV_Dummy.png", 1500);
        if (Dab_Batch) Picture_Root->addChild(Dab_Batch, 3);
    }
    Upper_Fill_Node = add_draw(Still_Above, 4);
    Outline_Node = add_draw(Still_Above, 5);
    Guide_Node = add_draw(Picture_Root, 6);
    Fx_Node = add_draw(Picture_Root, 7);
    Pen_Draw_Node = DrawNode::create();
    addChild(Pen_Draw_Node, 4);
    Swatch_Draw_Node = DrawNode::create();
    addChild(Swatch_Draw_Node, 4);
}

Sprite* ColorPage_View::Add_Chrome_Sprite(const char* image, float x, float y, float s) {
    Sprite* sprite = Sprite::createOrNull(image);
    if (!sprite) return nullptr;
    sprite->setPosition(x * 8 / 9 + 320, y * 8 / 9 + 568);
    sprite->setScale(s * 8 / 9);
    addChild(sprite, 1);
    return sprite;
}

void ColorPage_View::BuildChrome() {
    const float g = static_cast<float>(Max_Gap_HEIGHT);
    if (Sprite* paper = Sprite::createOrNull("CPG_page.png")) {
        paper->setPosition(0, -35);
        paper->setScale(0.65f);
        Still_Below->addChild(paper, -1);
    } else {
        Paper_Node->drawSolidPoly(Paper_Outline(), Color4F(1, 1, 1, 1));
    }
    Sprite* chrome[4] = {};
    for (int i = 0; i < 4; ++i) chrome[i] = Add_Chrome_Sprite(kChrome[i].image, kChrome[i].x, kChrome[i].y + g / 2, kChrome[i].scale);
    Pencil_Button = chrome[Pencil];
    Gallery_Button = chrome[Gallery];
    Shape_Icon = Add_Chrome_Sprite(formatText("colorpage_shape_icon_%d.png", Page).c_str(), 115, 343 + g / 2, 0.6f);

    Colour_Panel = Sprite::createOrNull("CPG_color_panel.png");
    if (Colour_Panel) {
        Colour_Panel->setScale(0.576f);
        Colour_Panel->setVisible(false);
        addChild(Colour_Panel, 2);
    }
    if (Sprite::createOrNull("CPG_thumb_back.png")) {
        for (int i = 0; i < 3; ++i) {
            Node* node = Node::create();
            node->addChild(Sprite::create("CPG_thumb_back.png"), 0);
            Swatch_Up[i] = Sprite::create("CPG_thumb_up.png");
            node->addChild(Swatch_Up[i], 1);
            node->setCascadeOpacityEnabled(true);
            node->setVisible(false);
            node->setScale(0.6f);
            addChild(node, 3);
            Swatch_Node[i] = node;
        }
    }
    for (int n = 1; n <= 6; ++n) {
        Sprite* pen = Sprite::createOrNull(formatText("colorpage_pen_image_%d.png", n));
        if (!pen) continue;
        pen->setAnchorPoint(Vec2(CP_Pen_Anchor[n].x, CP_Pen_Anchor[n].y));
        pen->setScale(0.53333336f);
        pen->setCascadeOpacityEnabled(true);
        pen->setVisible(false);
        const Vec2 middle(pen->getContentSize().width / 2, pen->getContentSize().height / 2);
        Pen_Ink[n] = Sprite::create(formatText("colorpage_pen_ink_%d.png", n));
        Pen_Ink[n]->setPosition(middle);
        pen->addChild(Pen_Ink[n], -1);
        Pen_Shadow[n] = Sprite::create(formatText("colorpage_pen_shadow_%d.png", n));
        Pen_Shadow[n]->setPosition(middle);
        pen->addChild(Pen_Shadow[n], -2);
        addChild(pen, 5);
        Pen_Sprite[n] = pen;
    }
}

// Each label opens its font at its size, which takes long the first time.
void ColorPage_View::Build_Prompt_Label() {
    const float g = static_cast<float>(Max_Gap_HEIGHT);
    Prompt_Label = Label::createWithTTF("can you do ?", "Apple Days.ttf", 15);
    Prompt_Label->setTextColor(Color4B(62, 37, 22, 255));
    Prompt_Label->setAnchorPoint(Vec2(0, 0.5f));
    Prompt_Label->setPosition(255, 872 + g / 2);
    addChild(Prompt_Label, 1);
}

void ColorPage_View::Build_Level_Label() {
    const float g = static_cast<float>(Max_Gap_HEIGHT);
    Level_Label = Label::createWithTTF(formatText("LEVEL %d", CP_PosOfLevel(Page)), "Apple Days.ttf", 30);
    Level_Label->setTextColor(Color4B(139, 0, 0, 255));
    Level_Label->setPosition(320, (453 + g / 2) * 8 / 9 + 568);
    addChild(Level_Label, 2);
}

// ---------------------------------------------------------------- life cycle

// The grid and the pen choice are pushed in the frame of the tap, with no fade to hide their
// first frame: their images are held while the page shows, so that they are decoded and up by
// then. Let go when the page leaves (pushed over or replaced), so they cost nothing elsewhere.
// Finding them is some thirty file reads: behind a fade they come one screen's a frame, after the
// page's own parts (see Build_Step).
void ColorPage_View::onEnter() {
    Layer::onEnter();
    Holds_Pending = 2;
    if (Shown_Now()) Hold_Pushed_Images();
    for (Sprite* pen : Pen_Sprite)
        if (pen) pen->setVisible(false);
}

void ColorPage_View::Hold_Pushed_Images(bool one) {
    while (Holds_Pending > 0) {
        if (Holds_Pending == 2)
            TextureCache::instance().holdAhead(Colorpage_Level_Screen::kImagesOwner, Colorpage_Level_Screen::imagesAhead());
        else
            TextureCache::instance().holdAhead(color_pen_selection::kImagesOwner, color_pen_selection::imagesAhead());
        --Holds_Pending;
        if (one) return;
    }
}

void ColorPage_View::onExit() {
    Finish_Thumbnail();
    Holds_Pending = 0;
    TextureCache::instance().letGo(Colorpage_Level_Screen::kImagesOwner);
    TextureCache::instance().letGo(color_pen_selection::kImagesOwner);
    Layer::onExit();
}

void ColorPage_View::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    Navigating = false;
    getEventDispatcher()->setEnabled(true);
}

void ColorPage_View::update(float dt) {
    Build_Step();
    Thumbnail_Step();
    // The pen choice screen writes the global; the page draws with it from its next frame.
    model_->Set_Selected_Pen(Selected_pen);
    model_->Step(dt);
    Apply_Model();
    // One painting a frame at most.
    Still_Above->settle(!Still_Below->settle());
}

// Made in one frame, the page took several milliseconds: the model (its geometry from the worker)
// comes in the first update, each label in an update of its own after it, then the pushed screens'
// images and the still layers' targets, all while the fade shows the screen before. A page shown without a fade, or once the
// fade shows it, is finished at once, so it never shows in part.
void ColorPage_View::Build_Step() {
    const bool shown = Shown_Now();
    if (!model_) {
        Finish_Model();
        if (shown) Finish_Building();
        return;
    }
    if (shown) Finish_Building();
    else if (!Prompt_Label) Build_Prompt_Label();
    else if (!Level_Label) Build_Level_Label();
    else if (Holds_Pending > 0) Hold_Pushed_Images(true);
    else if (Still_Targets < 2) (Still_Targets++ == 0 ? Still_Below : Still_Above)->prepare();
}

bool ColorPage_View::Shown_Now() const {
    const Director* director = Director::getInstance();
    return !director->isTransitionRunning() || director->getRunningScene() != getScene() ||
           director->getTransitionProgress() >= 0.5;
}

void ColorPage_View::Finish_Building() {
    if (!model_) Finish_Model();
    Finish_Labels();
    Hold_Pushed_Images();
}

void ColorPage_View::Finish_Labels() {
    if (!Prompt_Label) Build_Prompt_Label();
    if (!Level_Label) Build_Level_Label();
}

void ColorPage_View::Finish_Model() {
    ColorPage_Geometry geometry = Geometry_Ahead.get();
    if (Detail_Sprite) {
        Detail_Sprite->setScale(static_cast<float>(geometry.Detail.scale));
        Detail_Sprite->setPosition(static_cast<float>(geometry.Detail.position.x), static_cast<float>(geometry.Detail.position.y));
    }
    colour_page::Scene_Nodes nodes;
    nodes.Swatch_Nodes = Swatch_Node[1] != nullptr;
    nodes.Dab_Texture = Dab_Batch != nullptr;
    for (int n = 1; n <= 6; ++n) nodes.Pen_Sprites[n] = Pen_Sprite[n] != nullptr;
    model_ = std::make_unique<colour_page::Model>(std::move(geometry), static_cast<float>(Max_Gap_HEIGHT), nodes,
                                                   colorpage_enter_count, static_cast<colour_page::Effects*>(this));
    Apply_Model();
}

void ColorPage_View::Apply_Model() {
    colour_page::Model& m = *model_;
    Picture_Root->setScale(m.Root_Scale());
    Picture_Root->setPosition(m.Root_Position());
    if (m.Picture_Changed) {
        Copy_List(Fill_Node, m.Fill_List);
        Copy_List(Upper_Fill_Node, m.Upper_Fill_List);
        Copy_List(Outline_Node, m.Outline_List);
        Copy_List(Guide_Node, m.Guide_List);
        m.Picture_Changed = false;
        Still_Below->changed();
        Still_Above->changed();
    }
    Copy_List(Fx_Node, m.Fx_List);
    Copy_List(Pen_Draw_Node, m.Pen_List);
    Copy_List(Swatch_Draw_Node, m.Swatch_List);
    if (Detail_Sprite && Detail_Sprite->getOpacity() != m.Detail_Opacity()) {
        Detail_Sprite->setOpacity(static_cast<uint8_t>(m.Detail_Opacity()));
        Still_Above->changed();
    }
    Sync_Dabs();
    if (Colour_Panel) {
        Colour_Panel->setVisible(m.Panel_Look.Visible);
        if (m.Panel_Look.Visible) Apply_Look(Colour_Panel, m.Panel_Look, false);
    }
    for (int i = 0; i < 3; ++i) {
        Apply_Look(Swatch_Node[i], m.Swatch_Look[i]);
        if (Swatch_Up[i] && m.Swatch_Look[i].Visible) Swatch_Up[i]->setColor(m.Swatch_Look[i].Tint);
    }
    const int n = (m.Selected_pen >= 1 && m.Selected_pen <= 6) ? m.Selected_pen : 1;
    if (Sprite* pen = Pen_Sprite[n]) {
        pen->setVisible(m.Pen_Look.Visible);
        pen->setPosition(m.Pen_Look.Position);
        pen->setRotation(m.Pen_Look.Rotation);
        pen->setOpacity(static_cast<uint8_t>(std::clamp(m.Pen_Look.Opacity, 0, 255)));
        Pen_Ink[n]->setColor(m.Pen_Look.Tint);
    }
    if (Background) Background->setTag(m.Hint_Tag);
}

void ColorPage_View::Sync_Dabs() {
    if (!Dab_Batch) return;
    colour_page::Model& m = *model_;
    if (dab_generation_ != m.Dab_Generation) {
        Dab_Batch->removeAllChildrenWithCleanup(true);
        Drop_Dab_Canvas();
        dab_generation_ = m.Dab_Generation;
        dab_shown_ = dab_baked_ = 0;
    }
    // A dab that stopped growing never changes again. Those are painted into the canvas once, so
    // that only the growing ones stay sprites: a long stroke is a few quads a frame instead of
    // thousands of blended discs over one another. The growing dabs are always the newest.
    const size_t still = m.Dabs.empty() ? m.Dab_Sprites.size() : static_cast<size_t>(std::max(m.Dabs.front().Sprite, 0));
    if (still > dab_baked_ && Bake_Dabs(dab_baked_, still)) {
        const size_t shown = std::min(still, dab_shown_) - dab_baked_;
        for (size_t i = 0; i < shown; ++i) Dab_Batch->removeChild(Dab_Batch->getChildren().front(), true);
        dab_baked_ = still;
        dab_shown_ = std::max(dab_shown_, still);
    }
    const auto& children = Dab_Batch->getChildren();
    for (int index : m.Dab_Sprites_Changed) {
        const size_t i = static_cast<size_t>(index);
        if (i >= dab_baked_ && i < dab_shown_) children[i - dab_baked_]->setScale(m.Dab_Sprites[i].Scale);
    }
    m.Dab_Sprites_Changed.clear();
    for (; dab_shown_ < m.Dab_Sprites.size(); ++dab_shown_) Dab_Batch->addChild(New_Dab_Sprite(m.Dab_Sprites[dab_shown_]));
}

Sprite* ColorPage_View::New_Dab_Sprite(const colour_page::Dab_Sprite& dab) const {
    Sprite* sprite = Sprite::createWithTexture(Dab_Batch->getTexture());
    sprite->setPosition(dab.At);
    sprite->setColor(dab.Tint);
    sprite->setScale(dab.Scale);
    return sprite;
}

bool ColorPage_View::Bake_Dabs(size_t from, size_t to) {
    // Without a renderer a target stays empty, so the dabs stay sprites.
    if (!targetRenderer() || (!Dab_Canvas && !Open_Dab_Canvas())) return false;
    const colour_page::Model& m = *model_;
    // Drawn as if the canvas were their parent: page units to canvas pixels.
    Node* stamp = Node::create();
    stamp->setScale(dab_canvas_scale_[0], dab_canvas_scale_[1]);
    stamp->setPosition(-dab_canvas_origin_.x * dab_canvas_scale_[0], -dab_canvas_origin_.y * dab_canvas_scale_[1]);
    for (size_t i = from; i < to && i < m.Dab_Sprites.size(); ++i) {
        Sprite* sprite = New_Dab_Sprite(m.Dab_Sprites[i]);
        sprite->setBlendFunc(Dab_Batch->getBlendFunc());
        stamp->addChild(sprite);
    }
    Dab_Canvas->drawNode(stamp);
    return true;
}

// The canvas covers the region being painted (every dab lies inside it) with as many pixels as the
// region has on screen once the camera has settled on it, so the painted dabs look as sharp as the
// sprites they replace.
bool ColorPage_View::Open_Dab_Canvas() {
    const colour_page::Model& m = *model_;
    const int k = m.Current_Region;
    if (k < 0 || k >= static_cast<int>(m.Part_Min_X.size())) return false;
    const float margin = colour_page::Dab_Max_Radius + 1;
    const Vec2 low(m.Part_Min_X[k] - margin, m.Part_Min_Y[k] - margin);
    const Vec2 size(m.Part_Max_X[k] + margin - low.x, m.Part_Max_Y[k] + margin - low.y);
    const Director* director = Director::getInstance();
    const Size frame = director->getFrameSize(), design = director->getDesignSize();
    if (design.width <= 0 || design.height <= 0) return false;
    const float zoom = 0.8f * m.Focus_Zoom(k);
    constexpr float kMaxPixels = 2048;
    int pixels[2];
    const float wanted[2] = {size.x * zoom * getScaleX() * frame.width / design.width,
                             size.y * zoom * getScaleY() * frame.height / design.height};
    for (int axis = 0; axis < 2; ++axis) pixels[axis] = static_cast<int>(std::ceil(std::clamp(wanted[axis], 1.0f, kMaxPixels)));
    Dab_Canvas = RenderTexture::create(pixels[0], pixels[1]);
    if (!Dab_Canvas) return false;
    dab_canvas_origin_ = low;
    dab_canvas_scale_[0] = pixels[0] / size.x;
    dab_canvas_scale_[1] = pixels[1] / size.y;
    Dab_Canvas->setScale(1 / dab_canvas_scale_[0], 1 / dab_canvas_scale_[1]);
    Dab_Canvas->setPosition(low + size / 2);
    Dab_Canvas->clear(0, 0, 0, 0);
    Picture_Root->addChild(Dab_Canvas, 2);
    return true;
}

void ColorPage_View::Drop_Dab_Canvas() {
    if (!Dab_Canvas) return;
    Dab_Canvas->removeFromParentAndCleanup(true);
    Dab_Canvas = nullptr;
}

// ---------------------------------------------------------------- touches

bool ColorPage_View::Button_Hit(Sprite* button, Vec2 at) const {
    return button && button->isVisible() && button->getBoundingBox().containsPoint(at);
}

void ColorPage_View::Push_Screen(Scene* scene) {
    Navigating = true;
    model_->StopColorSfx();
    Director::getInstance()->pushScene(scene);
}

bool ColorPage_View::onTouchBegan(Touch* touch, Event*) {
    Finish_Building();
    if (PopupOpen) return true;
    const Vec2 at = convertToNodeSpace(touch->getLocation());
    if (!Navigating) {
        if (Button_Hit(Gallery_Button, at)) {
            Finish_Thumbnail();  // the grid shows it
            Push_Screen(Colorpage_Level_Screen::createScene());
            return true;
        }
        if (Button_Hit(Pencil_Button, at)) {
            Push_Screen(color_pen_selection::createScene());
            return true;
        }
    }
    model_->Touch_Began(at);
    return true;
}

void ColorPage_View::onTouchMoved(Touch* touch, Event*) {
    Finish_Building();
    if (PopupOpen) return;
    model_->Touch_Moved(convertToNodeSpace(touch->getLocation()));
}

void ColorPage_View::onTouchEnded(Touch*, Event*) {
    Finish_Building();
    model_->Touch_Ended();
}

// ---------------------------------------------------------------- effects

void ColorPage_View::When_Running(const std::string& key, float delay, std::function<void()> action) {
    scheduleOnce([this, key, action](float) {
        if (Director::getInstance()->getRunningScene() == getScene())
            action();
        else
            When_Running(key, 0, action);
    }, delay, key);
}

void ColorPage_View::Schedule_Hint(float seconds) {
    When_Running(kHintKey, seconds, [this] { model_->Hint_show_method(); });
}

void ColorPage_View::Cancel_Hint() { unschedule(kHintKey); }

void ColorPage_View::Show_Hint() {
    if (CP_Hand && Swatch_Node[1]) CP_Hand->TapEffect(Swatch_Node[1]->getPosition(), 1, 0.6f, -1, -35);
}

void ColorPage_View::Hide_Hint() {
    if (CP_Hand) CP_Hand->HideHand();
}

// The finishing frame has enough to do (the store, the cheer, the particles): the thumbnail is
// drawn and read back a part a frame from the next one, and written off the main thread.
void ColorPage_View::Save_Thumbnail() {
    Finish_Thumbnail();  // a page finished again before its last thumbnail was done
    std::vector<CP_Thumb_Region> regions;
    for (const colour_page::ColRegion& region : model_->Regions)
        regions.push_back({{region.Applied.r, region.Applied.g, region.Applied.b, region.Applied.a}, region.Coloured});
    Thumb_Save = CP_Thumb_Save::Start(Page, model_->Geo, regions, Detail_Sprite ? Detail_Sprite->getTexture() : nullptr);
    Thumb_Frame = Director::getInstance()->getTotalFrames();
}

void ColorPage_View::Thumbnail_Step() {
    if (Thumb_Save && Director::getInstance()->getTotalFrames() > Thumb_Frame && Thumb_Save->Step()) Thumb_Save.reset();
}

void ColorPage_View::Finish_Thumbnail() {
    if (!Thumb_Save) return;
    Thumb_Save->Finish();
    Thumb_Save.reset();
}

void ColorPage_View::Page_Finished(int score) {
    Appriciation();
    Selected_color_Level = CP_Finish_Page(Page, score);
    Particle(this, Vec2(320, 568), 0.1f, true, 2);
    When_Running(kPopupKey, kPopupDelay, [this] {
        if (CP_STN) CP_STN->Open_LevelComplete_Popup();
    });
}
