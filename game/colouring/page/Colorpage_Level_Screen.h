// The colouring book's page grid: the 49 pages in their order, three to a row in a vertical scroll
// view, each cell showing the page's picture (or its saved thumbnail once coloured) with a bar of
// its best score; cells beyond the highest unlocked position are grey and locked. An unlocked cell
// opens its page; a locked one shakes. Pushed over the colouring page (gallery button) or over the
// level screen (every page done). It writes nothing to the store.
#pragma once

#include "engine/node.h"

namespace snug {
class Button;
class ParticleSystem;
class ScrollView;
class Sprite;
}  // namespace snug

class Colorpage_Level_Screen : public snug::Layer {
public:
    // A new scene holding the grid; without the layer when set-up fails.
    static snug::Scene* createScene();
    static Colorpage_Level_Screen* create();
    bool init() override;
    void update(float dt) override;

    // The opening scroll, run once 0.1 s after set-up.
    void Enter_Effect();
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
    // The opening scroll's target (vertical percentage) and length for the stored progress.
    static float Enter_Target(int unlocked, float height);

private:
    void createLevelButton(int page, snug::Vec2 position, bool unlocked);
    void Level_Thumb_Click(snug::Ref* sender, int event);
    void Back_Click(snug::Ref* sender, int event);
    bool Taps_Blocked() const;
    void Show_Rows_In_View();

    int Unlocked_Pos = 1;
    int Completed_Pos = 0;
    bool Tap_Lock = false;
    float Grid_Height = 890.0f;
    snug::Sprite* Background = nullptr;
    snug::Button* Back_Button = nullptr;
    snug::ScrollView* Page_Grid = nullptr;
    snug::ParticleSystem* Click_Particle = nullptr;
    snug::Button* Cells[50] = {};
};
