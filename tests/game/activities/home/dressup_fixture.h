// Both dress-ups on the activity fixture (manual clock, real content, scripted host, recording
// audio), with a captured log and helpers that open a scene, wait for it to settle and tap its
// thumbs and items the way a finger does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/scrollview.h"
#include "engine/skeleton/skeleton_node.h"
#include "game/activities/home/Dressup_View.h"
#include "game/activities/home/New_Dressup_View.h"
#include "game/panel/Setting_Panel.h"
#include "tests/game/activities/common/activity_fixture.h"

class DressupTest : public ActivityTest {
protected:
    void TearDown() override {
        snug::resetFiles();
        ActivityTest::TearDown();
    }

    // Open a scene and wait until its bar and thumbs have come in.
    template <class View>
    View* Open() {
        engine.runScene(View::createScene());
        auto* view = engine.find<View>();
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        // Until the last thumb has popped in.
        snug::Node* last = view->Main_Thumb[view->Def().categories];
        engine.runUntil([&] { return last->getScale() > 0 && last->getNumberOfRunningActions() == 0; }, 10);
        Settle(view);
        return view;
    }
    Dressup_View* Open_Dressup() { return Open<Dressup_View>(); }
    New_Dressup_View* Open_New_Dressup() { return Open<New_Dressup_View>(); }

    // Until no bar, panel or thumb of the scene moves (the pulsing current thumb aside).
    void Settle(Dressup_Base* view, double seconds = 10) {
        engine.runUntil([&] { return !Moving(view); }, seconds);
    }
    bool Moving(Dressup_Base* view) const {
        if (PopupOpen) return true;
        if (view->Bottom_Panel->getNumberOfRunningActions() || view->Side_Panel->getNumberOfRunningActions())
            return true;
        if (view->Item_Scroll->isAutoScrolling()) return true;
        for (int c = 1; c <= view->Def().categories; ++c) {
            if (c != view->Current_Category && view->Main_Thumb[c]->getNumberOfRunningActions()) return true;
        }
        return false;
    }

    // Tap a category thumb and let the side panel come to rest.
    void Choose(Dressup_Base* view, int category) {
        engine.tap(view->Main_Thumb[category]);
        Settle(view);
        ASSERT_EQ(view->Current_Category, category);
    }
    // Tap item n of the open list (the list is scrolled so that the item is in view first).
    void Tap_Item(Dressup_Base* view, int n) {
        snug::Button* button = view->Item_Button[n];
        ASSERT_TRUE(button->isVisible()) << "item " << n;
        Scroll_To(view, button);
        engine.tap(button);
        engine.step();
    }
    void Scroll_To(Dressup_Base* view, snug::Node* button) {
        snug::ScrollView* list = view->Item_Scroll;
        // The item in the middle of the view, as far as the offsets allow.
        list->setInnerContainerPosition(snug::Vec2(0, list->getContentSize().height / 2 - button->getPositionY()));
    }
    // Category then item in one go.
    void Wear(Dressup_Base* view, int category, int n) {
        if (view->Current_Category != category) Choose(view, category);
        Tap_Item(view, n);
    }

    float Alpha(Dressup_Base* view, const std::string& slot) const {
        snug::SkeletonSlot* s = view->Puppy_Skeleton->findSlot(slot);
        return s ? s->getAlpha() : -1.0f;
    }
    // The slots of `view` named with `prefix` that show now.
    std::vector<std::string> Shown_With(Dressup_Base* view, const std::string& prefix) const {
        std::vector<std::string> shown;
        for (const auto& slot : view->Puppy_Skeleton->getSlots()) {
            if (slot.getName().rfind(prefix, 0) == 0 && slot.getAlpha() > 0) shown.push_back(slot.getName());
        }
        return shown;
    }
    int Praise_Voices() const {
        int n = 0;
        for (const auto& e : audio->effects()) n += e.file.rfind("Appriciation_", 0) == 0;
        return n;
    }
};
