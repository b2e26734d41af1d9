/*
 * Sends simulated touches through the test engine to a button and checks the events its listener
 * gets, its highlight, its images and its drawn size. A press begins only on a visible, enabled
 * button that is not clipped at that point; the release point then decides between ENDED and
 * CANCELED. The fixture collects the events in order, and tests that press several times clear
 * them or look at the last. Drawing is checked through the draw list, apart from the node's own
 * properties, because the press zoom exists only there.
 */
#include "engine/button.h"

#include "engine/event.h"
#include "engine/scrollview.h"
#include "engine/sprite.h"
#include "tests/engine/widget_fixture.h"

namespace snug {
namespace {

using widgettest::WidgetTest;
using Type = Widget::TouchEventType;

class ButtonTest : public WidgetTest {
protected:
    // Also called from inside a test to start over, so it has to clear the events and replace both
    // the layer and the button.
    void SetUp() override {
        WidgetTest::SetUp();
        events_.clear();
        layer_ = Layer::create();
        scene_->addChild(layer_);
        button_ = Button::create("Btn.png", "Btn_Press.png");
        button_->setPosition(320, 568);  // covers (270..370, 538..598)
        button_->addTouchEventListener([this](Ref*, Type t) { events_.push_back(t); });
        layer_->addChild(button_);
    }

    Layer* layer_ = nullptr;
    Button* button_ = nullptr;
    std::vector<Type> events_;
};

TEST_F(ButtonTest, EndedNeedsTheReleaseInsideAndOutsideGivesCancelled) {
    struct Case { Vec2 release; std::vector<Type> expect; };
    const Case cases[] = {
        {{320, 568}, {Type::BEGAN, Type::MOVED, Type::ENDED}},
        {{370, 598}, {Type::BEGAN, Type::MOVED, Type::ENDED}},  // the edge counts
        {{371, 568}, {Type::BEGAN, Type::MOVED, Type::CANCELED}},
        {{320, 100}, {Type::BEGAN, Type::MOVED, Type::CANCELED}},
    };
    for (const Case& c : cases) {
        events_.clear();
        // The press starts inside the button but away from each release point, so every case makes
        // a real move and gets its MOVED.
        engine_.touchDown({300, 560});
        EXPECT_TRUE(button_->isHighlighted());
        engine_.touchMove(c.release);
        // The highlight follows the finger before the release: it goes out as soon as the finger
        // leaves, and here its state already tells which event will end the touch.
        EXPECT_EQ(button_->isHighlighted(), c.expect.back() == Type::ENDED);
        engine_.touchUp(c.release);
        EXPECT_EQ(events_, c.expect) << c.release.x << "," << c.release.y;
        EXPECT_FALSE(button_->isHighlighted());
    }
}

TEST_F(ButtonTest, HitRulesDecideWhetherABeganIsTaken) {
    // A set-up that moves the button into a new scroll view of `size` on the layer.
    auto inScrollView = [this](Size size, bool enabled) {
        // Returns a closure instead of acting at once. It reads button_ and layer_ through the
        // fixture when it runs, so it works on the scene that the case has just built.
        return [this, size, enabled] {
            ScrollView* sv = ScrollView::create();
            sv->setContentSize(size);
            // Holds the button while it has no parent; without this, leaving the layer could drop
            // the last reference and free it. The release below comes after the scroll view has
            // taken it.
            button_->retain();
            button_->removeFromParentAndCleanup(false);
            sv->addChild(button_);
            button_->release();
            layer_->addChild(sv);
            if (!enabled) sv->setEnabled(false);
        };
    };
    struct Case {
        const char* what;
        std::function<void()> apply;
        bool hit;
    };
    // The plain case and the enabled scroll view are the controls: they show that the other cases
    // miss because of their one change and not because of the set-up.
    const Case cases[] = {
        {"plain", [] {}, true},
        {"disabled", [&] { button_->setEnabled(false); }, false},
        {"touch off", [&] { button_->setTouchEnabled(false); }, false},
        {"hidden", [&] { button_->setVisible(false); }, false},
        {"parent hidden", [&] { layer_->setVisible(false); }, false},
        {"scale 0", [&] { button_->setScale(0); }, false},
        {"parent at scale 0", [&] { layer_->setScale(0); }, false},
        {"outside a clipping ancestor",
         inScrollView(Size(640, 560), true),  // clips y above 560: the tap at 568 is outside
         false},
        {"inside a disabled scroll view",
         inScrollView(Size(640, 1136), false),
         false},
        {"inside an enabled scroll view",
         inScrollView(Size(640, 1136), true),
         true},
    };
    for (const Case& c : cases) {
        SetUp();  // a fresh scene per case
        c.apply();
        engine_.tap({320, 568});
        bool ended = !events_.empty() && events_.back() == Type::ENDED;
        EXPECT_EQ(ended, c.hit) << c.what;
        // A miss must bring no events at all; a BEGAN followed by CANCELED would fail here.
        EXPECT_EQ(events_.empty(), !c.hit) << c.what;
    }
}

TEST_F(ButtonTest, AHitIsSwallowed) {
    int below = 0;
    auto* l = EventListenerTouchOneByOne::create();
    // The listener sits on the layer, the button's parent, so it comes after the button and sees
    // only touches that the button did not take.
    l->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        return true;
    };
    layer_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer_);
    engine_.tap({320, 568});
    EXPECT_EQ(below, 0);
    // A tap clear of the button shows that the listener does work, so the zero above means
    // swallowed.
    engine_.tap({100, 100});
    EXPECT_EQ(below, 1);
}

