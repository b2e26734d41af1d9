/*
 * Moves a scroll view by jumps, timed scrolls and simulated touches, and checks where its inner
 * container ends up and who receives the touch. The container's offset is the central value: a
 * point of the content appears in the world at view position plus offset plus its inner position.
 * The tests therefore jump to a known edge before they touch anything, so that fixed world points
 * hit known content. The last tests cover how children given to the view end up in the container,
 * and how they are clipped, found and removed there.
 */
#include "engine/scrollview.h"

#include <cmath>

#include "engine/button.h"
#include "engine/event.h"
#include "engine/menu.h"
#include "tests/engine/widget_fixture.h"

namespace snug {
namespace {

using widgettest::WidgetTest;
using Type = Widget::TouchEventType;

// A vertical view of 400x600 at (100, 200) over an inner page of 400x1800: oy runs from -1200 (top)
// to 0 (bottom).
class ScrollViewTest : public WidgetTest {
protected:
    // The base set-up has to come first, because the view is added to its scene_ at the end.
    void SetUp() override {
        WidgetTest::SetUp();
        sv_ = ScrollView::create();
        sv_->setDirection(ScrollView::Direction::VERTICAL);
        sv_->setContentSize(Size(400, 600));
        sv_->setInnerContainerSize(Size(400, 1800));
        sv_->setPosition(100, 200);
        scene_->addChild(sv_);
    }
    // Without bounce it stays between view height minus inner height, 600 - 1800 = -1200, and 0.
    float oy() const { return sv_->getInnerContainerPosition().y; }

