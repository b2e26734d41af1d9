// Reading atlases and skeleton JSON: the fixture loads whole, and every kind of bad file gives null
// with a log line, never a crash or a partly built skeleton.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/testing/temp_dir.h"
#include "engine/trace.h"

namespace snug {
namespace {

// Ends in a slash, so tests append bare file names to it. SNUG_SOURCE_DIR must be defined by the
// build as a string.
const std::string kFixtures = std::string(SNUG_SOURCE_DIR) + "/tests/engine/fixtures/skeleton/";

// The four numbers of a region are x, y, width and height. Inline skeletons parsed with this atlas
// may name only body and head; the malformed rows rely on "tail" being absent.
const char* kAtlasText =
    "page tiny.png\n"
    "region body 0 0 64 32\n"
    "region head 64 0 32 32\n";

// Gives each test an empty trace, reset file settings, a captured log and a small parsed atlas, so
// tests of inline JSON need no files and can count events and log lines from zero.
class SkeletonDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trace is one instance shared by the whole process, so events left by an earlier test
        // would otherwise add to the exact counts checked below.
        Trace::instance().reset();
        resetFiles();
        // The sink captures this fixture and copies each line into a string, because a string_view
        // need not outlive the call.
        setLogSink([this](std::string_view line) { lines.emplace_back(line); });
        atlas = SkeletonAtlas::parse(kAtlasText, "", "test.atlas");
        // A fatal failure in SetUp makes gtest skip the test body, so tests can use the atlas
        // without checking it again.
        ASSERT_NE(atlas, nullptr);
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture. It has to go before the fixture is destroyed,
        // or the next logged line would write into a dead vector.
        setLogSink(nullptr);
        resetFiles();
    }
    std::vector<std::string> lines;
    std::shared_ptr<const SkeletonAtlas> atlas;
};

TEST_F(SkeletonDataTest, FixtureLoadsBonesSlotsAndAnimationsWithTheirSetupValues) {
    auto data = loadSkeleton(kFixtures + "tiny.json", kFixtures + "tiny.atlas");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(lines.empty());

    ASSERT_EQ(data->bones().size(), 5u);
    EXPECT_EQ(data->bones()[0].parent, -1);
    // Parents are stored as indices into bones(), with -1 for the root, so the result of findBone
    // compares directly with the parent field.
    EXPECT_EQ(data->bones()[data->findBone("head")].parent, data->findBone("body"));
    const BoneData& tail = data->bones()[data->findBone("tail")];
    EXPECT_DOUBLE_EQ(tail.x, -30);
    EXPECT_DOUBLE_EQ(tail.rotation, 90);
    EXPECT_DOUBLE_EQ(tail.scaleX, 2);

    ASSERT_EQ(data->slots().size(), 5u);
    EXPECT_EQ(data->slots()[0].name, "body");  // draw order is file order
    EXPECT_EQ(data->slots()[4].name, "shadow");
    // A slot that shows nothing has region -1. Check for that before using the value as an index
    // into regions().
    EXPECT_EQ(data->slots()[4].region, -1);
    const SlotData& head = data->slots()[data->findSlot("head")];
    EXPECT_EQ(data->regions()[head.region].name, "head");
    // No size of its own means the slot falls back to the pixel size of its region; the body slot
    // below carries an explicit size instead.
    EXPECT_FALSE(head.hasSize);
    // Exact comparison is fine here, because 0.5 and 0.25 have exact binary forms.
    EXPECT_EQ(head.color, (SlotColor{1, 0.5f, 0.25f, 1}));
    EXPECT_TRUE(data->slots()[0].hasSize);

    ASSERT_NE(data->animation("nod"), nullptr);
    EXPECT_DOUBLE_EQ(data->animation("nod")->duration, 1.0);
    EXPECT_DOUBLE_EQ(data->animation("jump")->duration, 0.5);
    EXPECT_EQ(data->animation("Nod"), nullptr);  // names are exact

    // Pages are found beside the atlas, so the texture cache gets a full path.
    ASSERT_EQ(data->pages().size(), 1u);
    EXPECT_EQ(data->pages()[0].path, kFixtures + "tiny.png");
}

