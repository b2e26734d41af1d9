// Skeleton runtime costs on four puppy-sized skeletons (40 bones, 150 slots, 12 animations each,
// made here): loading all four from files, posing them for one frame, and posing plus drawing them
// into a draw list. Aims: loading under 50 ms for the four; posing under 1 % of a 60 fps frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/testing/test_engine.h"

namespace {

using namespace snug;

constexpr int kBones = 40;
constexpr int kSlots = 150;
constexpr int kAnimations = 12;
constexpr int kPuppies = 4;

// A deterministic value stream so every run writes the same files.
struct Lcg {
    uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    }
};

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG signature and header chunk: enough for everything that reads only the page size.
std::string pngHeader(uint32_t width, uint32_t height) {
    auto be = [](std::string& s, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    std::string chunk = "IHDR";
    be(chunk, width);
    be(chunk, height);
    chunk += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    be(png, 13);
    png += chunk;
    be(png, crc32(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size()));
    return png;
}

// "B7", "S12": built without operator+ on temporaries, which GCC 12 misreports.
std::string name(const char* prefix, int n) {
    std::string out(prefix);
    out.append(std::to_string(n));
    return out;
}

// One puppy: a tree of bones fanning out from the root, slots spread over them, animations keying
// every bone's rotation and a third of them in x, y and scale, plus a region switch each.
void writePuppy(const std::string& dir, int puppy) {
    Lcg rng{static_cast<uint32_t>(puppy * 7919 + 1)};
    const std::string stem = dir + "/" + name("Puppy_", puppy);

    std::ostringstream atlas;
    atlas << "# generated for the benchmark\npage " << name("Puppy_", puppy) << ".png\n";
    for (int s = 0; s < kSlots; ++s) atlas << "region R" << s << " " << (s % 16) * 64 << " " << (s / 16) * 64 << " 60 60\n";
    std::ofstream(stem + ".atlas") << atlas.str();
    std::ofstream(stem + ".png", std::ios::binary) << pngHeader(1024, 1024);

    auto boneName = [](int b) { return b == 0 ? std::string("root") : name("B", b); };
    std::ostringstream json;
    json.setf(std::ios::fixed);
    json.precision(3);
    json << "{\"format\": \"snug-skeleton 1\",\n\"bones\": [\n  {\"name\": \"root\"}";
    for (int b = 1; b < kBones; ++b) {
        int parent = b < 5 ? 0 : (b - 1) / 2;
        json << ",\n  {\"name\": \"" << boneName(b) << "\", \"parent\": \"" << boneName(parent) << "\", \"x\": "
             << rng.next() * 80 - 40 << ", \"y\": " << rng.next() * 120 << ", \"rotation\": " << rng.next() * 40 - 20
             << "}";
    }
    json << "],\n\"slots\": [";
    for (int s = 0; s < kSlots; ++s) {
        json << (s ? "," : "") << "\n  {\"name\": \"S" << s << "\", \"bone\": \"" << boneName(s % kBones)
             << "\", \"region\": \"R" << s << "\", \"x\": " << rng.next() * 20 << ", \"y\": " << rng.next() * 20
             << ", \"width\": 60, \"height\": 60, \"colour\": [1, 1, 1, 1]}";
    }
    json << "],\n\"animations\": {";
    for (int a = 0; a < kAnimations; ++a) {
        double duration = 1.0 + a * 0.1;
        json << (a ? "," : "") << "\n  \"Anim_" << a << "\": {\"duration\": " << duration << ", \"bones\": {";
        for (int b = 1; b < kBones; ++b) {
            json << (b > 1 ? "," : "") << "\n    \"" << boneName(b) << "\": {\"rotation\": [";
            for (int k = 0; k <= 4; ++k) json << (k ? ", " : "") << "[" << duration * k / 4 << ", " << rng.next() * 30 - 15 << "]";
            json << "]";
            if (b % 3 == 0) {
                json << ", \"x\": [[0, 0], [" << duration / 2 << ", " << rng.next() * 10 << "], [" << duration << ", 0]]";
                json << ", \"y\": [[0, 0], [" << duration / 2 << ", " << rng.next() * 10 << "], [" << duration << ", 0]]";
                json << ", \"scale_x\": [[0, 1], [" << duration / 2 << ", 1.1], [" << duration << ", 1]]";
            }
            json << "}";
        }
        json << "},\n    \"regions\": {\"S" << a << "\": [[0, \"R" << a << "\"], [" << duration / 2 << ", \"R" << a + 20
             << "\"]]}}";
    }
    json << "}}\n";
    std::ofstream(stem + ".json") << json.str();
}

struct Fixture {
    std::string dir;
    Fixture() {
        dir = (std::filesystem::temp_directory_path() / "snug_skeleton_bench").string();
        std::filesystem::create_directories(dir);
        for (int p = 1; p <= kPuppies; ++p) writePuppy(dir, p);
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string file(int puppy, const char* ext) const {
        return dir + "/" + name("Puppy_", puppy) + ext;
    }
};

const Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_LoadFourPuppies(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        for (int p = 1; p <= kPuppies; ++p) {
            auto data = loadSkeleton(f.file(p, ".json"), f.file(p, ".atlas"));
            if (!data) state.SkipWithError("a puppy did not load");
            benchmark::DoNotOptimize(data);
        }
    }
}
BENCHMARK(BM_LoadFourPuppies)->Unit(benchmark::kMillisecond);

// Four puppies on stage, each playing its own looping animation.
struct Stage {
    testing::TestEngine engine;
    std::vector<SkeletonNode*> puppies;
    explicit Stage(int visibleSlots) {
        Scene* scene = Scene::create();
        engine.runScene(scene);
        const Fixture& f = fixture();
        for (int p = 1; p <= kPuppies; ++p) {
            SkeletonNode* node = SkeletonNode::createWithFile(f.file(p, ".json"), f.file(p, ".atlas"));
            node->setPosition(80.0f + p * 120.0f, 200.0f);
            node->setScale(0.5f);
            node->setAnimation(0, name("Anim_", p), true);
            // The game hides most optional slots; hidden ones cost no geometry.
            for (int s = visibleSlots; s < kSlots; ++s) node->findSlot(name("S", s))->setAlpha(0);
            scene->addChild(node);
            puppies.push_back(node);
        }
    }
};

void BM_PoseFourPuppies(benchmark::State& state) {
    Stage stage(kSlots);
    for (auto _ : state) {
        for (SkeletonNode* puppy : stage.puppies) {
            puppy->advance(1.0f / 60.0f);
            benchmark::DoNotOptimize(&puppy->getPose());
        }
    }
}
BENCHMARK(BM_PoseFourPuppies)->Unit(benchmark::kMicrosecond);

void BM_PoseAndDrawFourPuppies(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)));
    DrawList list;
    for (auto _ : state) {
        list.clear();
        for (SkeletonNode* puppy : stage.puppies) {
            puppy->advance(1.0f / 60.0f);
            puppy->draw(list, puppy->getNodeToWorldTransform(), DrawState{});
        }
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
}
BENCHMARK(BM_PoseAndDrawFourPuppies)->Arg(33)->Arg(kSlots)->Unit(benchmark::kMicrosecond);

}  // namespace
