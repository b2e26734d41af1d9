/*
 * Checks the scene-graph nodes: default values, geometry, colour and opacity, child order, and the
 * moments when nodes are entered, left and freed. The tests create their own engine before any
 * node and then work on small trees built by hand. The geometry tests compare boxes and converted
 * points within a small tolerance, because rotation and scale leave rounding errors. The last two
 * tests need a running scene, since enter and exit calls and the freeing of loose nodes depend on
 * it or on stepped frames.
 */
#include "engine/node.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/director.h"
#include "engine/testing/test_engine.h"

namespace snug {
namespace {

using testing::TestEngine;

// A failure is reported at these lines and not at the caller's, so the label is what tells one
// table row from another.
void expectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.origin.x, x, 1e-3) << what;
    EXPECT_NEAR(r.origin.y, y, 1e-3) << what;
    EXPECT_NEAR(r.size.width, w, 1e-3) << what;
    EXPECT_NEAR(r.size.height, h, 1e-3) << what;
}

// A layer has the anchor (0.5, 0.5), yet its box starts at (0, 0) and not at (-320, -568). For a
// layer the anchor is thus only the pivot for scale and rotation and does not shift its position.
TEST(NodeTest, DefaultsFollowTheNodeKind) {
    TestEngine engine;
    Node* n = Node::create();
    Layer* l = Layer::create();
    Scene* s = Scene::create();
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(n->getContentSize(), Size(0, 0));
    EXPECT_EQ(n->getTag(), -1);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getColor(), Color3B::WHITE);
    EXPECT_TRUE(n->isVisible());
    EXPECT_FALSE(n->isCascadeOpacityEnabled());
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(l->getContentSize(), Size(640, 1136));
    EXPECT_EQ(s->getContentSize(), Size(640, 1136));
    // A layer at (0, 0) has its bottom-left at the origin.
    expectRect(l->getBoundingBox(), 0, 0, 640, 1136, "layer box");
}

// The anchor point lands on the position, and the box is what the transformed corners span. For
// "centred", 100 - 0.5 * 100 = 50 and 100 - 0.5 * 50 = 75. For "scaled" the size doubles to 200 x
// 100, so the origin becomes (0, 50). A mirrored node still has a positive width, and a zero scale
// collapses the box onto the position.
TEST(NodeTest, BoundingBoxCoversTransformedContent) {
    TestEngine engine;
    struct Case {
        const char* name;
        Vec2 anchor;
        Vec2 pos;
        float sx, sy, rot;
        Rect expected;
    } cases[] = {
        {"plain", {0, 0}, {10, 20}, 1, 1, 0, {10, 20, 100, 50}},
        {"centred", {0.5f, 0.5f}, {100, 100}, 1, 1, 0, {50, 75, 100, 50}},
        {"scaled", {0.5f, 0.5f}, {100, 100}, 2, 2, 0, {0, 50, 200, 100}},
        {"mirrored", {0.5f, 0.5f}, {100, 100}, -1, 1, 0, {50, 75, 100, 50}},
        {"rotated 90", {0.5f, 0.5f}, {100, 100}, 1, 1, 90, {75, 50, 50, 100}},
        {"zero scale", {0.5f, 0.5f}, {100, 100}, 0, 0, 0, {100, 100, 0, 0}},
        {"zero x scale", {0, 0}, {10, 10}, 0, 1, 0, {10, 10, 0, 50}},
    };
    // A new node per row keeps one row's scale or rotation from leaking into the next.
    for (const auto& c : cases) {
        Node* n = Node::create();
        n->setContentSize(Size(100, 50));
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.pos);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        expectRect(n->getBoundingBox(), c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height, c.name);
    }
}

