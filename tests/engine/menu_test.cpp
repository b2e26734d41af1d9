/*
 * Drives menus with simulated touches and checks which item acts, which image it shows and whether
 * the touch goes on to what lies beneath. The fixture puts two items in a menu, the menu in a
 * popup node and the popup in a layer with its own touch listener. A tap therefore leaves its mark
 * in one of three counters: an item's callback, the other item's, or the layer's when the menu did
 * not take it. The tests then hide, disable, shrink, move or remove parts of that chain and tap
 * the same places again.
 */
#include "engine/menu.h"

#include "engine/event.h"
#include "engine/scrollview.h"
#include "engine/sprite.h"
#include "tests/engine/widget_fixture.h"

namespace snug {
namespace {

using widgettest::WidgetTest;

// A layer under a menu that records the touches the menu lets through.
class MenuTest : public WidgetTest {
protected:
    // The base SetUp has to run first, because scene_ is used straight after it.
    void SetUp() override {
        WidgetTest::SetUp();
        layer_ = Layer::create();
        scene_->addChild(layer_);
        auto* l = EventListenerTouchOneByOne::create();
        // Returns true to claim the touch; the count rises only for touches the menu did not
        // swallow.
        l->onTouchBegan = [this](Touch*, Event*) {
            ++layerBegan_;
            return true;
        };
        layer_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer_);

        popup_ = Node::create();
        layer_->addChild(popup_, 5);
        a_ = MenuItemImage::create("Item.png", "Item_Sel.png", [this](Ref*) { ++aFired_; });
        b_ = MenuItemImage::create("Item.png", "Item_Sel.png", [this](Ref*) { ++bFired_; });
        a_->setPosition(200, 300);  // covers (160..240, 260..340)
        b_->setPosition(400, 300);
        // The item list ends at the null pointer.
        menu_ = Menu::create(a_, b_, nullptr);
        popup_->addChild(menu_);
    }