TEST_F(SkeletonDataTest, DataOutliveTheReaderAndTheAtlas) {
    std::shared_ptr<const SkeletonData> data;
    {
        // Both the atlas and the reader go out of scope at the end of this block. The data must
        // therefore own or share all they need, and the region lookup below goes through them
        // after that point.
        auto ownAtlas = SkeletonAtlas::load(kFixtures + "tiny.atlas");
        SkeletonReader reader(ownAtlas);
        data = reader.read(kFixtures + "tiny.json");
    }
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->regions()[data->slots()[0].region].name, "body");
}

TEST_F(SkeletonDataTest, LoadScaleMultipliesEveryLengthButNotAnglesOrScales) {
    // Each kind of value appears once with a number that would visibly change at scale 0.5:
    // lengths are halved (x 3 becomes 1.5, width 10 becomes 5), while rotation 10 and scale_x 2
    // must come back as written.
    const char* json = R"({"format": "snug-skeleton 1",
        "bones": [{"name": "root", "x": 3, "y": 4, "rotation": 10, "scale_x": 2}],
        "slots": [{"name": "s", "bone": "root", "region": "body", "x": 1, "y": 2, "width": 10, "height": 6}],
        "animations": {"a": {"duration": 1, "bones": {"root": {"x": [[0, 5]], "rotation": [[0, 7]], "scale_y": [[0, 3]]}}}}})";
    auto data = SkeletonReader(atlas).parse(json, 0.5, "scaled.json");
    ASSERT_NE(data, nullptr);
    const BoneData& root = data->bones()[0];
    EXPECT_DOUBLE_EQ(root.x, 1.5);
    EXPECT_DOUBLE_EQ(root.y, 2.0);
    EXPECT_DOUBLE_EQ(root.rotation, 10);
    EXPECT_DOUBLE_EQ(root.scaleX, 2);
    const SlotData& slot = data->slots()[0];
    EXPECT_DOUBLE_EQ(slot.x, 0.5);
    EXPECT_DOUBLE_EQ(slot.width, 5);
    EXPECT_DOUBLE_EQ(slot.height, 3);
    for (const BoneTimeline& t : data->animations()[0].bones) {
        // Picks the expected value by property, so the order in which the reader stores timelines
        // doesn't matter. The x key is a length, 5 * 0.5 = 2.5; the rotation key 7 and the scale_y
        // key 3 stay as they are.
        double expected = t.property == BoneProperty::X ? 2.5 : (t.property == BoneProperty::Rotation ? 7 : 3);
        EXPECT_DOUBLE_EQ(t.keys[0].value, expected);
    }
}

TEST_F(SkeletonDataTest, DurationDefaultsToTheLastKeyAndSlotColourIsClampedOnRead) {
    const char* json = R"({"format": "snug-skeleton 1", "bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "region": "head", "colour": [1.5, -0.25, 0.5, 2]}],
        "animations": {"a": {"bones": {"root": {"y": [[0, 0], [0.8, 1]]}}, "regions": {"s": [[1.25, null]]}}}})";
    auto data = SkeletonReader(atlas).parse(json, 1.0, "defaults.json");
    ASSERT_NE(data, nullptr);
    // With no duration given, the latest key over all timelines counts: the bone keys end at 0.8
    // and the region key sits at 1.25, so the result is 1.25. A null region is a valid key and
    // still extends the animation.
    EXPECT_DOUBLE_EQ(data->animations()[0].duration, 1.25);
    // Channels are clamped to 0..1 one by one: 1.5 becomes 1, -0.25 becomes 0, 0.5 stays and 2
    // becomes 1.
    EXPECT_EQ(data->slots()[0].color, (SlotColor{1, 0, 0.5f, 1}));
}

// A valid document with one part replaced, so each row shows exactly one fault.
std::string document(const std::string& bones, const std::string& slots = "[]",
                     const std::string& animations = "{}") {
    // The parts are pasted in unescaped, so each argument must be JSON text, or deliberately wrong
    // text, for its place.
    return R"({"format": "snug-skeleton 1", "bones": )" + bones + R"(, "slots": )" + slots +
           R"(, "animations": )" + animations + "}";
}
// The parent comes before its child because the reader rejects the other order.
const std::string kBones = R"([{"name": "root"}, {"name": "arm", "parent": "root"}])";
const std::string kSlots = R"([{"name": "s", "bone": "arm", "region": "body"}])";

