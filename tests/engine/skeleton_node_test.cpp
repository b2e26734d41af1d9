// The skeleton node in a running scene: its clock, its draw list, per-instance slots and the safe
// forms for missing data.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/files.h"
#include "engine/node.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/testing/test_engine.h"
#include "engine/texture.h"

namespace snug {
namespace {

const std::string kFixtures = std::string(SNUG_SOURCE_DIR) + "/tests/engine/fixtures/skeleton/";

class SkeletonNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = loadSkeleton(kFixtures + "tiny.json", kFixtures + "tiny.atlas");
        ASSERT_NE(data, nullptr);
        scene = Scene::create();
        engine.runScene(scene);
    }
    SkeletonNode* addPuppy(Vec2 position = {0, 0}) {
        SkeletonNode* node = SkeletonNode::createWithData(data);
        node->setPosition(position);
        scene->addChild(node);
        return node;
    }
    // The quads drawn (six vertices each), in draw order.
    std::vector<std::vector<DrawVertex>> quads() const {
        DrawList list = engine.drawList();
        std::vector<std::vector<DrawVertex>> out;
        const auto& v = list.vertices();
        for (size_t i = 0; i + 6 <= v.size(); i += 6) out.emplace_back(v.begin() + i, v.begin() + i + 6);
        return out;
    }

    testing::TestEngine engine;
    Scene* scene = nullptr;
    std::shared_ptr<const SkeletonData> data;
};

TEST_F(SkeletonNodeTest, IsAnEmptyBoxWhoseOriginIsTheRoot) {
    SkeletonNode* puppy = addPuppy({300, 100});
    EXPECT_EQ(puppy->getContentSize(), Size(0, 0));
    Node* tuft = Node::create();
    tuft->setPosition(-76.5f, 601.5f);
    puppy->addChild(tuft);
    puppy->setScale(-0.5f, 0.5f);  // mirrored, as the level-complete popup shows it
    Vec2 world = tuft->convertToWorldSpace({0, 0});
    EXPECT_NEAR(world.x, 300 + 38.25, 1e-3);
    EXPECT_NEAR(world.y, 100 + 300.75, 1e-3);
    Vec2 nose = puppy->getBonePosition("nose");  // skeleton space is the node's space
    EXPECT_NEAR(nose.x, 0, 1e-4);
    EXPECT_NEAR(nose.y, 70, 1e-4);
    EXPECT_TRUE(std::isnan(puppy->getBonePosition("paw").x));
}

TEST_F(SkeletonNodeTest, TheClockRunsInTheUpdatePhaseOnlyWhileTheNodeRuns) {
    SkeletonNode* puppy = addPuppy();
    puppy->setAnimation(0, "nod", true);
    engine.advance(0.25);
    EXPECT_NEAR(puppy->getPose().bones()[data->findBone("head")].rotation, 15, 1e-6);

    puppy->pause();
    engine.advance(1.0);
    EXPECT_NEAR(puppy->getPose().bones()[data->findBone("head")].rotation, 15, 1e-6);
    puppy->resume();

    puppy->setVisible(false);  // hidden nodes keep their time
    puppy->setTimeScale(2.0f);
    engine.step(6);  // 0.1 s at double speed: the clock reads 0.45 s
    EXPECT_NEAR(puppy->getPose().bones()[data->findBone("head")].rotation, 27, 1e-6);
    EXPECT_EQ(puppy->getSlotRegion("eyes"), "eyes_open");

    // Actions on the node leave the track alone.
    puppy->stopAllActions();
    EXPECT_EQ(puppy->getCurrent()->getName(), "nod");

    // Removed and added again, it plays on.
    puppy->retain();
    puppy->removeFromParent();
    scene->addChild(puppy);
    puppy->release();
    engine.step(3);  // 0.55 s
    EXPECT_NEAR(puppy->getPose().bones()[data->findBone("head")].rotation, 27, 1e-6);
    EXPECT_EQ(puppy->getSlotRegion("eyes"), "eyes_shut");
}