    // Plain pointers that own nothing: the parents keep the nodes alive, so a test that moves
    // menu_ has to retain it meanwhile.
    Layer* layer_ = nullptr;
    Node* popup_ = nullptr;
    Menu* menu_ = nullptr;
    MenuItemImage* a_ = nullptr;
    MenuItemImage* b_ = nullptr;
    int aFired_ = 0, bFired_ = 0, layerBegan_ = 0;
};

TEST_F(MenuTest, AnItemActsOnReleaseOverItselfAndShowsItsSelectedImageWhileHeld) {
    EXPECT_EQ(a_->getContentSize(), Size(80, 80));
    engine_.touchDown({200, 300});
    EXPECT_EQ(a_->getShownImage(), a_->getSelectedImage());
    EXPECT_EQ(aFired_, 0) << "nothing fires at began";
    engine_.touchMove({300, 300});
    EXPECT_EQ(a_->getShownImage(), a_->getNormalImage()) << "off the item: normal image";
    // Coming back onto the item before the release selects it again, so leaving it does not cancel
    // the touch.
    engine_.touchMove({230, 330});
    EXPECT_EQ(a_->getShownImage(), a_->getSelectedImage());
    engine_.touchUp({230, 330});
    EXPECT_EQ(aFired_, 1);
    EXPECT_EQ(a_->getShownImage(), a_->getNormalImage());
    EXPECT_EQ(layerBegan_, 0) << "a hit is swallowed";
}

TEST_F(MenuTest, AReleaseElsewhereDoesNothing) {
    struct Case { Vec2 release; const char* where; };
    // The item's right edge is at x = 240, so 241 just misses. A release over the second item must
    // not fire that one either, since the touch began on the first.
    const Case cases[] = {{{300, 600}, "empty space"}, {{400, 300}, "another item"}, {{241, 300}, "just outside"}};
    for (const Case& c : cases) {
        engine_.touchDown({200, 300});
        engine_.touchMove(c.release);
        engine_.touchUp(c.release);
        EXPECT_EQ(aFired_, 0) << c.where;
        EXPECT_EQ(bFired_, 0) << c.where;
        EXPECT_FALSE(a_->isSelected()) << c.where;
    }
    engine_.tap({240, 340});  // the edge counts
    EXPECT_EQ(aFired_, 1);
}

TEST_F(MenuTest, AHiddenOrDisabledMenuIgnoresTapsAndLetsThemThrough) {
    struct Case {
        const char* what;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    // Declared outside the table because two lambdas of the last case share it.
    ScrollView* sv = nullptr;
    // The scroll view case has to stay last: its undo enables the view again but leaves the menu
    // inside it.
    const Case cases[] = {
        {"parent hidden", [&] { popup_->setVisible(false); }, [&] { popup_->setVisible(true); }},
        {"grandparent hidden", [&] { layer_->setVisible(false); }, [&] { layer_->setVisible(true); }},
        {"menu hidden", [&] { menu_->setVisible(false); }, [&] { menu_->setVisible(true); }},
        {"menu disabled", [&] { menu_->setEnabled(false); }, [&] { menu_->setEnabled(true); }},
        {"item disabled", [&] { a_->setEnabled(false); }, [&] { a_->setEnabled(true); }},
        {"item hidden", [&] { a_->setVisible(false); }, [&] { a_->setVisible(true); }},
        {"inside a disabled scroll view",
         [&] {
             sv = ScrollView::create();
             sv->setContentSize(Size(640, 1136));
             // Removing the menu drops its parent's reference, so this one keeps it alive until
             // the scroll view has taken its own.
             menu_->retain();
             menu_->removeFromParentAndCleanup(false);
             sv->addChild(menu_);
             menu_->release();
             popup_->addChild(sv);
             sv->setEnabled(false);
         },
         [&] { sv->setEnabled(true); }},
    };
    for (const Case& c : cases) {
        c.apply();
        int before = layerBegan_;
        engine_.tap({200, 300});
        EXPECT_EQ(aFired_, 0) << c.what;
        // This holds for the hidden layer too: its listener still hears touches while the layer is
        // not visible.
        EXPECT_EQ(layerBegan_, before + 1) << c.what << ": the touch goes on to the layer";
        c.undo();
        // The same tap must work once the change is undone, which shows that the change alone had
        // stopped it.
        engine_.tap({200, 300});
        EXPECT_EQ(aFired_, 1) << c.what << " undone";
        // Cleared for the next case; layerBegan_ runs on, which is why it is compared with before.
        aFired_ = 0;
    }
}

// At scale zero an item shrinks to a single point, whichever node in the chain is scaled. The taps
// try the item's own place, the middle of the screen and the origin, where such a point might end
// up.
TEST_F(MenuTest, AnItemAtScaleZeroIsNeverHit) {
    struct Case { const char* what; Node* node; };
    const Case cases[] = {{"item", a_}, {"closed popup", popup_}, {"menu", menu_}};
    for (const Case& c : cases) {
        c.node->setScale(0.0f);
        for (Vec2 p : {Vec2(200, 300), Vec2(320, 568), Vec2(0, 0)}) engine_.tap(p);
        EXPECT_EQ(aFired_, 0) << c.what;
        EXPECT_EQ(bFired_, 0) << c.what;
        c.node->setScale(1.0f);
    }
    engine_.tap({200, 300});
    EXPECT_EQ(aFired_, 1);
}

TEST_F(MenuTest, AnItemScrolledOutOfItsViewIsNotHit) {
    auto* sv = ScrollView::create();
    sv->setContentSize(Size(640, 280));  // shows y 0..280: the item (260..340) is half hidden
    menu_->retain();
    menu_->removeFromParentAndCleanup(false);
    sv->addChild(menu_);
    menu_->release();
    popup_->addChild(sv);
    // Inside the item's square but above the view's top edge at 280; y = 270 below is inside both.
    engine_.tap({200, 300});
    EXPECT_EQ(aFired_, 0);
    engine_.tap({200, 270});
    EXPECT_EQ(aFired_, 1);
}

TEST_F(MenuTest, AnItemWithoutACallbackTakesTheTapAndDoesNothing) {
    auto* quiet = MenuItemImage::create("Item.png", "Item_Sel.png", nullptr);
    // Well clear of the other two items, so only this one can take the tap.
    quiet->setPosition(320, 800);
    menu_->addChild(quiet);
    engine_.tap({320, 800});
    EXPECT_EQ(layerBegan_, 0) << "still a hit, so still swallowed";
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenu) {
    a_->setCallback([this](Ref* sender) {
        EXPECT_EQ(sender, a_);
        ++aFired_;
        // Takes the menu out of the scene while it is still handling the touch that called this,
        // so the menu has to get through the rest of that touch.
        popup_->removeFromParent();
    });
    engine_.tap({200, 300});
    EXPECT_EQ(aFired_, 1);
    // Lets the engine run on after the removal; the second tap then shows that nothing is left to
    // hit.
    engine_.step(2);
    engine_.tap({200, 300});
    EXPECT_EQ(aFired_, 1);
}

TEST_F(MenuTest, ImagesCanBeReplacedAtRunTime) {
    a_->setNormalImage("Page.png");
    EXPECT_EQ(a_->getContentSize(), Size(200, 200)) << "the normal image sets the size";
    // A selected image can be given as a ready sprite, where the normal one above was given by
    // name.
    a_->setSelectedImage(Sprite::create("Btn.png"));
    engine_.touchDown({200, 300});
    EXPECT_EQ(a_->getShownImage(), a_->getSelectedImage());
    EXPECT_EQ(a_->getSelectedImage()->getContentSize(), Size(100, 60));
    // Ends the touch first, so the item is not held when it is disabled.
    engine_.touchUp({200, 300});
    a_->setDisabledImage("Btn_Off.png");
    a_->setEnabled(false);
    EXPECT_EQ(a_->getShownImage(), a_->getDisabledImage());
    a_->setOpacity(100);
    EXPECT_EQ(a_->getShownImage()->getDisplayedOpacity(), 100) << "the item's fade shows on its image";
}

}  // namespace
}  // namespace snug