// Scaling by 0.5 about (320, 568) moves the corner (0, 0) to 320 - 320 * 0.5 = 160 and 568 - 568 *
// 0.5 = 284. The child sits exactly on the pivot, so it does not move.
TEST(NodeTest, ScaledLayerPivotsOnTheDesignCentre) {
    TestEngine engine;
    Layer* layer = Layer::create();
    layer->setScale(0.5f);
    Node* child = Node::create();
    child->setPosition(320, 568);
    layer->addChild(child);
    // The design centre stays put; a corner moves halfway in.
    Vec2 centre = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(centre.x, 320, 1e-4);
    EXPECT_NEAR(centre.y, 568, 1e-4);
    Vec2 corner = layer->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(corner.x, 160, 1e-4);
    EXPECT_NEAR(corner.y, 284, 1e-4);
    // Inverse scale on the child cancels.
    child->setScale(2.0f);
    // With no rotation, a and d are the plain x and y scales of the whole chain: 0.5 * 2 = 1.
    Affine m = child->getNodeToWorldTransform();
    EXPECT_NEAR(m.a, 1.0, 1e-9);
    EXPECT_NEAR(m.d, 1.0, 1e-9);
}

// The zero scale is on the parent, so the button's own transform is fine and only the combined one
// cannot be inverted. The plain conversion then yields NaN, and a hit test on it fails because
// comparisons with NaN are false. The try variant reports the same case through its return value.
TEST(NodeTest, WorldToNodeThroughAZeroScaleGivesNaN) {
    TestEngine engine;
    Node* popup = Node::create();
    popup->setScale(0);
    Node* button = Node::create();
    button->setContentSize(Size(100, 100));
    popup->addChild(button);
    Vec2 p = button->convertToNodeSpace(Vec2(0, 0));
    EXPECT_TRUE(std::isnan(p.x) || std::isnan(p.y));
    EXPECT_FALSE(Rect(0, 0, 100, 100).containsPoint(p));
    Vec2 out;
    EXPECT_FALSE(button->tryConvertToNodeSpace(Vec2(0, 0), out));
    // Restoring the scale must make conversion work at once, so an inverse from the zero-scale
    // state must not be kept.
    popup->setScale(1);
    EXPECT_TRUE(button->tryConvertToNodeSpace(Vec2(5, 5), out));
    EXPECT_EQ(out, Vec2(5, 5));
}

