/*
 * Checks the property list reader on text held in memory and on files found through the asset
 * search paths. A parsed document is a tree of values that are looked up by key or index and
 * converted on reading, with a fallback where the conversion does not apply. The tests also count
 * log lines in the process-wide trace, because malformed input must give a null value and exactly
 * one line, while an absent file stays silent.
 */
#include "engine/plist.h"

#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/testing/temp_dir.h"
#include "engine/trace.h"
#include "tests/engine/files_fixture.h"

namespace snug {
namespace {

using PlistTest = filestest::QuietFilesTest;

// The shape emitter files have: a DOCTYPE, mixed number kinds, texture data as text.
constexpr const char* kEmitter = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>maxParticles</key>        <integer>120</integer>
    <key>duration</key>            <real>-1</real>
    <key>angle</key>               <real>90.5</real>
    <key>angleVariance</key>       <integer>15</integer>
    <key>emitterType</key>         <real>0</real>
    <key>blendFuncSource</key>     <integer>770</integer>
    <key>startColorRed</key>       <real>1.0e-1</real>
    <key>gravityx</key>            <real> +2.5 </real>
    <key>textureFileName</key>     <string>Star (1) &amp; glow.png</string>
    <key>textureImageData</key>    <data>H4sIAAAAAAAAA+3B</data>
    <key>created</key>             <date>2026-01-01T00:00:00Z</date>
    <key>enabled</key>             <true/>
    <key>looping</key>             <false/>
    <key>empty</key>               <string></string>
    <key>sizes</key>               <array><real>1</real><integer>2</integer><string>3</string></array>
    <key>nested</key>              <dict><key>inner</key><integer>-7</integer></dict>
    <key>angle</key>               <real>45</real>
</dict>
</plist>
)";

// The dict reports 17 entries because the repeated key "angle" is counted both times, although a
// lookup sees only its last value. Entries keep the order of the document.
TEST_F(PlistTest, AnEmitterDictReadsWithEveryValueKind) {
    PlistValue p = parsePlist(kEmitter, "emitter");
    ASSERT_TRUE(p.isDict());
    EXPECT_EQ(Trace::instance().count("log"), 0u);
    EXPECT_EQ(p.size(), 17u);
    EXPECT_EQ(p.entries().front().first, "maxParticles");

    // The type follows the element's tag and not the look of the number, so a real holding -1
    // stays a real. Reading a real as an integer cuts the fraction off: 2.5 gives 2 and 0.1 gives
    // 0. Spaces around a number and a leading plus sign are accepted.
    struct Case { const char* key; PlistValue::Type type; double real; int64_t integer; };
    const Case numbers[] = {
        {"maxParticles", PlistValue::Type::Integer, 120.0, 120},
        {"duration", PlistValue::Type::Real, -1.0, -1},
        {"angle", PlistValue::Type::Real, 45.0, 45},  // a repeated key: the last one counts
        {"angleVariance", PlistValue::Type::Integer, 15.0, 15},
        {"emitterType", PlistValue::Type::Real, 0.0, 0},
        {"blendFuncSource", PlistValue::Type::Integer, 770.0, 770},
        {"startColorRed", PlistValue::Type::Real, 0.1, 0},
        {"gravityx", PlistValue::Type::Real, 2.5, 2},
    };
    for (const auto& c : numbers) {
        EXPECT_EQ(p[c.key].type(), c.type) << c.key;
        EXPECT_DOUBLE_EQ(p[c.key].asReal(), c.real) << c.key;
        EXPECT_EQ(p[c.key].asInt(), c.integer) << c.key;
    }
    EXPECT_EQ(p["textureFileName"].asString(), "Star (1) & glow.png");
    // Data and dates are kept as the text they were written in; nothing is decoded.
    EXPECT_EQ(p["textureImageData"].asString(), "H4sIAAAAAAAAA+3B");
    EXPECT_EQ(p["created"].asString(), "2026-01-01T00:00:00Z");
    EXPECT_TRUE(p["enabled"].asBool());
    // The fallback is true, so a result of false must come from the document.
    EXPECT_FALSE(p["looping"].asBool(true));
    // An empty string element is a string and not null, which keeps it apart from an absent key.
    EXPECT_TRUE(p["empty"].isString());
    EXPECT_EQ(p["empty"].asString(), "");

    const PlistValue& sizes = p["sizes"];
    ASSERT_TRUE(sizes.isArray());
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].asInt(), 1);
    EXPECT_EQ(sizes[1].asReal(), 2.0);
    EXPECT_EQ(sizes[2].asReal(), 3.0);  // numeric text converts
    EXPECT_TRUE(sizes[3].isNull());
    EXPECT_EQ(p["nested"]["inner"].asInt(), -7);
}

