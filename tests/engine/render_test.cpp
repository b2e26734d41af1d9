/*
 * Builds small node trees, asks the engine for the draw list they produce, and checks paint order,
 * colours, world coordinates and scissors. Quads carry an id in their colour, so the order in
 * which nodes were painted can be read back from the vertices alone. Tree tests start from a scene
 * that is already running and call drawList() again after a change. The batching test fills a list
 * by hand, and the renderer test steps real frames.
 */
#include "engine/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/testing/test_engine.h"

namespace snug {
namespace {

using testing::TestEngine;

// Draws one unit quad tagged with its id in the red channel.
struct Marker : Node {
    uint8_t id;
    explicit Marker(uint8_t i) : id(i) { setContentSize(Size(10, 10)); }
    void draw(DrawList& list, const Affine& world, const DrawState& state) override {
        // Red is reserved for the id, so a red tint never shows in these tests; green, blue and
        // alpha carry what the tree passed down.
        list.addSolidRect(Rect(0, 0, 10, 10), world, Color4B(id, state.color.g, state.color.b, state.opacity));
    }
};

// Relies on markers being the only thing drawn: a quad is two triangles, six vertices, and the
// first of each six gives the id. Twelve vertices yield two ids, and an empty list yields none.
std::vector<int> drawnIds(const DrawList& list) {
    std::vector<int> ids;
    const auto& v = list.vertices();
    for (size_t i = 0; i + 5 < v.size(); i += 6) ids.push_back(v[i].color.r);
    return ids;
}

struct Fixture {
    TestEngine engine;
    Scene* scene = Scene::create();
    Fixture() { engine.runScene(scene); }
    Marker* add(Node* parent, uint8_t id, int z) {
        auto* m = createNode<Marker>(id);
        parent->addChild(m, z);
        return m;
    }
};

TEST(DrawListTest, ChildrenBelowZeroThenSelfThenTheRestInArrivalOrder) {
    Fixture f;
    Marker* root = f.add(f.scene, 1, 0);
    f.add(root, 2, -1);
    f.add(root, 3, 0);
    f.add(root, 4, -5);
    Marker* late = f.add(root, 5, 0);
    Marker* mid = f.add(root, 6, 2);
    f.add(mid, 7, -1);  // below its parent, still above everything before the parent
    // By z, 4 (-5) and 2 (-1) come before the root 1, then 3 and 5 share z 0, and 6 comes last
    // with its own child 7 in front of it.
    EXPECT_EQ(drawnIds(f.engine.drawList()), (std::vector<int>{4, 2, 1, 3, 5, 7, 6}));
    late->setLocalZOrder(0);  // a re-set z goes last among equals: no change here
    // Index 1 counts in the order of adding; in drawing order that slot would belong to id 2.
    root->getChildren()[1]->setLocalZOrder(0);  // id 3 re-set: now after 5
    EXPECT_EQ(drawnIds(f.engine.drawList()), (std::vector<int>{4, 2, 1, 5, 3, 7, 6}));
}

TEST(DrawListTest, HiddenSubtreesAreSkippedAndCascadeTintsChildren) {
    Fixture f;
    Marker* root = f.add(f.scene, 1, 0);
    Marker* hidden = f.add(root, 2, 0);
    f.add(hidden, 3, 0);
    Marker* child = f.add(root, 4, 0);
    hidden->setVisible(false);
    root->setOpacity(128);
    root->setColor(Color3B(0, 100, 0));
    child->setOpacity(200);
    DrawList plain = f.engine.drawList();
    EXPECT_EQ(drawnIds(plain), (std::vector<int>{1, 4}));
    // Vertex 6 starts the second quad, id 4. Without cascading, the root's 128 and its tint leave
    // the child untouched.
    EXPECT_EQ(plain.vertices()[6].color.a, 200);
    EXPECT_EQ(plain.vertices()[6].color.g, 255);
    root->setCascadeOpacityEnabled(true);
    root->setCascadeColorEnabled(true);
    DrawList cascaded = f.engine.drawList();
    EXPECT_EQ(cascaded.vertices()[0].color.a, 128);
    // 200 * 128 / 255 is 100 in integer arithmetic.
    EXPECT_EQ(cascaded.vertices()[6].color.a, 200 * 128 / 255);
    EXPECT_EQ(cascaded.vertices()[6].color.g, 100);
    EXPECT_EQ(child->getOpacity(), 200);  // a drawing effect only
}

TEST(DrawListTest, GeometryIsInWorldUnits) {
    Fixture f;
    Node* holder = Node::create();
    holder->setPosition(100, 200);
    holder->setScale(2);
    f.scene->addChild(holder);
    Marker* m = f.add(holder, 1, 0);
    m->setPosition(5, 5);
    DrawList list = f.engine.drawList();
    ASSERT_EQ(list.vertices().size(), 6u);
    // 100 + 2 * 5 = 110 and 200 + 2 * 5 = 210; vertex 2 is the opposite corner, 2 * 10 = 20
    // further on both axes.
    EXPECT_FLOAT_EQ(list.vertices()[0].x, 110);
    EXPECT_FLOAT_EQ(list.vertices()[0].y, 210);
    EXPECT_FLOAT_EQ(list.vertices()[2].x, 130);
    EXPECT_FLOAT_EQ(list.vertices()[2].y, 230);
}

TEST(DrawListTest, ClippingContainersPushAndPopAnIntersectedScissor) {
    struct Clip : Node {
        bool isClippingToBounds() const override { return true; }
    };
    Fixture f;
    auto* outer = createNode<Clip>();
    outer->setContentSize(Size(100, 100));
    f.scene->addChild(outer);
    auto* inner = createNode<Clip>();
    inner->setContentSize(Size(100, 100));
    inner->setPosition(50, 50);
    outer->addChild(inner);
    f.add(inner, 1, 0);
    f.add(f.scene, 2, 1);
    DrawList list = f.engine.drawList();
    std::vector<DrawCommandKind> kinds;
    for (const auto& c : list.commands()) kinds.push_back(c.kind);
    EXPECT_EQ(kinds, (std::vector<DrawCommandKind>{DrawCommandKind::PushScissor, DrawCommandKind::PushScissor,
                                                   DrawCommandKind::Triangles, DrawCommandKind::PopScissor,
                                                   DrawCommandKind::PopScissor, DrawCommandKind::Triangles}));
    // The inner box spans 50 to 150 in world units and the outer one ends at 100, which leaves 50
    // by 50.
    EXPECT_EQ(list.commands()[1].scissor, Rect(50, 50, 50, 50));
    EXPECT_TRUE(list.commands()[2].hasScissor);
    EXPECT_FALSE(list.commands()[5].hasScissor);
    // The hit helper agrees with the scissor.
    Node* probe = inner->getChildren()[0];
    EXPECT_TRUE(probe->isInsideClippingAncestors(Vec2(60, 60)));
    // x = 120 is inside the inner box but beyond the outer one, so checking the nearest clipper
    // alone would not be enough.
    EXPECT_FALSE(probe->isInsideClippingAncestors(Vec2(120, 60)));
}

TEST(DrawListTest, BatchesMergeOnlyWhenTextureBlendAndScissorMatch) {
    DrawList list;
    DrawVertex tri[3];
    list.addTriangles(nullptr, BlendFunc::NORMAL, tri, 3);
    list.addTriangles(nullptr, BlendFunc::NORMAL, tri, 3);
    list.addTriangles(nullptr, BlendFunc::ADDITIVE, tri, 3);
    list.addTriangles(nullptr, BlendFunc::REPLACE, tri, 4);  // not a multiple of 3: trimmed
    list.pushScissor(Rect(0, 0, 5, 5));
    list.addTriangles(nullptr, BlendFunc::REPLACE, tri, 3);
    list.popScissor();
    list.popScissor();  // unbalanced pop: logged and ignored
    // The two NORMAL calls share a batch; ADDITIVE, REPLACE and REPLACE under a scissor make three
    // more. Scissor commands are not counted as batches.
    EXPECT_EQ(list.batchCount(), 4u);
    EXPECT_EQ(list.triangleCount(), 5u);
    EXPECT_EQ(list.commands()[0].count, 6u);
}

TEST(DrawListTest, RendererGetsTheListInTheDrawPhaseOnly) {
    struct Counting : Renderer {
        int frames = 0;
        size_t lastTriangles = 0;
        void render(const DrawList& list) override {
            ++frames;
            lastTriangles = list.triangleCount();
        }
        int frameWidth() const override { return 640; }
        int frameHeight() const override { return 1136; }
    } renderer;
    // Declared after the renderer, so the engine is destroyed while the renderer still exists.
    Fixture f;
    f.add(f.scene, 1, 0);
    f.engine.step(2);
    EXPECT_EQ(renderer.frames, 0);
    f.engine.director()->setRenderer(&renderer);
    f.engine.step(2);
    EXPECT_EQ(renderer.frames, 2);
    EXPECT_EQ(renderer.lastTriangles, 2u);
    f.engine.director()->setRenderer(nullptr);
}

}  // namespace
}  // namespace snug