    ScrollView* sv_ = nullptr;
};

TEST_F(ScrollViewTest, TheInnerSizeIsNeverBelowTheViewSize) {
    struct Case { Size inner; Size expect; };
    // Each axis is raised on its own: {900, 50} keeps its width and gets the view's height. NaN
    // compares false with everything, so the clamp must be written so that NaN falls back to the
    // view size.
    const Case cases[] = {
        {{400, 1800}, {400, 1800}},
        {{100, 100}, {400, 600}},
        {{900, 50}, {900, 600}},
        {{-5, std::nanf("")}, {400, 600}},
    };
    for (const Case& c : cases) {
        sv_->setInnerContainerSize(c.inner);
        EXPECT_EQ(sv_->getInnerContainerSize(), c.expect);
    }
    sv_->setInnerContainerSize(Size(400, 1000));
    sv_->setContentSize(Size(500, 1200));  // growing the view clamps the inner size again
    EXPECT_EQ(sv_->getInnerContainerSize(), Size(500, 1200));
    // Inner and view sizes are now equal, which leaves nothing to scroll.
    EXPECT_EQ(sv_->getMinOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, EdgesAndPercentsPutTheInnerContainerWhereExpected) {
    struct Case { const char* what; std::function<void()> jump; float y; };
    // Percentages count from the top, so y = -1200 + 1200 * p / 100, and 25 % gives -900. The rows
    // share one view and run in order; the last one starts from -1200, so ending at 0 is a real
    // move that stops at the limit.
    const Case cases[] = {
        {"top", [&] { sv_->jumpToTop(); }, -1200},
        {"bottom", [&] { sv_->jumpToBottom(); }, 0},
        {"0 %", [&] { sv_->jumpToPercentVertical(0); }, -1200},
        {"25 %", [&] { sv_->jumpToPercentVertical(25); }, -900},
        {"100 %", [&] { sv_->jumpToPercentVertical(100); }, 0},
        {"150 % clamps", [&] { sv_->jumpToPercentVertical(150); }, 0},
        {"-10 % clamps", [&] { sv_->jumpToPercentVertical(-10); }, -1200},
        {"offset clamps", [&] { sv_->setInnerContainerPosition(Vec2(0, 300)); }, 0},
    };
    for (const Case& c : cases) {
        c.jump();
        EXPECT_FLOAT_EQ(oy(), c.y) << c.what;
    }
    sv_->jumpToPercentVertical(25);
    EXPECT_FLOAT_EQ(sv_->getScrolledPercentVertical(), 25.0f);

    sv_->setDirection(ScrollView::Direction::HORIZONTAL);
    // Gives the horizontal axis a range of 400 - 1000 = -600 to 0. Here percentages count from the
    // left edge, where x is 0, so 50 % is -300.
    sv_->setInnerContainerSize(Size(1000, 1800));
    struct HCase { std::function<void()> jump; float x; };
    const HCase hcases[] = {
        {[&] { sv_->jumpToLeft(); }, 0},
        {[&] { sv_->jumpToRight(); }, -600},
        {[&] { sv_->jumpToPercentHorizontal(50); }, -300},
        {[&] { sv_->jumpToPercentHorizontal(0); }, 0},
    };
    for (const HCase& c : hcases) {
        c.jump();
        EXPECT_FLOAT_EQ(sv_->getInnerContainerPosition().x, c.x);
    }
}

TEST_F(ScrollViewTest, ANewInnerSizeShowsTheTop) {
    auto* sv = ScrollView::create();
    sv->setContentSize(Size(400, 600));
    sv->setInnerContainerSize(Size(400, 2000));
    // 600 - 2000 = -1400, reached without any jump: setting the size alone puts the top in view.
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -1400);
}

TEST_F(ScrollViewTest, TimedScrollsFollowTheAttenuationAndLandExactly) {
    sv_->jumpToTop();
    sv_->scrollToBottom(1.0f);
    EXPECT_TRUE(sv_->isAutoScrolling());
    // After t of the second: -1200 + 1200 * (1 - (1 - t)^3).
    struct Row { int frames; float y; };
    // At 15 frames t is 0.25 and 0.75 cubed is 0.421875, giving y = -506.25; at 30 frames half
    // cubed is 0.125, giving -150.
    const Row rows[] = {{15, -1200 + 1200 * (1 - 0.421875f)}, {30, -1200 + 1200 * 0.875f}, {60, 0}};
    int at = 0;
    for (const Row& r : rows) {
        // The rows hold frames since the start of the scroll, so only the difference is stepped:
        // 15, 15, then 30.
        engine_.step(r.frames - at);
        at = r.frames;
        EXPECT_NEAR(oy(), r.y, 0.01) << r.frames;
    }
    EXPECT_FALSE(sv_->isAutoScrolling());
    EXPECT_FLOAT_EQ(oy(), 0.0f);

    // The last argument switches the easing off, so half of the 30 frames covers half of the 600
    // units.
    sv_->scrollToPercentVertical(50, 0.5f, false);
    engine_.step(15);
    EXPECT_NEAR(oy(), -300, 0.01) << "linear halfway";
    engine_.step(15);
    EXPECT_FLOAT_EQ(oy(), -600);
    sv_->scrollToTop(0.0f);
    // No frame is stepped in between, so the move has to happen inside the call.
    EXPECT_FLOAT_EQ(oy(), -1200) << "no time: a jump";
}

TEST_F(ScrollViewTest, ADragPastTenUnitsCancelsTheButtonAndMovesTheContent) {
    auto* b = Button::create("Btn.png");
    b->setPosition(200, 1500);  // inner space; with oy -1200 at world (300, 500)
    std::vector<Type> events;
    b->addTouchEventListener([&](Ref*, Type t) { events.push_back(t); });
    sv_->addChild(b);
    sv_->jumpToTop();

    engine_.touchDown({300, 500});
    engine_.touchMove({300, 505});
    engine_.touchMove({300, 510});  // exactly 10: not yet
    EXPECT_FALSE(sv_->isDragging());
    EXPECT_FLOAT_EQ(oy(), -1200);
    // 11 units from the touch-down point, the first distance beyond the limit; it is measured from
    // the start of the touch, as each single move here is at most 5.
    engine_.touchMove({300, 511});
    EXPECT_TRUE(sv_->isDragging());
    EXPECT_EQ(events.back(), Type::CANCELED);
    engine_.touchMove({300, 611});
    engine_.touchUp({300, 611});
    // The move that crosses the threshold reaches the button first; then the view takes over.
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::MOVED, Type::MOVED, Type::CANCELED}));
    // The finger travels 100 units after the takeover and 111 in all. The bounds accept the view
    // either counting or dropping the 11 units before it took over.
    EXPECT_GT(oy(), -1200 + 99);
    EXPECT_LE(oy(), -1200 + 111);

    events.clear();
    // The button has moved up with the content by oy() + 1200, so the touch is shifted by the same
    // amount to land on it again.
    engine_.touchDown({300, 500 + (oy() + 1200)});
    engine_.touchMove({303, 508 + (oy() + 1200)});
    engine_.touchUp({303, 508 + (oy() + 1200)});
    EXPECT_EQ(events.back(), Type::ENDED) << "a small wobble is still a tap";
}