TEST_F(SkeletonNodeTest, ACoveredSceneStandsStillAndPlaysOnFromTheFrameItReturns) {
    SkeletonNode* puppy = addPuppy();
    puppy->setAnimation(0, "nod", true);
    engine.step(15);
    EXPECT_NEAR(puppy->getPose().bones()[data->findBone("head")].rotation, 15, 1e-6);  // 0.25 s

    engine.director()->pushScene(Scene::create());
    engine.step(20);
    EXPECT_NEAR(puppy->getPose().bones()[data->findBone("head")].rotation, 15, 1e-6);

    engine.director()->popScene();
    engine.step(6);  // the pop lands in the first of these frames, which already counts
    EXPECT_NEAR(puppy->getPose().bones()[data->findBone("head")].rotation, 21, 1e-6);  // 0.35 s

    puppy->unscheduleAllCallbacks();  // cancels the clock with everything else...
    puppy->retain();
    puppy->removeFromParent();
    scene->addChild(puppy);  // ...until the node enters again
    puppy->release();
    engine.step(6);
    EXPECT_NEAR(puppy->getPose().bones()[data->findBone("head")].rotation, 27, 1e-6);  // 0.45 s
}

TEST_F(SkeletonNodeTest, DrawsVisibleSlotsInSlotOrderAsQuadsPlacedByTheNodeAndBones) {
    SkeletonNode* puppy = addPuppy({320, 200});
    puppy->setScale(-2.0f, 2.0f);
    auto drawn = quads();
    ASSERT_EQ(drawn.size(), 4u);  // body, head, eyes, Cap_1; "shadow" shows no region
    // One page: every slot lands in one batch on the page texture found beside the atlas.
    DrawList list = engine.drawList();
    ASSERT_EQ(list.batchCount(), 1u);
    ASSERT_NE(list.commands()[0].texture, nullptr);
    EXPECT_EQ(list.commands()[0].texture->path(), kFixtures + "tiny.png");

    // The body slot: 64x32 centred on its bone at (0, 10), drawn mirrored at double size.
    const auto& body = drawn[0];
    struct Corner {
        float x, y, u, v;
    };
    // Triangles bl, br, tr and bl, tr, tl of the quad (bl, br, tr, tl).
    const Corner expected[4] = {{320 + 64, 200 + 2 * -6, 0, 0.5f}, {320 - 64, 200 + 2 * -6, 0.5f, 0.5f},
                                {320 - 64, 200 + 2 * 26, 0.5f, 0}, {320 + 64, 200 + 2 * 26, 0, 0}};
    auto has = [&](const Corner& c) {
        for (const DrawVertex& v : body)
            if (std::abs(v.x - c.x) < 1e-3 && std::abs(v.y - c.y) < 1e-3 && std::abs(v.u - c.u) < 1e-6 &&
                std::abs(v.v - c.v) < 1e-6)
                return true;
        return false;
    };
    for (const Corner& c : expected) EXPECT_TRUE(has(c)) << c.x << "," << c.y;

    // The head at its pixel size, 32x32 around the head bone at (0, 50), so 64x64 on screen.
    float minY = 1e9f, maxY = -1e9f;
    for (const DrawVertex& v : drawn[1]) {
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_NEAR(minY, 200 + 2 * 34, 1e-3);
    EXPECT_NEAR(maxY, 200 + 2 * 66, 1e-3);
}

TEST_F(SkeletonNodeTest, SlotColoursArePerInstanceClampedAndMultipliedByTheNode) {
    SkeletonNode* a = addPuppy();
    SkeletonNode* b = addPuppy();
    EXPECT_EQ(a->findSlot("Sticker"), nullptr);
    SkeletonSlot* cap = a->findSlot("Cap_1");
    ASSERT_NE(cap, nullptr);
    EXPECT_NE(cap, b->findSlot("Cap_1"));

    struct Row {
        float in, stored;
    };
    const Row rows[] = {{0.4f, 0.4f}, {-0.1f, 0.0f}, {1.3f, 1.0f}, {NAN, 0.0f}, {1.0f, 1.0f}};
    for (const Row& row : rows) {
        cap->setAlpha(row.in);
        EXPECT_FLOAT_EQ(cap->getAlpha(), row.stored) << row.in;
        cap->setColor(row.in, 0.5f, row.in, 2.0f);
        EXPECT_EQ(cap->getColor(), (SlotColor{row.stored, 0.5f, row.stored, 1.0f})) << row.in;
    }

    cap->setAlpha(0);  // hidden on a only; b shares the data but keeps its own colours
    EXPECT_FLOAT_EQ(b->findSlot("Cap_1")->getAlpha(), 1.0f);
    EXPECT_EQ(quads().size(), 4u + 3u);

    // Node colour and opacity multiply into the slot colour: the head is (1, 0.5, 0.25, 1).
    b->removeFromParent();
    a->setOpacity(128);
    a->setColor(Color3B(255, 255, 0));
    auto drawn = quads();
    ASSERT_EQ(drawn.size(), 3u);
    const Color4B head = drawn[1][0].color;
    EXPECT_EQ(head, Color4B(255, 128, 0, 128));
}

TEST_F(SkeletonNodeTest, RegionKeysSwitchWhatASlotDraws) {
    SkeletonNode* puppy = addPuppy();
    puppy->setAnimation(0, "nod", false);
    auto eyesV = [&] { return quads()[2][0].v; };
    float open = eyesV();
    engine.advance(0.5);
    EXPECT_EQ(puppy->getSlotRegion("eyes"), "eyes_shut");
    EXPECT_NE(eyesV(), open);  // the shut eyes sit on the row below
    engine.advance(0.25);
    EXPECT_EQ(puppy->getSlotRegion("eyes"), "eyes_open");
    EXPECT_FLOAT_EQ(eyesV(), open);
}

TEST_F(SkeletonNodeTest, MissingDataGiveNoNodeAndTheEmptyStandInDrawsNothing) {
    EXPECT_EQ(SkeletonNode::createWithData(nullptr), nullptr);
    EXPECT_EQ(SkeletonNode::createWithFile(kFixtures + "tiny.json", kFixtures + "none.atlas"), nullptr);
    EXPECT_EQ(SkeletonNode::createWithFile(kFixtures + "none.json", kFixtures + "tiny.atlas"), nullptr);
    EXPECT_GE(engine.trace().count("missing"), 2u);

    SkeletonNode* empty = SkeletonNode::createEmpty();
    ASSERT_NE(empty, nullptr);
    scene->addChild(empty);
    EXPECT_EQ(empty->setAnimation(0, "Idle", true), nullptr);
    EXPECT_EQ(empty->addAnimation(0, "Idle", true), nullptr);
    EXPECT_EQ(empty->findSlot("Cap_1"), nullptr);
    EXPECT_TRUE(empty->getSlots().empty());
    engine.advance(0.5);
    EXPECT_EQ(engine.drawList().vertices().size(), 0u);
}

TEST_F(SkeletonNodeTest, ANodeBuiltFromItsOwnFilesHoldsItsData) {
    SkeletonNode* own = SkeletonNode::createWithFile(kFixtures + "tiny.json", kFixtures + "tiny.atlas");
    ASSERT_NE(own, nullptr);
    scene->addChild(own);
    EXPECT_EQ(own->getSharedData().get(), data.get());  // the files were read once, by SetUp
    EXPECT_NE(own->setAnimation(0, "jump", false), nullptr);
    EXPECT_EQ(quads().size(), 4u);

    // Shared data are kept, never changed, by the nodes built on them.
    SkeletonNode* shared = addPuppy();
    EXPECT_EQ(&shared->getSkeletonData(), data.get());
}

TEST_F(SkeletonNodeTest, FilesLoadedAgainAreParsedOnceAndPoseAsAFreshParse) {
    // A copy spoiled after its first load: a second load that read the files again would fail.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("snug_skeleton_cache_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"tiny.json", "tiny.atlas", "tiny.png"})
        std::filesystem::copy_file(kFixtures + name, dir / name, std::filesystem::copy_options::overwrite_existing);
    const std::string json = (dir / "tiny.json").string(), atlas = (dir / "tiny.atlas").string();
    auto first = loadSkeleton(json, atlas);
    ASSERT_NE(first, nullptr);
    auto otherScale = loadSkeleton(json, atlas, 2.0);
    ASSERT_NE(otherScale, nullptr);
    EXPECT_NE(otherScale.get(), first.get());
    for (const char* name : {"tiny.json", "tiny.atlas"}) std::ofstream(dir / name, std::ios::trunc) << "spoilt";
    EXPECT_EQ(loadSkeleton(json, atlas).get(), first.get());
    EXPECT_EQ(loadSkeleton(json, atlas, 2.0).get(), otherScale.get());
    std::filesystem::remove_all(dir);

    // The shared data pose exactly as data parsed afresh from the same files.
    auto fresh = SkeletonReader(SkeletonAtlas::load(kFixtures + "tiny.atlas")).read(kFixtures + "tiny.json");
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh.get(), data.get());
    SkeletonNode* cached = SkeletonNode::createWithFile(kFixtures + "tiny.json", kFixtures + "tiny.atlas");
    SkeletonNode* parsed = SkeletonNode::createWithData(fresh);
    for (SkeletonNode* node : {cached, parsed}) {
        ASSERT_NE(node->setAnimation(0, "jump", true), nullptr);
        scene->addChild(node);
    }
    engine.step(7);
    auto drawn = quads();
    ASSERT_FALSE(drawn.empty());
    ASSERT_EQ(drawn.size() % 2, 0u);
    const size_t half = drawn.size() / 2;
    for (size_t q = 0; q < half; ++q) {
        for (size_t v = 0; v < 6; ++v) {
            EXPECT_EQ(drawn[q][v].x, drawn[half + q][v].x) << q << "," << v;
            EXPECT_EQ(drawn[q][v].y, drawn[half + q][v].y) << q << "," << v;
            EXPECT_EQ(drawn[q][v].u, drawn[half + q][v].u) << q << "," << v;
            EXPECT_EQ(drawn[q][v].v, drawn[half + q][v].v) << q << "," << v;
        }
    }
}