TEST(NodeTest, WorldAndNodeConversionsRoundTrip) {
    TestEngine engine;
    Node* a = Node::create();
    a->setPosition(100, 200);
    a->setRotation(30);
    // Unequal scales above a rotated child combine into a skew, and the negative one mirrors as
    // well. The round trip thus needs a general matrix inverse; undoing scale and rotation
    // separately would not bring the points back.
    a->setScale(1.5f, -0.75f);
    a->setContentSize(Size(40, 60));
    a->setAnchorPoint(Vec2(0.25f, 0.5f));
    Node* b = Node::create();
    b->setPosition(7, 9);
    b->setRotation(-75);
    a->addChild(b);
    const Vec2 points[] = {{0, 0}, {10, -3}, {123.5f, 77}};
    for (Vec2 p : points) {
        Vec2 back = b->convertToNodeSpace(b->convertToWorldSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

TEST(NodeTest, OpacityClampsAndCascadesOnlyWhenEnabled) {
    TestEngine engine;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    struct Case {
        int set;
        int read;
    } cases[] = {{300, 255}, {-5, 0}, {128, 128}, {256, 255}, {0, 0}};
    // Values outside 0 to 255 are clamped and do not wrap: 256 reads back as 255, not 0.
    for (const auto& c : cases) {
        child->setOpacity(c.set);
        EXPECT_EQ(child->getOpacity(), c.read) << c.set;
    }
    child->setOpacity(200);
    parent->setOpacity(100);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    // Integer arithmetic drops the fraction: 200 * 100 / 255 = 20000 / 255 gives 78. Only the
    // displayed value changes, and the child's own opacity stays 200.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 100 / 255);
    EXPECT_EQ(child->getOpacity(), 200);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    parent->setCascadeColorEnabled(true);
    // A white child takes on the parent's colour unchanged, since 255 in a channel leaves the
    // other factor as it is.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST(NodeTest, ChildLookupAndZOrderArrival) {
    TestEngine engine;
    Node* p = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    // Both a and c carry tag 7. The lookup returns a, which was added first, although c has the
    // lower z and is drawn before it.
    p->addChild(a, 1, 7);
    p->addChild(b, 1, "bee");
    p->addChild(c, 0, 7);
    EXPECT_EQ(p->getChildByTag(7), a);  // first in child order
    EXPECT_EQ(p->getChildByName("bee"), b);
    EXPECT_EQ(p->getChildByTag(99), nullptr);
    std::vector<Node*> order = p->getChildrenInDrawOrder();
    EXPECT_EQ(order, (std::vector<Node*>{c, a, b}));
    a->setLocalZOrder(1);  // re-set z goes last among equals
    order = p->getChildrenInDrawOrder();
    EXPECT_EQ(order, (std::vector<Node*>{c, b, a}));
    Node* other = Node::create();
    other->addChild(a);  // already parented: refused
    EXPECT_EQ(a->getParent(), p);
}

TEST(NodeTest, NodeCreatedAndNeverAddedIsFreedAtFrameEnd) {
    TestEngine engine;
    // The destructor reports through a flag owned by the test, because the node pointer may not be
    // touched once the node is gone.
    struct Probe : Node {
        bool* flag;
        explicit Probe(bool* f) : flag(f) {}
        ~Probe() override { *flag = true; }
    };
    bool freedLoose = false, freedKept = false;
    Scene* scene = Scene::create();
    engine.runScene(scene);
    auto* loose = createNode<Probe>(&freedLoose);
    auto* kept = createNode<Probe>(&freedKept);
    // This must come before the first step: a node without a parent at the end of the frame is
    // freed, as happens to the loose one.
    scene->addChild(kept);
    (void)loose;
    engine.step(1);
    EXPECT_TRUE(freedLoose);
    EXPECT_FALSE(freedKept);
    kept->removeFromParent();
    EXPECT_FALSE(freedKept);  // freed after the phase, not inside the call
    engine.step(1);
    EXPECT_TRUE(freedKept);
}

TEST(NodeTest, LifecycleOrderOnAddAndRemove) {
    TestEngine engine;
    std::vector<std::string> calls;
    struct Recorder : Node {
        std::vector<std::string>* log;
        std::string id;
        Recorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
        void onEnter() override { Node::onEnter(); log->push_back(id + ":enter"); }
        void onEnterTransitionDidFinish() override { Node::onEnterTransitionDidFinish(); log->push_back(id + ":finish"); }
        void onExitTransitionDidStart() override { Node::onExitTransitionDidStart(); log->push_back(id + ":leave"); }
        void onExit() override { Node::onExit(); log->push_back(id + ":exit"); }
    };
    Scene* scene = Scene::create();
    engine.runScene(scene);
    // The scene is already running here, without a step after runScene, so adding the parent
    // triggers the enter calls immediately.
    auto* parent = createNode<Recorder>(&calls, "p");
    auto* child = createNode<Recorder>(&calls, "c");
    parent->addChild(child);
    EXPECT_TRUE(calls.empty());  // not running yet
    scene->addChild(parent);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:enter", "p:enter", "c:finish", "p:finish"}));
    EXPECT_TRUE(child->isRunning());
    calls.clear();
    parent->removeFromParent();
    // Each override records after its base call, so children report first.
    EXPECT_EQ(calls, (std::vector<std::string>{"c:leave", "p:leave", "c:exit", "p:exit"}));
    // Reading the removed child is still valid, because no frame has been stepped since the
    // removal and nodes are freed only after the phase.
    EXPECT_FALSE(child->isRunning());
}

}  // namespace
}  // namespace snug
