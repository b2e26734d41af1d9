// Sprites, frame animations and sprite batches without drawing: sizes, textures, missing images.
#include <filesystem>
#include <functional>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/sprite.h"
#include "engine/spritebatch.h"
#include "render_test_support.h"

namespace snug::testing {
namespace {

class SpriteTest : public DrawingTest {};

TEST_F(SpriteTest, MissingImageGivesAnEmptySpriteOrNullAndOneMissingEvent) {
    engine_.trace().reset();
    Sprite* empty = Sprite::create("nope.png");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isEmptySprite());
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_EQ(empty->getAnchorPoint(), Vec2(0.5f, 0.5f));
    auto missing = engine_.traceOf("missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].toJsonLine().find("nope.png"), std::string::npos);

    EXPECT_EQ(Sprite::createOrNull("nope.png"), nullptr);
    EXPECT_EQ(engine_.trace().count("missing"), 2u);
}

TEST_F(SpriteTest, DamagedImageCountsAsMissing) {
    assets_.write("broken.png", "\x89PNG\r\n\x1a\nnot really");
    engine_.trace().reset();
    EXPECT_TRUE(Sprite::create("broken.png")->isEmptySprite());
    EXPECT_EQ(engine_.trace().count("missing"), 1u);
}

TEST_F(SpriteTest, ImageSizeComesFromTheHeaderAndEmptySpritesBoxAtTheirPosition) {
    Sprite* s = Sprite::create(writeSolid("a.png", 30, 12));
    EXPECT_EQ(s->getContentSize(), Size(30, 12));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 30, 12));

    Sprite* e = Sprite::create();
    e->setPosition(40, 50);
    EXPECT_EQ(e->getBoundingBox(), Rect(40, 50, 0, 0));
}

TEST_F(SpriteTest, RetextureResetsSizeAndKeepsTheRest) {
    Sprite* s = Sprite::create(writeSolid("small.png", 10, 20));
    writeSolid("large.png", 64, 48);
    s->setAnchorPoint({0, 1});
    s->setScale(2);
    s->setRotation(30);
    s->setFlippedX(true);
    s->setOpacity(100);
    s->setColor(Color3B(1, 2, 3));
    s->setTextureRect(Rect(0, 0, 5, 5));

    EXPECT_TRUE(s->setTexture("large.png"));
    EXPECT_EQ(s->getContentSize(), Size(64, 48));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 64, 48));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(s->getScale(), 2);
    EXPECT_EQ(s->getRotation(), 30);
    EXPECT_TRUE(s->isFlippedX());
    EXPECT_EQ(s->getOpacity(), 100);
    EXPECT_EQ(s->getColor(), Color3B(1, 2, 3));

    Texture* before = s->getTexture();
    engine_.trace().reset();
    EXPECT_FALSE(s->setTexture("gone.png"));
    EXPECT_EQ(s->getTexture(), before);
    EXPECT_EQ(s->getContentSize(), Size(64, 48));
    EXPECT_EQ(engine_.trace().count("missing"), 1u);

    // An empty sprite takes an image the same way.
    Sprite* e = Sprite::create();
    EXPECT_TRUE(e->setTexture("small.png"));
    EXPECT_EQ(e->getContentSize(), Size(10, 20));
}

