// Level 12: one colouring page on the screen. The page's logic lives in colour_page::Model; this
// layer builds the nodes (picture root with its drawing nodes and dab batch, the frame, swatches,
// pens, panel and hand), routes touches to the buttons and the model, copies the model's draw lists
// into the drawing nodes each frame, and carries out what a finished page asks for.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "engine/node.h"
#include "game/colouring/page/ColorPage_Model.h"

class CP_Thumb_Save;
class Flat_Layer;
class Hand_Indication;
class Setting_Panel;

namespace snug {
class DrawNode;
class Label;
class RenderTexture;
class Sprite;
class SpriteBatchNode;
class Touch;
class Event;
}  // namespace snug

class ColorPage_View : public snug::Layer, private colour_page::Effects {
public:
    // A new scene holding the page for Selected_color_Level; without the layer when set-up fails.
    static snug::Scene* createScene();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    // ---- for tests and the runner
    colour_page::Model& model() { return *model_; }
    // Whether the model, the labels and the pushed screens' holds are all made.
    bool builtWhole() const { return model_ && Prompt_Label && Level_Label && Holds_Pending == 0; }
    bool hasModel() const { return static_cast<bool>(model_); }
    int page() const { return Page; }
    bool navigating() const { return Navigating; }
    Setting_Panel* panel() const { return CP_STN; }
    Hand_Indication* hand() const { return CP_Hand; }
    snug::Node* pictureRoot() const { return Picture_Root; }
    snug::Sprite* galleryButton() const { return Gallery_Button; }
    snug::Sprite* pencilButton() const { return Pencil_Button; }
    snug::Node* swatchNode(int i) const { return Swatch_Node[i]; }
    snug::Sprite* penSprite(int n) const { return Pen_Sprite[n]; }
    snug::Sprite* detailSprite() const { return Detail_Sprite; }
    snug::SpriteBatchNode* dabBatch() const { return Dab_Batch; }
    // Where the dabs that stopped growing are painted; null until the first one does.
    snug::RenderTexture* dabCanvas() const { return Dab_Canvas; }
    snug::DrawNode* fillNode() const { return Fill_Node; }
    snug::DrawNode* upperFillNode() const { return Upper_Fill_Node; }
    snug::DrawNode* outlineNode() const { return Outline_Node; }
    snug::DrawNode* guideNode() const { return Guide_Node; }
    snug::DrawNode* fxNode() const { return Fx_Node; }
    snug::DrawNode* penDrawNode() const { return Pen_Draw_Node; }
    snug::DrawNode* swatchDrawNode() const { return Swatch_Draw_Node; }
    snug::DrawNode* paperNode() const { return Paper_Node; }
    // The still stacks below and above the dabs (paper and fills; fills, outlines and detail).
    Flat_Layer* stillBelow() const { return Still_Below; }
    Flat_Layer* stillAbove() const { return Still_Above; }

private:
    ColorPage_View() = default;
    ~ColorPage_View() override;

    void Build_Panel();
    void Build_Step();
    bool Shown_Now() const;
    void Finish_Building();
    void Finish_Model();
    void Finish_Labels();
    void Build_Prompt_Label();
    void Build_Level_Label();
    // Hold the pushed screens' first images still to be held (only the next, when `one`).
    void Hold_Pushed_Images(bool one = false);
    void Build_Picture_Nodes();
    void BuildChrome();
    snug::Sprite* Add_Chrome_Sprite(const char* image, float x, float y, float s);
    void Apply_Model();
    void Sync_Dabs();
    snug::Sprite* New_Dab_Sprite(const colour_page::Dab_Sprite& dab) const;
    // Paints dab sprites [from, to) into the dab canvas; false (nothing painted) without one.
    bool Bake_Dabs(size_t from, size_t to);
    bool Open_Dab_Canvas();
    void Drop_Dab_Canvas();
    bool onTouchBegan(snug::Touch* touch, snug::Event* event);
    void onTouchMoved(snug::Touch* touch, snug::Event* event);
    void onTouchEnded(snug::Touch* touch, snug::Event* event);
    bool Button_Hit(snug::Sprite* button, snug::Vec2 at) const;
    void Push_Screen(snug::Scene* scene);
    // Runs `action` once this page's scene is the running one (an outgoing page in a fade never
    // does; under a pushed screen the call waits with the paused scene).
    void When_Running(const std::string& key, float delay, std::function<void()> action);

    // Effects
    void Schedule_Hint(float seconds) override;
    void Cancel_Hint() override;
    void Show_Hint() override;
    void Hide_Hint() override;
    void Save_Thumbnail() override;
    void Page_Finished(int score) override;
    // The thumbnail's next part, a frame after the one that finished the page at the earliest.
    void Thumbnail_Step();
    // Every part of the thumbnail left, now: before anything may read it, and as the page goes.
    void Finish_Thumbnail();

    std::future<ColorPage_Geometry> Geometry_Ahead;
    int Still_Targets = 0;  // still layers whose target is made ahead
    int Holds_Pending = 0;  // 2: the grid's and the pen choice's images to hold, 1: the pen choice's
    std::unique_ptr<colour_page::Model> model_;
    std::unique_ptr<CP_Thumb_Save> Thumb_Save;
    uint64_t Thumb_Frame = 0;  // the frame the thumbnail was started in
    int Page = 1;
    bool Navigating = false;
    Setting_Panel* CP_STN = nullptr;
    Hand_Indication* CP_Hand = nullptr;
    snug::Sprite* Background = nullptr;
    snug::Node* Picture_Root = nullptr;
    Flat_Layer* Still_Below = nullptr;
    Flat_Layer* Still_Above = nullptr;
    snug::DrawNode* Paper_Node = nullptr;
    snug::DrawNode* Fill_Node = nullptr;
    snug::SpriteBatchNode* Dab_Batch = nullptr;
    snug::DrawNode* Upper_Fill_Node = nullptr;
    snug::DrawNode* Outline_Node = nullptr;
    snug::Sprite* Detail_Sprite = nullptr;
    snug::DrawNode* Guide_Node = nullptr;
    snug::DrawNode* Fx_Node = nullptr;
    snug::DrawNode* Pen_Draw_Node = nullptr;
    snug::DrawNode* Swatch_Draw_Node = nullptr;
    snug::Sprite* Gallery_Button = nullptr;
    snug::Sprite* Pencil_Button = nullptr;
    snug::Sprite* Shape_Icon = nullptr;
    snug::Label* Prompt_Label = nullptr;
    snug::Label* Level_Label = nullptr;
    snug::Sprite* Colour_Panel = nullptr;
    snug::Node* Swatch_Node[3] = {};
    snug::Sprite* Swatch_Up[3] = {};
    snug::Sprite* Pen_Sprite[7] = {};
    snug::Sprite* Pen_Ink[7] = {};
    snug::Sprite* Pen_Shadow[7] = {};
    snug::RenderTexture* Dab_Canvas = nullptr;
    float dab_canvas_scale_[2] = {1, 1};  // canvas pixels per page unit, x and y
    snug::Vec2 dab_canvas_origin_;             // the page point at the canvas's bottom-left pixel
    int dab_generation_ = -1;
    size_t dab_shown_ = 0;   // Dab_Sprites before this index are shown, as sprites or in the canvas
    size_t dab_baked_ = 0;   // Dab_Sprites before this index are in the canvas; the batch holds the rest
};