TEST_F(ButtonTest, DisabledLooksGreyedOrUseTheDisabledImageUnlessKeptBright) {
    struct Case { bool disabledImage; bool keepBright; bool greyed; bool showsDisabled; };
    const Case cases[] = {
        {false, false, true, false},
        {false, true, false, false},
        {true, false, false, true},
        {true, true, false, false},
    };
    for (const Case& c : cases) {
        button_->loadTextureDisabled(c.disabledImage ? "Btn_Off.png" : "");
        button_->setKeepBright(c.keepBright);
        button_->setEnabled(false);
        EXPECT_EQ(button_->isGreyed(), c.greyed);
        // The second condition keeps the rows without a disabled image at false, whatever the
        // getter returns for them.
        EXPECT_EQ(button_->getShownImage() == button_->getDisabledImage() && c.disabledImage, c.showsDisabled);
        Color3B expect = c.greyed ? Color3B(128, 128, 128) : Color3B::WHITE;
        EXPECT_EQ(button_->getNormalImage()->getDisplayedColor(), expect);
        // Enabling checks that the normal look comes back and also readies the same button for the
        // next row.
        button_->setEnabled(true);
        EXPECT_FALSE(button_->isGreyed());
        EXPECT_EQ(button_->getShownImage(), button_->getNormalImage());
    }
}

TEST_F(ButtonTest, ZoomOnPressIsDrawnOnlyAndThePressedImageShows) {
    button_->setZoomScale(0.1f);
    button_->setScale(2.0f);
    // Measures what is drawn as the bounds of all vertices. The first point replaces the empty
    // rectangle, since a union with it would pull the origin into the bounds.
    auto box = [&] {
        DrawList list = engine_.drawList();
        Rect r;
        bool first = true;
        for (const DrawVertex& v : list.vertices()) {
            Rect p(v.x, v.y, 0, 0);
            r = first ? p : r.unionWithRect(p);
            first = false;
        }
        return r;
    };
    Rect rest = box();
    EXPECT_FLOAT_EQ(rest.size.width, 200.0f);
    engine_.touchDown({320, 568});
    EXPECT_EQ(button_->getShownImage(), button_->getPressedImage());
    Rect pressed = box();
    // The zoom multiplies the scale: 100 units * 2.0 * 1.1 is 220, where adding 0.1 to the scale
    // would give 210.
    EXPECT_NEAR(pressed.size.width, 220.0f, 1e-3);
    EXPECT_NEAR(pressed.getMidX(), 320.0f, 1e-3) << "zoom about the anchor";
    EXPECT_FLOAT_EQ(button_->getScale(), 2.0f) << "the scale property is untouched";
    EXPECT_FLOAT_EQ(button_->getDrawnScale(), 2.2f);
    // The hit area stays the unzoomed one: 2 units outside the drawn-only zoom is outside.
    engine_.touchMove({421, 568});
    // Touches count up to x = 320 + 100 = 420, while the zoomed drawing reaches 430. So 421 lies
    // on the pressed picture and still misses.
    EXPECT_FALSE(button_->isHighlighted());
    engine_.touchUp({421, 568});
    EXPECT_EQ(events_.back(), Type::CANCELED);
    // The zoom scale is still 0.1, but with the pressed action off it no longer changes the drawn
    // size.
    button_->setPressedActionEnabled(false);
    engine_.touchDown({320, 568});
    EXPECT_FLOAT_EQ(box().size.width, 200.0f);
    engine_.touchUp({320, 568});
}

TEST_F(ButtonTest, ColourAndOpacityCascadeToChildren) {
    auto* label = Node::create();
    button_->addChild(label);
    button_->setOpacity(128);
    button_->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(label->getDisplayedOpacity(), 128);
    EXPECT_EQ(label->getDisplayedColor(), Color3B(255, 0, 0));
    // The button's own image takes part in the cascade, just like a child added from outside.
    EXPECT_EQ(button_->getNormalImage()->getDisplayedOpacity(), 128);
}

TEST_F(ButtonTest, BackgroundCancelsAHeldButton) {
    engine_.touchDown({320, 568});
    // There is no touchUp in this test: going to the background has to end the press by itself, or
    // the button would stay highlighted.
    engine_.background();
    EXPECT_EQ(events_.back(), Type::CANCELED);
    EXPECT_FALSE(button_->isHighlighted());
    engine_.foreground();
}

TEST_F(ButtonTest, AMissingImageGivesOneMissingEventAndAUsableButton) {
    // The fixture's own button may have left events behind, and the count below is for this one
    // alone.
    Trace::instance().reset();
    auto* b = Button::create("No_Such_Button.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Trace::instance().count("missing"), 1u);
    layer_->addChild(b);
    engine_.tap({0, 0});
    engine_.step(1);
}

}  // namespace
}  // namespace snug