TEST_F(SpriteTest, CacheIsKeyedByFullPathAndRemoveRereadsTheFile) {
    auto& cache = TextureCache::instance();
    writeSolid("c.png", 8, 8);
    Texture* a = cache.load("c.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->path(), assets_.file("c.png"));
    EXPECT_EQ(cache.load(assets_.file("c.png")), a);  // the name and its full path share one entry
    EXPECT_EQ(cache.size(), 1u);

    Sprite* holder = Sprite::create("c.png");
    writeSolid("c.png", 16, 4);  // the file changes on disk
    EXPECT_EQ(cache.load("c.png")->width(), 8);  // still the cached entry
    cache.remove("c.png");
    Texture* b = cache.load("c.png");
    EXPECT_NE(b, a);
    EXPECT_EQ(b->width(), 16);
    EXPECT_EQ(holder->getTexture()->width(), 8);  // sprites keep the texture they hold
}

TEST_F(SpriteTest, ReplacedScenesLetGoOfImagesOnlyTheCacheStillHolds) {
    // Each case builds an old scene with a sprite of "old.png" and "both.png", a new scene with
    // "both.png" and "new.png", and changes scenes on the manual clock.
    struct Case {
        const char* name;
        float fade;         // 0: a plain replace
        bool push;          // push instead of replace: the old scene stays, covered
        bool keepOldSprite; // something outside the scene graph still holds the old sprite
        bool oldKept;       // "old.png" still cached once the change is done
    };
    const Case cases[] = {
        {"plain replace", 0, false, false, false},
        {"fade replace", 1, false, false, false},
        {"push keeps the covered scene's images", 0, true, false, true},
        {"a held sprite keeps its image", 1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetTextures();
        for (const char* n : {"old.png", "both.png", "new.png"}) writeSolid(n, 8, 8);
        auto& cache = TextureCache::instance();
        Scene* oldScene = Scene::create();
        Sprite* oldSprite = Sprite::create("old.png");
        RefPtr<Sprite> held(c.keepOldSprite ? oldSprite : nullptr);
        oldScene->addChild(oldSprite);
        oldScene->addChild(Sprite::create("both.png"));
        engine_.runScene(oldScene);

        Scene* newScene = Scene::create();
        newScene->addChild(Sprite::create("both.png"));
        newScene->addChild(Sprite::create("new.png"));
        if (c.push) engine_.director()->pushSceneWithFade(newScene, c.fade);
        else engine_.director()->replaceSceneWithFade(newScene, c.fade);
        engine_.step();
        if (c.fade > 0) {
            // Until the fade ends the old scene still draws: its images stay.
            EXPECT_NE(cache.find(assets_.file("old.png")), nullptr);
            engine_.advance(c.fade);
        }
        EXPECT_EQ(cache.find(assets_.file("old.png")) != nullptr, c.oldKept);
        EXPECT_NE(cache.find(assets_.file("both.png")), nullptr);
        EXPECT_NE(cache.find(assets_.file("new.png")), nullptr);
        // A released image loads again by name, from the file.
        Texture* again = cache.load("old.png");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->width(), 8);
        if (c.keepOldSprite) {
            EXPECT_EQ(again, oldSprite->getTexture());
        }
    }
}

TEST_F(SpriteTest, ACollapsedNodeAndItsChildrenDrawNothingUntilTheyOpen) {
    Scene* scene = Scene::create();
    engine_.runScene(scene);
    Sprite* popup = Sprite::create(writeSolid("popup.png", 40, 40));
    popup->addChild(Sprite::create(writeSolid("badge.png", 8, 8)));
    popup->setPosition(320, 568);
    scene->addChild(popup);
    const struct {
        float scaleX, scaleY;
        size_t triangles;
    } cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0.01f, 0.01f, 4}, {1, 1, 4}, {-1, 1, 4}};
    for (const auto& c : cases) {
        popup->setScaleX(c.scaleX);
        popup->setScaleY(c.scaleY);
        EXPECT_EQ(engine_.drawList().triangleCount(), c.triangles) << c.scaleX << " x " << c.scaleY;
    }
}

