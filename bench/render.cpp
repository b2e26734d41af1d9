// Draw cost of one full 640x1136 frame, offscreen through the GL ES 2 backend: a full-screen
// background, 300 sprites, 40 labels and a batch of 4,000 tinted dabs (the colouring book's
// worst case). The frame budget is 16.7 ms.
//   BM_WalkAndSubmit: CPU time to walk the scene graph into a draw list and queue it in SDL's
//                     renderer (aim: under 10 % of the budget).
//   BM_WholeFrame:    the same plus the GL driver's work until the frame is finished (aim: 25 %).
//                     With Mesa's software rasteriser this includes the driver's vertex work on
//                     this thread and the rasterisation on its worker threads.
//   BM_WalkOnly:      the scene-graph walk alone, for reference.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/backend/backend.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/spritebatch.h"
#include "engine/testing/temp_dir.h"
#include "engine/testing/test_engine.h"
#include "engine/texture.h"
#include "engine/trace.h"

namespace {

using namespace snug;

std::vector<uint8_t> gradient(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            p[0] = uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = 128;
            p[3] = uint8_t(x + y < (w + h) / 8 ? 0 : 255);  // some transparency, as real art has
        }
    return px;
}

// The scene and everything it needs, built once per benchmark.
struct Fixture {
    testing::TestEngine engine;
    testing::TempDir assets;
    Backend backend;
    Scene* scene = nullptr;

    Fixture() {
        setLogSink([](std::string_view) {});
        Trace::instance().setKeepInMemory(false);
        setAssetRoot(assets.path());
        writeImage("bg.png", 640, 1136);
        for (int i = 0; i < 6; ++i) writeImage("item_" + std::to_string(i) + ".png", 96, 96);
        writeImage("dab.png", 24, 24);
        BackendOptions options;
        options.offscreen = true;
        backend.open(options);
        engine.director()->setRenderer(&backend);

        scene = Scene::create();
        auto* bg = Sprite::create("bg.png");
        bg->setPosition(320, 568);
        scene->addChild(bg);
        for (int i = 0; i < 300; ++i) {
            auto* s = Sprite::create("item_" + std::to_string(i % 6) + ".png");
            s->setPosition(float((i * 37) % 640), float((i * 53) % 1136));
            s->setRotation(float(i % 360));
            s->setScale(0.5f + float(i % 5) * 0.1f);
            scene->addChild(s, i % 3);
        }
        auto* batch = SpriteBatchNode::create("dab.png", 100);
        for (int i = 0; i < 4000; ++i) {
            auto* dab = Sprite::createWithTexture(batch->getTexture());
            dab->setPosition(float((i * 7) % 640), float((i * 11) % 1136));
            dab->setColor(Color3B(uint8_t(i), uint8_t(i * 3), uint8_t(i * 7)));
            dab->setOpacity(200);
            batch->addChild(dab);
        }
        scene->addChild(batch, 5);
        for (int i = 0; i < 40; ++i) {
            auto* l = Label::createWithTTF("Label " + std::to_string(i), "DejaVuSans.ttf", 30);
            l->setPosition(float(80 + (i % 4) * 160), float(60 + (i / 4) * 100));
            l->setColor(Color3B(255, uint8_t(i * 6), 0));
            scene->addChild(l, 10);
        }
        engine.runScene(scene);
        engine.step(2);  // every texture uploaded, every label rasterised
    }
    ~Fixture() {
        engine.director()->setRenderer(nullptr);
        backend.close();
    }
    void writeImage(const std::string& name, int w, int h) {
        auto px = gradient(w, h);
        auto png = encodePng(w, h, px.data());
        assets.write(name, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    }
};

void BM_WalkOnly(benchmark::State& state) {
    Fixture f;
    DrawList list;
    for (auto _ : state) {
        list.clear();
        f.engine.director()->buildDrawList(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["triangles"] = double(list.triangleCount());
    state.counters["batches"] = double(list.batchCount());
}
BENCHMARK(BM_WalkOnly)->Unit(benchmark::kMillisecond);

void BM_WalkAndSubmit(benchmark::State& state) {
    Fixture f;
    DrawList list;
    for (auto _ : state) {
        list.clear();
        f.engine.director()->buildDrawList(list);
        f.backend.submit(list);
        state.PauseTiming();
        f.backend.finish();  // the driver's work is not part of this figure
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WalkAndSubmit)->Unit(benchmark::kMillisecond);

void BM_WholeFrame(benchmark::State& state) {
    Fixture f;
    DrawList list;
    for (auto _ : state) {
        list.clear();
        f.engine.director()->buildDrawList(list);
        f.backend.submit(list);
        f.backend.finish();
    }
    state.counters["software"] = f.backend.isSoftware() ? 1 : 0;
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
