// The colouring book's page grid: the 49 pages in their order, three to a row in a vertical scroll
// view, each cell showing the page's picture (or its saved thumbnail once coloured) with a bar of
// its best score; cells beyond the highest unlocked position are grey and locked. An unlocked cell
// opens its page; a locked one shakes. Pushed over the colouring page (gallery button) or over the
// level screen (every page done). It writes nothing to the store.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"

namespace snug {
class Button;
class Texture;
class ParticleSystem;
class ScrollView;
class Sprite;
}  // namespace snug

class Cell_Sheet;
class Grid_Cell;

class Colorpage_Level_Screen : public snug::Layer {
public:
    // A new scene holding the grid; without the layer when set-up fails.
    static snug::Scene* createScene();
    static Colorpage_Level_Screen* create();
    ~Colorpage_Level_Screen() override;
    bool init() override;
    void update(float dt) override;

    // The opening scroll, run once 0.1 s after set-up.
    void Enter_Effect();
    // The images its first frame shows, which the colouring page holds in the texture cache under
    // kImagesOwner so that they are decoded and up when the grid is pushed; the grid lets them go
    // once built.
    static std::vector<std::string> imagesAhead();
    static constexpr const char* kImagesOwner = "Colorpage_Level_Screen";
    // Replaces the running scene (and every scene it covers) with the colouring page.
    void Replace_Scene();
    void goBack();

    // ---- for tests and the runner
    static constexpr float kRowStep = 236.0f;
    float gridHeight() const { return Grid_Height; }
    int unlockedPos() const { return Unlocked_Pos; }
    bool tapLocked() const { return Tap_Lock; }
    snug::ScrollView* pageGrid() const { return Page_Grid; }
    snug::Button* backButton() const { return Back_Button; }
    // The cell of order position 1..49, or nullptr.
    snug::Button* cell(int position) const;
    // Whether the cell of order position 1..49 has its picture built (it is within two rows of the view).
    bool pictureBuilt(int position) const;
    // The opening scroll's target (vertical percentage) and length for the stored progress.
    static float Enter_Target(int unlocked, float height);
    // How many cells are drawn flat, from the shared sheet; off, every cell draws its parts.
    int flatCells() const;
    void flattenCells(bool on);
    // The texture the flat cells are drawn from (null before the first is painted).
    snug::Texture* cellSheet() const;

private:
    void createLevelButton(int page, snug::Vec2 position, bool unlocked);
    void Level_Thumb_Click(snug::Ref* sender, int event);
    void Back_Click(snug::Ref* sender, int event);
    bool Taps_Blocked() const;
    void Show_Rows_In_View();
    void Build_Picture(int pos);
    void Drop_Picture(int pos);
    void Paint_Cells(float offset);

    int Unlocked_Pos = 1;
    int Completed_Pos = 0;
    bool Tap_Lock = false;
    float Grid_Height = 890.0f;
    snug::Sprite* Background = nullptr;
    snug::Button* Back_Button = nullptr;
    snug::ScrollView* Page_Grid = nullptr;
    snug::ParticleSystem* Click_Particle = nullptr;
    Grid_Cell* Cells[50] = {};
    std::unique_ptr<Cell_Sheet> Sheet;
    bool Flatten = true;
    float Last_Offset = 0;
    snug::Node* Picture_Holders[50] = {};
    bool Thumb_Broken[50] = {};
};