TEST_F(SpriteTest, NameLookupsFollowSearchPathAndMissingSetChanges) {
    auto& cache = TextureCache::instance();
    writeSolid("n.png", 8, 8);
    Texture* first = cache.load("n.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.load("n.png"), first);
    // A name marked missing stops resolving at once, although the cache still holds the image.
    addMissingFile("n.png");
    EXPECT_EQ(cache.load("n.png"), nullptr);
    setMissingFiles({});
    EXPECT_EQ(cache.load("n.png"), first);
    // A file written into the writable folder and found through a search path.
    addSearchPath(writable_.path());
    const std::vector<uint8_t> px = solidPixels(4, 2, {1, 2, 3, 255});
    EXPECT_EQ(cache.load("thumb.png"), nullptr);
    ASSERT_TRUE(writePngFile(writablePathFor("thumb.png"), 4, 2, px.data()));
    Texture* thumb = cache.load("thumb.png");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->width(), 4);
}

// A name resolved once (ahead, or by a load whose texture has gone since) is not looked up again
// until a relative name may resolve otherwise. Each case removes the files behind the engine's
// back, so a load that still finds one looked nothing up.
TEST_F(SpriteTest, ResolvedNamesAreNotLookedUpAgainUntilASearchedFolderChanges) {
    struct Case {
        const char* name;
        std::function<void(TempDir& assets)> change;
        bool lookedUpAgain;
    };
    const Case cases[] = {
        {"nothing changes", [](TempDir&) {}, false},
        {"the store is written in the writable folder",
         [](TempDir&) { ASSERT_TRUE(writeFileAtomic("store.kv", std::string_view("k=1"))); }, false},
        {"a file is written in the asset root",
         [](TempDir& assets) { ASSERT_TRUE(writeFileAtomic(assets.file("new.kv"), std::string_view("k=1"))); }, true},
        {"a name is marked missing", [](TempDir&) { addMissingFile("other.png"); }, true},
        {"a search path is added", [](TempDir& assets) { addSearchPath(assets.file("more")); }, true},
    };
    auto& cache = TextureCache::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetTextures();
        setAssetRoot(assets_.path());
        Trace::instance().reset();
        writeSolid("ahead.png", 8, 6);
        writeSolid("loaded.png", 4, 2);
        cache.resolveAhead({"ahead.png", "absent.png"});
        EXPECT_TRUE(cache.isResolved("ahead.png"));
        EXPECT_FALSE(cache.isResolved("absent.png"));  // left to its load, which reports it
        EXPECT_EQ(Trace::instance().count("missing"), 0u);
        ASSERT_NE(cache.load("loaded.png"), nullptr);
        engine_.step();  // the load's autorelease ends with the frame
        EXPECT_EQ(cache.releaseUnused(), 1u);  // the texture goes, what it resolved to stays

        std::filesystem::remove(assets_.file("ahead.png"));
        std::filesystem::remove(assets_.file("loaded.png"));
        c.change(assets_);
        for (const char* name : {"ahead.png", "loaded.png"}) {
            Texture* texture = cache.load(name);
            EXPECT_EQ(texture == nullptr, c.lookedUpAgain) << name;
            if (texture) {
                EXPECT_EQ(texture->path(), assets_.file(name)) << name;
            }
        }
        if (!c.lookedUpAgain) {
            EXPECT_EQ(cache.load("ahead.png")->width(), 8);
            EXPECT_EQ(cache.load("ahead.png")->height(), 6);
        }
    }
    // An image removed from the cache is read again, its size too.
    writeSolid("r.png", 8, 8);
    cache.resolveAhead({"r.png"});
    writeSolid("r.png", 16, 4);
    cache.remove("r.png");
    EXPECT_EQ(cache.load("r.png")->width(), 16);
    // An absolute name is looked up at every load: the writable folder changes without notice.
    writeSolid("abs.png", 8, 8);
    cache.resolveAhead({assets_.file("abs.png")});
    EXPECT_FALSE(cache.isResolved(assets_.file("abs.png")));
}