TEST_F(SkeletonNodeTest, AMissingPageImageIsReportedOnceAndItsSlotsDrawNothing) {
    auto atlas = SkeletonAtlas::parse("page gone.png\nregion body 0 0 64 32\n", "", "gone.atlas");
    auto gone = SkeletonReader(atlas).parse(
        R"({"format": "snug-skeleton 1", "bones": [{"name": "root"}],
            "slots": [{"name": "a", "bone": "root", "region": "body"}, {"name": "b", "bone": "root", "region": "body"}]})",
        1.0, "gone.json");
    ASSERT_NE(gone, nullptr);
    scene->addChild(SkeletonNode::createWithData(gone));
    engine.step(3);
    EXPECT_EQ(quads().size(), 0u);
    auto missing = engine.traceOf("missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].text("name"), "gone.png");
}

TEST_F(SkeletonNodeTest, AbsurdButFiniteLengthsSaturateInsteadOfOverflowingFloats) {
    auto atlas = SkeletonAtlas::parse("page tiny.png\nregion body 0 0 64 32\n", kFixtures, "huge.atlas");
    auto huge = SkeletonReader(atlas).parse(
        R"({"format": "snug-skeleton 1", "bones": [{"name": "root", "x": 1e300, "scale_x": 1e300}],
            "slots": [{"name": "a", "bone": "root", "region": "body"}]})",
        1.0, "huge.json");
    ASSERT_NE(huge, nullptr);
    SkeletonNode* node = SkeletonNode::createWithData(huge);
    scene->addChild(node);
    EXPECT_EQ(node->getBonePosition("root").x, std::numeric_limits<float>::infinity());
    auto drawn = quads();
    ASSERT_EQ(drawn.size(), 1u);
    for (const DrawVertex& v : drawn[0]) EXPECT_TRUE(std::isinf(v.x)) << v.x;
}

}  // namespace
}  // namespace snug