TEST_F(SkeletonDataTest, EveryMalformedDocumentGivesNullAndOneLogLine) {
    // Parsed first to prove that the shared parts are good; otherwise a mistake in them would make
    // the rows below pass for the wrong reason. The truncated row is the first half of this same
    // text.
    std::string valid = document(kBones, kSlots, R"({"a": {"duration": 1, "bones": {"arm": {"x": [[0, 1]]}}}})");
    ASSERT_NE(SkeletonReader(atlas).parse(valid, 1.0, "valid.json"), nullptr);
    lines.clear();

    struct Case {
        const char* what;
        std::string text;
    };
    // Bones must follow their parents, which also rules out loops: in any cycle at least one bone
    // names itself or a later one. Unknown names are errors rather than ignored, as the "shear"
    // and "colours" rows show; the latter names a slot that exists, so only the section itself is
    // at fault.
    const Case cases[] = {
        {"empty", ""},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"not an object", "[1, 2]"},
        {"no format", R"({"bones": [{"name": "root"}]})"},
        {"other format", R"({"format": "snug-skeleton 2", "bones": [{"name": "root"}]})"},
        {"no bones", R"({"format": "snug-skeleton 1"})"},
        {"bones not an array", document(R"({"root": {}})")},
        {"no bone at all", document("[]")},
        {"bone without a name", document(R"([{"x": 1}])")},
        {"bone name not text", document(R"([{"name": 7}])")},
        {"bone x not a number", document(R"([{"name": "root", "x": "1"}])")},
        {"bone scale null", document(R"([{"name": "root", "scale_x": null}])")},
        {"duplicate bone", document(R"([{"name": "root"}, {"name": "root"}])")},
        {"unknown parent", document(R"([{"name": "root"}, {"name": "arm", "parent": "leg"}])")},
        {"parent after child", document(R"([{"name": "root"}, {"name": "arm", "parent": "hand"}, {"name": "hand", "parent": "root"}])")},
        {"cycle", document(R"([{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}])")},
        {"own parent", document(R"([{"name": "root", "parent": "root"}])")},
        {"parent not text", document(R"([{"name": "root"}, {"name": "arm", "parent": 0}])")},
        {"slots not an array", document(kBones, R"({"s": {}})")},
        {"slot without bone", document(kBones, R"([{"name": "s", "region": "body"}])")},
        {"slot unknown bone", document(kBones, R"([{"name": "s", "bone": "leg", "region": "body"}])")},
        {"slot unknown region", document(kBones, R"([{"name": "s", "bone": "arm", "region": "tail"}])")},
        {"slot region not text", document(kBones, R"([{"name": "s", "bone": "arm", "region": 3}])")},
        {"duplicate slot", document(kBones, R"([{"name": "s", "bone": "arm"}, {"name": "s", "bone": "root"}])")},
        {"colour of three", document(kBones, R"([{"name": "s", "bone": "arm", "colour": [1, 1, 1]}])")},
        {"colour of text", document(kBones, R"([{"name": "s", "bone": "arm", "colour": ["1", 1, 1, 1]}])")},
        {"width without height", document(kBones, R"([{"name": "s", "bone": "arm", "width": 5}])")},
        {"negative size", document(kBones, R"([{"name": "s", "bone": "arm", "width": -5, "height": 5}])")},
        {"animations not an object", document(kBones, kSlots, "[]")},
        {"animation not an object", document(kBones, kSlots, R"({"a": 1})")},
        {"duration not a number", document(kBones, kSlots, R"({"a": {"duration": "1"}})")},
        {"negative duration", document(kBones, kSlots, R"({"a": {"duration": -1}})")},
        {"timeline of an unknown bone", document(kBones, kSlots, R"({"a": {"bones": {"leg": {"x": [[0, 1]]}}}})")},
        {"unknown bone timeline", document(kBones, kSlots, R"({"a": {"bones": {"arm": {"shear": [[0, 1]]}}}})")},
        {"colour timeline", document(kBones, kSlots, R"({"a": {"colours": {"s": [[0, [1, 1, 1, 0]]]}}})")},
        {"keys not an array", document(kBones, kSlots, R"({"a": {"bones": {"arm": {"x": {"0": 1}}}}})")},
        {"key of one number", document(kBones, kSlots, R"({"a": {"bones": {"arm": {"x": [[0]]}}}})")},
        {"key value not a number", document(kBones, kSlots, R"({"a": {"bones": {"arm": {"x": [[0, "1"]]}}}})")},
        {"negative key time", document(kBones, kSlots, R"({"a": {"bones": {"arm": {"x": [[-1, 1]]}}}})")},
        {"key times going back", document(kBones, kSlots, R"({"a": {"bones": {"arm": {"x": [[0.5, 1], [0.2, 2]]}}}})")},
        {"region keys of an unknown slot", document(kBones, kSlots, R"({"a": {"regions": {"t": [[0, "body"]]}}})")},
        {"region key of an unknown region", document(kBones, kSlots, R"({"a": {"regions": {"s": [[0, "tail"]]}}})")},
        {"region key of a number", document(kBones, kSlots, R"({"a": {"regions": {"s": [[0, 1]]}}})")},
    };
    for (const Case& c : cases) {
        lines.clear();
        // A new reader for each row keeps one failure from affecting the next.
        EXPECT_EQ(SkeletonReader(atlas).parse(c.text, 1.0, "bad.json"), nullptr) << c.what;
        // Fatal on purpose, since the next check indexes lines[0]. A second line for the same
        // fault fails as well, so the reader has to stop at its first report.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("bad.json"), std::string::npos) << c.what << ": " << lines[0];
    }
}