TEST_F(SpriteTest, FrameAnimationSkipsMissingNumbersAndEndsOnTheLastFrame) {
    writeSolid("run_1.png", 10, 10);
    writeSolid("run_2.png", 20, 20);
    writeSolid("run_4.png", 40, 40);  // run_3 is missing
    engine_.trace().reset();
    RefPtr<FrameAnimation> anim(FrameAnimation::createWithNumberedFiles("run_%d.png", 1, 4, 0.1f));
    EXPECT_EQ(anim->getFrameCount(), 3u);
    EXPECT_EQ(engine_.trace().count("missing"), 1u);

    Scene* scene = Scene::create();
    engine_.runScene(scene);
    Sprite* s = Sprite::create(writeSolid("idle.png", 5, 5));
    scene->addChild(s);
    s->runAction(Animate::create(anim.get()));
    std::vector<float> widths;
    for (int i = 0; i < 24; ++i) {
        engine_.step();
        if (widths.empty() || widths.back() != s->getContentSize().width) widths.push_back(s->getContentSize().width);
    }
    EXPECT_EQ(widths, (std::vector<float>{10, 20, 40}));
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(s->getContentSize(), Size(40, 40));
}

TEST_F(SpriteTest, BatchGrowsPastItsCapacityAndRefusesOtherTextures) {
    writeSolid("dab.png", 4, 4);
    writeSolid("other.png", 4, 4);
    SpriteBatchNode* batch = SpriteBatchNode::create("dab.png", 50);
    ASSERT_NE(batch->getTexture(), nullptr);
    for (int i = 0; i < 4000; ++i) {
        Sprite* dab = Sprite::createWithTexture(batch->getTexture());
        dab->setPosition(float(i % 640), float(i / 640));
        dab->setColor(Color3B(uint8_t(i), 0, 0));
        ASSERT_TRUE(batch->addChild(dab));
    }
    EXPECT_EQ(batch->getChildrenCount(), 4000u);
    EXPECT_GE(batch->getCapacity(), 4000u);
    EXPECT_FALSE(batch->addChild(Sprite::create("other.png")));
    EXPECT_EQ(batch->getChildrenCount(), 4000u);

    // All 4000 dabs share one texture, so they draw as one run of triangles.
    Scene* scene = Scene::create();
    scene->addChild(batch);
    engine_.runScene(scene);
    DrawList list = engine_.drawList();
    EXPECT_EQ(list.batchCount(), 1u);
    EXPECT_EQ(list.triangleCount(), 8000u);

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getChildrenCount(), 0u);
}

TEST_F(SpriteTest, BatchRefusesForeignChildrenAlsoThroughANodePointer) {
    writeSolid("dab.png", 4, 4);
    writeSolid("other.png", 4, 4);
    SpriteBatchNode* batch = SpriteBatchNode::create("dab.png", 1);
    Node* parent = batch;
    const BlendFunc additive = BlendFunc::ADDITIVE;
    batch->setBlendFunc(additive);

    struct Case {
        const char* what;
        Node* child;
        bool taken;
    };
    const Case cases[] = {
        {"a sprite of its texture", Sprite::createWithTexture(batch->getTexture()), true},
        {"a sprite of another texture", Sprite::create("other.png"), false},
        {"a plain node", Node::create(), false},
        {"an empty sprite", Sprite::create(), false},
        {"null", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parent->addChild(c.child, 0, 5), c.taken) << c.what;
        if (c.child) {
            EXPECT_EQ(c.child->getParent() == batch, c.taken) << c.what;
        }
    }
    ASSERT_EQ(batch->getChildrenCount(), 1u);
    auto* taken = static_cast<Sprite*>(batch->getChildByTag(5));
    EXPECT_EQ(taken->getBlendFunc(), additive) << "the batch hands its blend to every sprite it takes";
    EXPECT_EQ(cases[1].child->getTag(), -1) << "a refused child keeps its own tag";

    for (int i = 0; i < 3; ++i) parent->addChild(Sprite::createWithTexture(batch->getTexture()));
    EXPECT_GE(batch->getCapacity(), 4u);
}

}  // namespace
}  // namespace snug::testing
