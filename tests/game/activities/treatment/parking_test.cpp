// Nodes the treatments park off screen stay beyond the visible edge at any window aspect: on a
// 4:3 tablet the design column has 106 units of gap on each side, on a tall phone none across but
// 125 above and below. Each scene is driven straight through the script cases that send its
// machines and tools away, and every parked node is checked against the window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/activities/treatment/PuppySurgery_View.h"
#include "game/activities/treatment/Rescue_View.h"
#include "game/shell/FitValues.h"
#include "game/shell/Scene_Catalogue.h"
#include "tests/game/activities/common/activity_fixture.h"

namespace {

struct Window {
    int width;
    int height;
};
constexpr Window kWindows[] = {{1536, 2048}, {1080, 2340}};

struct Parked {
    const char* name;
    const snug::Node* node;
};

}  // namespace

class ParkingTest : public ActivityTest {
protected:
    void Use_Window(const Window& w) {
        engine.setWindowSize(w.width, w.height);
        Apply_Fit_Values(static_cast<float>(w.width), static_cast<float>(w.height));
    }
    // Opens level `level` (layer class T) on each window in turn and hands it to `check`.
    template <class T>
    void On_Each_Window(int level, const std::function<void(T*)>& check) {
        for (const Window& w : kWindows) {
            SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
            Use_Window(w);
            T* view = Open<T>(level);
            engine.step();
            if (view) check(view);
        }
    }
    template <class T>
    T* Open(int level) {
        Selected_Level = level;
        engine.runScene(Create_Scene_For_Level(level));
        T* view = engine.find<T>();
        EXPECT_NE(view, nullptr);
        // The script is driven by hand from here.
        view->Cancel(Level_View::Key_Tool_Entry_Exit);
        return view;
    }
    // Runs the script case that follows `step`, as its timer would.
    static void Run_Case(Level_View* view, int step) {
        view->Cancel(Level_View::Key_Tool_Entry_Exit);
        view->Step_CNT = step;
        view->Tool_Entry_Exit();
    }
    // Every node that shows lies wholly outside the window (world space is the design space).
    static void Expect_Off_Screen(const std::vector<Parked>& nodes, const std::string& when) {
        const snug::Rect window(0, 0, 640, 1136);
        for (const Parked& p : nodes) {
            if (!p.node || !p.node->isVisibleInTree()) continue;
            const snug::Rect box = p.node->getWorldBoundingBox();
            EXPECT_FALSE(box.intersectsRect(window))
                << p.name << " " << when << ": x " << box.getMinX() << ".." << box.getMaxX() << ", y "
                << box.getMinY() << ".." << box.getMaxY();
        }
    }
};

TEST_F(ParkingTest, TheRescuesParkedNodesStayOutOfViewAtEveryAspect) {
    On_Each_Window<Rescue_View>(1, [this](Rescue_View* v) {
        Expect_Off_Screen({{"side panel", v->Side_Panel},   {"freshener", v->Freshener_Tool},
                           {"sponge", v->Sponge_Tool},      {"cream", v->Cream_Tool},
                           {"cotton", v->Cotton_Tool},      {"bandage roll", v->Bandage_Tool},
                           {"clipper", v->Cutter_Tool},     {"file", v->File_Tool},
                           {"skin cutter", v->Skin_Tool},   {"tweezers", v->Bug_Tool},
                           {"ear drop", v->Ear_Drop_Tool},  {"tissue", v->Tissue_Tool},
                           {"thermometer", v->Thermometer_Tool}, {"food", v->Food_Tool},
                           {"jug", v->Jug_Tool},            {"scissors", v->Scissor_Tool},
                           {"bin", v->Bin_Back},            {"food bowl", v->Food_Bowl},
                           {"water bowl", v->Water_Bowl}},
                          "at the start");

        // The tweezers come in with the panel and its two bug places, and leave again.
        Run_Case(v, Rescue_View::Step_Ear);
        engine.advance(1.2);
        Run_Case(v, Rescue_View::Step_Tweezers);
        engine.advance(1.2);
        Expect_Off_Screen({{"side panel", v->Side_Panel}, {"tweezers", v->Bug_Tool},
                           {"bug place 1", v->Panel_Bug[1]}, {"bug place 2", v->Panel_Bug[2]}},
                          "after the tweezers");

        // The food bowl comes in, the puppy eats, the bowl leaves to the left.
        Run_Case(v, Rescue_View::Step_Thermometer);
        engine.advance(2.1);
        v->Food_Eat_Action();
        engine.advance(3.0);
        Expect_Off_Screen({{"food bowl", v->Food_Bowl}}, "after eating");
    });
}

TEST_F(ParkingTest, TheSurgerysMachinesStayOutOfViewAtEveryAspect) {
    On_Each_Window<PuppySurgery_View>(5, [this](PuppySurgery_View* v) {
        std::vector<Parked> start = {{"monitor", v->Monitor_Sprite},   {"x-ray machine", v->Xray_Machine},
                                     {"side panel", v->Side_Panel},     {"stethoscope", v->Heartbeat_Tool},
                                     {"tweezers", v->Tweezers_Tool},    {"cream", v->Cream_Tool},
                                     {"bandage", v->Bandage_Tool},      {"ice", v->Ice_Tool},
                                     {"injection", v->Injection_Tool},  {"bone", v->Bone_Tool},
                                     {"plate", v->BonePlate_Tool},      {"screwdriver", v->Screwdriver_Tool},
                                     {"cloth", v->Cloth_Tool}};
        for (int k = 1; k <= 4; ++k) start.push_back({"screw", v->Screw_Tool[k]});
        Expect_Off_Screen(start, "at the start");

        // The monitor comes in and, once switched on, leaves to the right.
        Run_Case(v, PuppySurgery_View::Step_Start);
        engine.advance(1.0);
        Run_Case(v, PuppySurgery_View::Step_Monitor_Switch);
        engine.advance(1.3);
        Expect_Off_Screen({{"monitor", v->Monitor_Sprite}}, "once it has left");

        // The x-ray machine comes back for the check and leaves to the left.
        Run_Case(v, PuppySurgery_View::Step_Xray_Closed);
        engine.advance(1.3);
        Run_Case(v, PuppySurgery_View::Step_Xray_Check);
        engine.advance(1.3);
        Expect_Off_Screen({{"x-ray machine", v->Xray_Machine}}, "once it has left");
    });
}