TEST_F(SkeletonDataTest, EveryMalformedAtlasGivesNullAndOneLogLine) {
    struct Case {
        const char* what;
        const char* text;
    };
    // Region names are unique over the whole atlas, not per page: the duplicate row puts body on
    // two different pages and must still fail. Numbers have to be integers to their last
    // character, so both 6.5 and 64px are refused.
    const Case cases[] = {
        {"truncated region", "page a.png\nregion body 0 0 64"},
        {"region before any page", "region body 0 0 64 32\npage a.png"},
        {"number not an integer", "page a.png\nregion body 0 0 6.5 32"},
        {"number with junk", "page a.png\nregion body 0 0 64px 32"},
        {"negative origin", "page a.png\nregion body -1 0 64 32"},
        {"zero size", "page a.png\nregion body 0 0 0 32"},
        {"duplicate region", "page a.png\nregion body 0 0 64 32\npage b.png\nregion body 0 0 8 8"},
        {"page without file", "page\nregion body 0 0 64 32"},
        {"unknown line", "page a.png\nregoin body 0 0 64 32"},
        {"binary junk", "\x89PNG\r\n\x1a\n"},
    };
    for (const Case& c : cases) {
        lines.clear();
        EXPECT_EQ(SkeletonAtlas::parse(c.text, "", "bad.atlas"), nullptr) << c.what;
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("bad.atlas"), std::string::npos) << c.what << ": " << lines[0];
    }
}

TEST_F(SkeletonDataTest, AtlasAcceptsCommentsBlankLinesCarriageReturnsAndNamesWithBlanks) {
    // The text opens with a UTF-8 byte order mark and mixes CRLF with plain LF endings. Blanks
    // around a name are dropped but those inside it are kept, so the last four words of a region
    // line are its numbers and the rest is its name.
    auto parsed = SkeletonAtlas::parse(
        "\xEF\xBB\xBF# made by hand\r\n\r\npage  first page.png \r\n  region Face Hair 1 2 3 4\r\n"
        "page b.png\nregion x 0 0 1 1\n",
        "", "ok.atlas");
    ASSERT_NE(parsed, nullptr);
    ASSERT_EQ(parsed->pages().size(), 2u);
    EXPECT_EQ(parsed->pages()[0].file, "first page.png");
    const AtlasRegion* face = parsed->findRegion("Face Hair");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->page, 0);
    EXPECT_EQ(face->x, 1);
    EXPECT_EQ(face->height, 4);
    // A region belongs to the nearest page line above it, so x lands on the second page, index 1.
    EXPECT_EQ(parsed->findRegion("x")->page, 1);
    EXPECT_EQ(parsed->findRegion("y"), nullptr);
}