TEST_F(PlistTest, AbsentKeysAndWrongKindsGiveNeutralValues) {
    PlistValue p = parsePlist(kEmitter);
    EXPECT_FALSE(p.has("speed"));
    EXPECT_TRUE(p["speed"].isNull());
    EXPECT_EQ(p["speed"].asReal(3.5), 3.5);
    // Looking something up in a null value gives null again, so a whole chain needs no check on
    // the way and only the final read supplies the fallback.
    EXPECT_EQ(p["speed"]["deeper"][2].asInt(9), 9);
    EXPECT_EQ(p["textureFileName"].asReal(-1.0), -1.0);  // text that is no number
    // Conversion goes one way: numeric text can be read as a number, but a number does not turn
    // into text.
    EXPECT_EQ(p["maxParticles"].asString(), "");
    EXPECT_EQ(p["sizes"]["key"].asInt(4), 4);
    EXPECT_EQ(p[size_t{0}].asInt(5), 5);  // a dict is no array
}

TEST_F(PlistTest, MalformedDocumentsGiveNullAndOneLogLine) {
    struct Case { const char* why; std::string xml; };
    // One fault anywhere rejects the whole document, even a bad real three containers down, so a
    // caller never sees a half-read tree. Strictness is also higher than on reading: 1.5 inside an
    // integer element is an error, though a real 1.5 could be read as an integer. The overflow row
    // exceeds the 64-bit range, which ends near 9.2e18.
    const Case cases[] = {
        {"empty text", ""},
        {"not XML", "maxParticles = 5"},
        {"unclosed element", "<plist><dict><key>a</key><integer>1</integer>"},
        {"mismatched tags", "<plist><dict></array></plist>"},
        {"empty plist", "<plist version=\"1.0\"></plist>"},
        {"two top values", "<plist><dict/><dict/></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"two keys in a row", "<plist><dict><key>a</key><key>b</key><integer>1</integer></dict></plist>"},
        {"value without key", "<plist><dict><integer>1</integer></dict></plist>"},
        {"unknown element", "<plist><dict><key>a</key><float>1</float></dict></plist>"},
        {"bad integer", "<plist><dict><key>a</key><integer>12x</integer></dict></plist>"},
        {"real as integer", "<plist><integer>1.5</integer></plist>"},
        {"integer overflow", "<plist><integer>99999999999999999999</integer></plist>"},
        {"bad real", "<plist><real>fast</real></plist>"},
        {"empty real", "<plist><real/></plist>"},
        {"true with text", "<plist><true>no</true></plist>"},
        {"string with elements", "<plist><string>a<b/>c</string></plist>"},
        {"bad item deep inside", "<plist><array><array><dict><key>x</key><real>?</real></dict></array></array></plist>"},
        {"nested too deeply", [] {
                                      // Opening and closing tags match, so this text is
                                      // well-formed and only its depth of 90 arrays can be the
                                      // reason for refusing it.
                                      std::string s = "<plist>";
                                      for (int i = 0; i < 90; ++i) s += "<array>";
                                      for (int i = 0; i < 90; ++i) s += "</array>";
                                      return s + "</plist>";
                                  }()},
    };
    for (const auto& c : cases) {
        // Each row must account for its own single line, so lines from earlier rows are dropped
        // first.
        Trace::instance().reset();
        PlistValue p = parsePlist(c.xml, c.why);
        EXPECT_TRUE(p.isNull()) << c.why;
        EXPECT_EQ(Trace::instance().count("log"), 1u) << c.why;
    }
}

TEST_F(PlistTest, FilesLoadThroughTheSearchPaths) {
    snug::testing::TempDir root;
    // Stored in a subfolder but loaded below by its bare name, which works only through the added
    // search path.
    root.write("Particles/Tap Burst.plist", kEmitter);
    root.write("broken.plist", "<plist><dict>");
    setAssetRoot(root.path());
    addSearchPath("Particles");

    EXPECT_EQ(loadPlist("Tap Burst.plist")["maxParticles"].asInt(), 120);
    EXPECT_EQ(Trace::instance().count("log"), 0u);
    EXPECT_TRUE(loadPlist("absent.plist").isNull());
    EXPECT_EQ(Trace::instance().count("log"), 0u);  // the caller reports missing assets
    EXPECT_TRUE(loadPlist("broken.plist").isNull());
    // The trace is not reset between these loads, so the total of 1 shows that the broken file
    // alone was logged and the absent one was not.
    EXPECT_EQ(Trace::instance().count("log"), 1u);
}

}  // namespace
}  // namespace snug
