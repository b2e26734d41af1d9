// The generator's list of image sizes: a listed image takes its size from the list while its file
// is as the list knew it, and from its header otherwise; a missing or damaged list is logged once
// and every size comes from the headers.
#include "engine/image_sizes.h"

#include <filesystem>

#include "engine/sprite.h"
#include "render_test_support.h"

namespace snug::testing {
namespace {

namespace fs = std::filesystem;

class ImageSizesTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        resetImageSizes();
    }

    // A list line for a file in the asset folder with the size given (its real byte count).
    std::string line(const std::string& rel, int w, int h) {
        return std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(fs::file_size(assets_.file(rel))) +
               " " + rel + "\n";
    }
    void writeList(const std::string& body) {
        ASSERT_TRUE(assets_.write(kImageSizesFile, std::string(kImageSizesHeader) + "\n" + body));
    }
    Size sizeOf(const std::string& name) {
        Texture* t = TextureCache::instance().load(name);
        return t ? t->getContentSize() : Size(-1, -1);
    }
};

// The list's sizes are made different from the headers' here, to show which one was read.
TEST_F(ImageSizesTest, ListedImagesTakeTheListsSizeWhileTheirFileIsAsItKnewIt) {
    writeSolid("Listed.png", 4, 6);
    writeSolid("Page (2).png", 5, 5);
    writeSolid("colorpage/Deep.png", 3, 3);
    writeSolid("Unlisted.png", 7, 2);
    writeSolid("Longer.png", 8, 8);
    writeSolid("Touched.png", 9, 9);
    std::string body = line("Listed.png", 40, 60) + line("Page (2).png", 50, 50) + line("colorpage/Deep.png", 30, 30) +
                       line("Touched.png", 90, 90);
    // An entry whose byte count is not the file's: the file was made again since.
    body += "80 80 1 Longer.png\n";
    writeList(body);
    // Changed after the list was written, with the same length.
    const auto listed = fs::last_write_time(assets_.file(kImageSizesFile));
    fs::last_write_time(assets_.file("Touched.png"), listed + std::chrono::seconds(2));
    addSearchPath("colorpage");
    engine_.trace().reset();

    EXPECT_EQ(sizeOf("Listed.png"), Size(40, 60));
    EXPECT_EQ(sizeOf(assets_.file("Listed.png")), Size(40, 60));  // the same entry by full path
    EXPECT_EQ(sizeOf("Page (2).png"), Size(50, 50));
    EXPECT_EQ(sizeOf("Deep.png"), Size(30, 30));  // found through a search path under the root
    EXPECT_EQ(sizeOf("Unlisted.png"), Size(7, 2));
    EXPECT_EQ(engine_.trace().count("log"), 0u);
    EXPECT_EQ(sizeOf("Longer.png"), Size(8, 8));
    EXPECT_EQ(sizeOf("Touched.png"), Size(9, 9));
    EXPECT_EQ(engine_.trace().count("log"), 1u);  // the first changed file is reported, once
    EXPECT_EQ(engine_.trace().count("missing"), 0u);

    // A name the file system does not hold is missing, whatever the list says.
    ASSERT_TRUE(assets_.write(kImageSizesFile, std::string(kImageSizesHeader) + "\n" + line("Listed.png", 40, 60) +
                                                   "10 10 100 Gone.png\n"));
    resetTextures();
    EXPECT_EQ(sizeOf("Gone.png"), Size(-1, -1));
    EXPECT_EQ(engine_.trace().count("missing"), 1u);
    addMissingFile("Listed.png");
    EXPECT_EQ(sizeOf("Listed.png"), Size(-1, -1));
}

TEST_F(ImageSizesTest, WithoutAListEverySizeComesFromTheHeaderAndOneLineSaysSo) {
    writeSolid("A.png", 4, 6);
    writeSolid("B.png", 2, 3);
    engine_.trace().reset();
    EXPECT_EQ(sizeOf("A.png"), Size(4, 6));
    EXPECT_EQ(sizeOf("B.png"), Size(2, 3));
    EXPECT_EQ(Sprite::create("B.png")->getContentSize(), Size(2, 3));
    EXPECT_EQ(engine_.trace().count("log"), 1u);
    EXPECT_EQ(engine_.trace().count("missing"), 0u);
}

TEST_F(ImageSizesTest, ADamagedListIsLoggedOnceAndNotUsedAtAll) {
    writeSolid("A.png", 4, 6);
    const std::string good = line("A.png", 40, 60);
    const std::string bytes = std::to_string(fs::file_size(assets_.file("A.png")));
    struct Case {
        const char* why;
        std::string text;
    };
    const std::string header = std::string(kImageSizesHeader) + "\n";
    const Case cases[] = {
        {"empty file", ""},
        {"another format's header", "snugglebrook image sizes 2\n" + good},
        {"no header", good},
        {"a field short", header + good + "40 60 A.png\n"},
        {"not a number", header + good + "4x 60 " + bytes + " A.png\n"},
        {"no width", header + good + "0 60 " + bytes + " A.png\n"},
        {"negative height", header + good + "40 -6 " + bytes + " A.png\n"},
        {"larger than any texture", header + good + "40000 60 " + bytes + " A.png\n"},
        {"no path", header + good + "40 60 " + bytes + " \n"},
        {"an absolute path", header + good + "40 60 " + bytes + " /etc/A.png\n"},
        {"a line cut short", header + good + "40 60"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(assets_.write(kImageSizesFile, c.text));
        resetTextures();
        engine_.trace().reset();
        EXPECT_EQ(sizeOf("A.png"), Size(4, 6)) << c.why;
        TextureCache::instance().clear();
        EXPECT_EQ(sizeOf("A.png"), Size(4, 6)) << c.why;
        EXPECT_EQ(engine_.trace().count("log"), 1u) << c.why;
    }
    // The good list on its own is used.
    ASSERT_TRUE(assets_.write(kImageSizesFile, header + good));
    resetTextures();
    EXPECT_EQ(sizeOf("A.png"), Size(40, 60));
}

TEST_F(ImageSizesTest, AnotherAssetRootHasItsOwnList) {
    writeSolid("A.png", 4, 6);
    writeList(line("A.png", 40, 60));
    EXPECT_EQ(sizeOf("A.png"), Size(40, 60));

    TempDir other;
    auto png = encodePng(3, 5, nullptr);
    ASSERT_TRUE(other.write("A.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
    setAssetRoot(other.path());
    EXPECT_EQ(sizeOf("A.png"), Size(3, 5));
}

}  // namespace
}  // namespace snug::testing