TEST_F(SkeletonDataTest, MissingFilesGiveNullAndOneMissingEvent) {
    EXPECT_EQ(SkeletonAtlas::load(kFixtures + "nope.atlas"), nullptr);
    EXPECT_EQ(loadSkeleton(kFixtures + "nope.json", kFixtures + "tiny.atlas"), nullptr);
    auto missing = Trace::instance().ofKind("missing");
    // One event per failed load: the first lacks its atlas, the second finds its atlas and lacks
    // only the JSON.
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].text("name"), kFixtures + "nope.atlas");
    EXPECT_EQ(missing[1].text("name"), kFixtures + "nope.json");

    // Names resolve through the search paths, and a file the tests mark missing counts as missing.
    setAssetRoot(kFixtures);
    EXPECT_NE(loadSkeleton("tiny.json", "tiny.atlas"), nullptr);
    // The mark must win even though the same pair loaded just above. It adds the third event to
    // the two counted before.
    addMissingFile("tiny.json");
    EXPECT_EQ(loadSkeleton("tiny.json", "tiny.atlas"), nullptr);
    EXPECT_EQ(Trace::instance().count("missing"), 3u);
}

// Read ahead, a pair is parsed off the main thread and its later load takes the result; anything
// wrong is reported by that load, exactly as without the read ahead, and nothing before it.
TEST_F(SkeletonDataTest, APairReadAheadIsTakenByItsLoadAndItsFaultsAreReportedThere) {
    // Loaded skeletons are kept between loads, so this clears what earlier tests may have left
    // under the same short names.
    resetSkeletons();
    testing::TempDir dir;
    for (const char* name : {"tiny.json", "tiny.atlas", "tiny.png"}) {
        std::ifstream in(kFixtures + name, std::ios::binary);
        ASSERT_TRUE(dir.write(name, std::string(std::istreambuf_iterator<char>(in), {})));
    }
    // Cut off before the value, so it fails as JSON before any check of the skeleton's contents.
    // Its atlas is a good copy, which leaves the JSON as the only fault.
    ASSERT_TRUE(dir.write("broken.json", "{\"skeleton\": "));
    ASSERT_TRUE(dir.write("broken.atlas", dir.read("tiny.atlas")));
    setAssetRoot(dir.path());

    readSkeletonAhead("tiny.json", "tiny.atlas");
    readSkeletonAhead("tiny.json", "tiny.atlas");  // once is enough
    readSkeletonAhead("broken.json", "broken.atlas");
    readSkeletonAhead("nowhere.json", "tiny.atlas");
    // Checked before any load, so even the requests for the broken and the absent file must have
    // left no trace event or log line.
    EXPECT_TRUE(Trace::instance().events().empty());
    EXPECT_TRUE(lines.empty());

    auto data = loadSkeleton("tiny.json", "tiny.atlas");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(loadSkeleton("tiny.json", "tiny.atlas").get(), data.get());  // kept, shared
    // Reads the same files directly, without the read ahead, as a reference for the bone and slot
    // counts.
    SkeletonReader direct(SkeletonAtlas::load("tiny.atlas"));
    auto again = direct.read("tiny.json");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(data->bones().size(), again->bones().size());
    EXPECT_EQ(data->slots().size(), again->slots().size());
    EXPECT_TRUE(lines.empty());

    EXPECT_EQ(loadSkeleton("broken.json", "broken.atlas"), nullptr);
    ASSERT_EQ(lines.size(), 1u);  // the load's own report, not one from the read ahead
    EXPECT_NE(lines[0].find("broken.json is not valid JSON"), std::string::npos) << lines[0];
    EXPECT_EQ(loadSkeleton("nowhere.json", "tiny.atlas"), nullptr);
    // Only nowhere.json counts as missing. The broken pair exists on disk, so its failure gives a
    // log line and no missing event.
    EXPECT_EQ(Trace::instance().count("missing"), 1u);
}

TEST_F(SkeletonDataTest, ReaderWithoutAtlasOrWithABadScaleReadsNothing) {
    SkeletonReader none(nullptr);
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.read(kFixtures + "tiny.json"), nullptr);
    SkeletonReader reader(SkeletonAtlas::load(kFixtures + "tiny.atlas"));
    EXPECT_TRUE(reader.isValid());
    // The scale must be above zero. The same reader then succeeds with 2.0, so a refused scale
    // leaves it usable.
    EXPECT_EQ(reader.read(kFixtures + "tiny.json", 0.0), nullptr);
    EXPECT_EQ(reader.read(kFixtures + "tiny.json", -1.0), nullptr);
    EXPECT_NE(reader.read(kFixtures + "tiny.json", 2.0), nullptr);
}

}  // namespace
}  // namespace snug