TEST_F(ScrollViewTest, TakeoverCountsMovementAlongTheScrollingAxesOnly) {
    using D = ScrollView::Direction;
    struct Case { D direction; Vec2 move; bool takes; };
    // With both axes the straight-line distance counts: (8, 8) is about 11.3 and takes over,
    // although neither axis passes 10, while (7, 7) is about 9.9 and does not, although the sum is
    // 14.
    const Case cases[] = {
        {D::VERTICAL, {0, 11}, true},      {D::VERTICAL, {50, 0}, false},  {D::VERTICAL, {0, -10}, false},
        {D::HORIZONTAL, {-11, 0}, true},   {D::HORIZONTAL, {0, 80}, false}, {D::BOTH, {8, 8}, true},
        {D::BOTH, {7, 7}, false},          {D::NONE, {0, 200}, false},
    };
    // Makes the content wider than the view as well, so horizontal drags have room to move.
    sv_->setInnerContainerSize(Size(1200, 1800));
    for (const Case& c : cases) {
        sv_->setDirection(c.direction);
        // Starting in the middle keeps every drag away from the edges.
        sv_->jumpToPercentVertical(50);
        sv_->jumpToPercentHorizontal(50);
        engine_.touchDown({300, 500});
        engine_.touchMove(Vec2(300, 500) + c.move);
        EXPECT_EQ(sv_->isDragging(), c.takes) << int(c.direction) << " " << c.move.x << "," << c.move.y;
        // Ends the touch so that the next row starts without a drag in progress.
        engine_.touchUp(Vec2(300, 500) + c.move);
    }
}

TEST_F(ScrollViewTest, ADragOverAMenuItemDoesNotActivateIt) {
    int fired = 0;
    auto* item = MenuItemImage::create("Item.png", "Item_Sel.png", [&](Ref*) { ++fired; });
    item->setPosition(200, 1500);
    auto* menu = Menu::create(item, nullptr);
    // The menu covers the whole inner page from its origin, so the item's position in the menu is
    // also its position in the content: world (300, 500) at the top.
    menu->setContentSize(Size(400, 1800));
    sv_->addChild(menu);
    sv_->jumpToTop();
    // Goes 20 units away, past the limit, and returns to the start. The release is over the item,
    // and the content has come back with the finger, which the tap below relies on.
    engine_.drag({{300, 500}, {300, 520}, {300, 500}}, 4);
    EXPECT_EQ(fired, 0) << "released over the item, but the drag was the view's";
    EXPECT_FALSE(item->isSelected());
    engine_.tap({300, 500});
    EXPECT_EQ(fired, 1);
}

TEST_F(ScrollViewTest, TouchesOnEmptyPartsReachTheListenersBelowButButtonsSwallow) {
    int below = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        return true;
    };
    // Attached to the scene itself, so it sits below the view and hears only what the view and its
    // children let through.
    scene_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene_);
    auto* b = Button::create("Btn.png");
    b->setPosition(200, 1500);
    sv_->addChild(b);
    sv_->jumpToTop();
    // This is inner point (50, 1700), 150 units left of the button's position and 200 above it.
    engine_.tap({150, 700});  // the view's empty part
    EXPECT_EQ(below, 1);
    engine_.tap({300, 500});  // the button
    EXPECT_EQ(below, 1);
}

TEST_F(ScrollViewTest, ADisabledOrHiddenViewIgnoresTouchesAndStopsItsButtons) {
    auto* b = Button::create("Btn.png");
    b->setPosition(200, 1500);
    int ended = 0;
    // Adds 1 for an ENDED event and 0 for any other.
    b->addTouchEventListener([&](Ref*, Type t) { ended += t == Type::ENDED; });
    sv_->addChild(b);
    sv_->jumpToTop();
    struct Case { const char* what; std::function<void(bool)> set; };
    const Case cases[] = {
        {"disabled", [&](bool off) { sv_->setEnabled(!off); }},
        {"hidden", [&](bool off) { sv_->setVisible(!off); }},
    };
    for (const Case& c : cases) {
        c.set(true);
        engine_.tap({300, 500});
        // From the top there is room for 400 units in this direction, so an unchanged offset means
        // the drag was ignored and not merely clamped.
        engine_.drag({{300, 300}, {300, 700}}, 10);
        EXPECT_EQ(ended, 0) << c.what;
        EXPECT_FLOAT_EQ(oy(), -1200) << c.what;
        c.set(false);
        // The same tap must work once the view is back on, which shows that the silence above came
        // from the switch and not from a missed button.
        engine_.tap({300, 500});
        EXPECT_EQ(ended, 1) << c.what;
        ended = 0;
    }
}

TEST_F(ScrollViewTest, BounceLetsTheContentPastAnEdgeAndBringsItBack) {
    sv_->setBounceEnabled(true);
    sv_->jumpToBottom();
    // The content is already at its limit of 0, so all of the upward movement is overscroll.
    engine_.drag({{300, 500}, {300, 900}}, 20);  // pulls up past the bottom edge
    EXPECT_GT(oy(), 0.0f) << "overscrolled while bouncing";
    // The way back starts at the release, before another frame is stepped.
    EXPECT_TRUE(sv_->isAutoScrolling());
    engine_.advance(ScrollView::kBounceSeconds);
    EXPECT_FLOAT_EQ(oy(), 0.0f);

    sv_->setBounceEnabled(false);
    engine_.drag({{300, 500}, {300, 900}}, 20);
    EXPECT_FLOAT_EQ(oy(), 0.0f) << "no bounce: clamped";
}

TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainerAndAreClipped) {
    auto* page = Node::create();
    sv_->addChild(page, 1, 77);
    EXPECT_EQ(page->getParent(), sv_->getInnerContainer());
    // Lookups and counts on the view answer for the content, although the page is not its direct
    // child.
    EXPECT_EQ(sv_->getChildByTag(77), page);
    EXPECT_EQ(sv_->getChildrenCount(), 1u);
    EXPECT_TRUE(sv_->isClippingToBounds());
    // The view covers x 100 to 500 and y 200 to 800. Its lower left corner counts as inside, one
    // unit to the left does not.
    EXPECT_TRUE(sv_->hitTest({100, 200}));
    EXPECT_FALSE(sv_->hitTest({99, 200}));
    EXPECT_FALSE(sv_->hitTest({300, 801}));

    // Drawing is clipped to the view's world rect.
    auto* b = Button::create("Page.png");
    sv_->addChild(b);
    DrawList list = engine_.drawList();
    // Guards against an empty pass: if no textured triangles were found, the checks in the loop
    // would never run.
    bool clipped = false;
    for (const DrawCommand& cmd : list.commands()) {
        if (cmd.kind == DrawCommandKind::Triangles && cmd.texture) {
            EXPECT_TRUE(cmd.hasScissor);
            EXPECT_EQ(cmd.scissor, Rect(100, 200, 400, 600));
            clipped = true;
        }
    }
    EXPECT_TRUE(clipped);

    sv_->removeChildByTag(77);
    EXPECT_EQ(sv_->getChildByTag(77), nullptr);
    sv_->setClippingEnabled(false);
    EXPECT_FALSE(sv_->isClippingToBounds());
    EXPECT_TRUE(b->isInsideClippingAncestors({0, 0})) << "no clip, no limit on child hits";
}

// The game's sprite makers take their parent as a Node*; a list built that way must still scroll.
TEST_F(ScrollViewTest, ChildrenAddedThroughANodePointerLandInTheScrollingContent) {
    // Calls through the base type reach the view's own behaviour only if these methods are
    // virtual; otherwise the children would sit beside the inner container and not scroll.
    Node* parent = sv_;
    Node* inner = sv_->getInnerContainer();
    Node* plain = Node::create();
    Node* tagged = Node::create();
    Node* named = Node::create();
    EXPECT_TRUE(parent->addChild(plain));
    EXPECT_TRUE(parent->addChild(tagged, 2, 77));
    EXPECT_TRUE(parent->addChild(named, 3, std::string("page")));
    for (Node* n : {plain, tagged, named}) EXPECT_EQ(n->getParent(), inner);
    // The view reports the content's children, so the inner container itself does not appear in
    // the list.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{plain, tagged, named}));
    EXPECT_EQ(parent->getChildByTag(77), tagged);
    EXPECT_EQ(parent->getChildByName("page"), named);
    EXPECT_FALSE(parent->addChild(plain)) << "already in the content";

    // The content moves with the view; so does what was added through the Node*.
    tagged->setPosition(10, 20);
    sv_->jumpToTop();
    const Vec2 top = tagged->convertToWorldSpace(Vec2(0, 0));
    sv_->jumpToBottom();
    // From top to bottom the offset goes from -1200 to 0, so the node rises by 1200 wherever it
    // sits in the content.
    EXPECT_FLOAT_EQ(tagged->convertToWorldSpace(Vec2(0, 0)).y - top.y, 1200.0f);

    parent->removeChildByTag(77);
    parent->removeChild(plain);
    EXPECT_EQ(tagged->getParent(), nullptr);
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{named}));

    // Clearing the view clears the content and keeps the inner container working.
    parent->removeAllChildren();
    EXPECT_EQ(sv_->getChildrenCount(), 0u);
    // The inner container is the view's real child, so clearing must empty it and not detach it;
    // otherwise later children would have nowhere to go.
    EXPECT_EQ(inner->getParent(), sv_);
    EXPECT_TRUE(parent->addChild(Node::create()));
    // Counted on the pointer taken at the start, so the original container is still the one in
    // use.
    EXPECT_EQ(inner->getChildrenCount(), 1u);
}

}  // namespace
}  // namespace snug
