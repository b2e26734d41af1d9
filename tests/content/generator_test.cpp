// The manifest reader and the generator as a program: pattern expansion, error reports, the
// output folder's safety and byte-identical reruns.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "engine/image_sizes.h"
#include "tests/content/content_files.h"

namespace snug::content::testing {
namespace {

namespace fs = std::filesystem;

// Tests the manifest reader by direct calls and the generator as a separate process. expand throws
// on a bad pattern, while parseManifest collects its complaints in the Manifest it fills, so the
// two are checked differently. The GeneratorRun tests each get a temporary folder, start the
// program through runGenerator and judge it by exit status and the files left behind. The rerun
// test compares with the assets folder, which must have been generated beforehand.
TEST(ContentManifestPatterns, ExpandInOrderWithTheirLabels) {
  struct Case {
    std::string pattern;
    std::vector<std::string> names;  // first few expansions
    size_t count;
    std::string firstNumbers, shortName;
  };
  // Count covers the whole expansion, names only its start. A range is labelled with its place and
  // length, as in 1/6, but a list with the bare value, as in 1 or on.
  const Case cases[] = {
      {"BT_YES_<L>", {"BT_YES_1", "BT_YES_2"}, 8, "en", "YES"},
      {"LS_Level_Thumb_<P>_<N>", {"LS_Level_Thumb_1_1", "LS_Level_Thumb_1_2"}, 48, "P1 N1", "Level_Thumb"},
      {"RV_Bowl_Water_Anim_{1..6}", {"RV_Bowl_Water_Anim_1", "RV_Bowl_Water_Anim_2"}, 6, "1/6", "Bowl_Water_Anim"},
      {"More_Icon_Thumb_{1,2,3,4,7,8}", {"More_Icon_Thumb_1", "More_Icon_Thumb_2"}, 6, "1", "Icon_Thumb"},
      {"PSV_Machine_{on,off}", {"PSV_Machine_on", "PSV_Machine_off"}, 2, "on", "Machine"},
      {"SP_Images_Cut_{1..4}_{1..9}", {"SP_Images_Cut_1_1", "SP_Images_Cut_1_2"}, 36, "1/4 1/9", "Images_Cut"},
      {"digital-7 (italic).ttf", {"digital-7 (italic).ttf"}, 1, "", "digital-7 (italic).ttf"},
      {"Hand_indication", {"Hand_indication"}, 1, "", "indication"},
  };
  for (const auto& c : cases) {
    auto ex = expand(c.pattern);
    // ASSERT, because the lines below index the expansions.
    ASSERT_EQ(ex.size(), c.count) << c.pattern;
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(ex[i].name, c.names[i]) << c.pattern;
    EXPECT_EQ(ex[0].numbers, c.firstNumbers) << c.pattern;
    EXPECT_EQ(ex[0].shortName, c.shortName) << c.pattern;
  }
  auto langs = expand("LS_Level_Text_<N>_<L>");
  // The last placeholder runs fastest: the eight languages of N 1 fill indices 0 to 7, so index 7
  // is still N 1.
  EXPECT_EQ(langs[7].name, "LS_Level_Text_1_8");
  EXPECT_EQ(langs[7].numbers, "N1 ar");
  EXPECT_EQ(langs[7].language, 8);
  EXPECT_EQ(expand("CH_Character_<P>")[2].puppy, 3);
  // In turn: a falling range, one with no end, one that starts with a letter, an unclosed brace
  // and an empty one.
  for (const char* bad : {"A_{3..1}", "A_{1..}", "A_{x..2}", "A_{1..2", "A_{}"}) EXPECT_THROW(expand(bad), std::runtime_error) << bad;
}

TEST(ContentManifestPatterns, TokensKeepQuotedSpacesAndDropComments) {
  EXPECT_EQ(tokenize("sound \"cheer sound.ogg\" jingle 0.5  # praise"),
            (std::vector<std::string>{"sound", "cheer sound.ogg", "jingle", "0.5"}));
  EXPECT_EQ(tokenize("font \"digital-7 (italic).ttf\" DejaVuSansMono-Bold.ttf"),
            (std::vector<std::string>{"font", "digital-7 (italic).ttf", "DejaVuSansMono-Bold.ttf"}));
  EXPECT_TRUE(tokenize("   # only a comment").empty());
}

TEST(ContentManifestPatterns, FolderDirectiveHoldsUntilTheEndOfItsFile) {
  Manifest m;
  // The line "dir ." returns to the top folder for B, and the text then ends with colorpage in
  // force again.
  parseManifest("image A 10x10 bg\ndir colorpage\nimage CV_Dummy 47x47 disc\ndir .\nimage B 10x10 bg\ndir colorpage\n",
                "a.txt", m);
  // Read into the same Manifest right after that, C must still land at the top.
  parseManifest("image C 10x10 bg\n", "b.txt", m);
  ASSERT_TRUE(m.errors.empty());
  std::vector<std::string> paths;
  for (const auto& img : m.images) paths.push_back(imagePath(img, expand(img.pattern)[0]));
  EXPECT_EQ(paths, (std::vector<std::string>{"A.png", "colorpage/CV_Dummy.png", "B.png", "C.png"}));
  parseManifest("sound \"cheer sound.ogg\" jingle 0.5\nsound DogSound_{1..2}.mp3\n", "c.txt", m);
  // Sounds are expected as .wav whatever extension the manifest line gives, .ogg and .mp3 here.
  auto files = expectedFiles(m);
  for (const char* f : {"cheer sound.wav", "DogSound_1.wav", "DogSound_2.wav", "colorpage/CV_Dummy.png"})
    EXPECT_NE(std::find(files.begin(), files.end(), f), files.end()) << f;
}

TEST(ContentManifestErrors, BadLinesAreReportedWithTheirPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {"image A 10x bg", "bad size"},
      {"image A 0x10 bg", "bad size"},
      {"image A 100000x100000 bg", "bad size"},
      {"image A 10.5x10 bg", "bad size"},
      {"image A 10x10 bg colour", "key=value"},
      {"image A_{2..1} 10x10 bg", "bad range"},
      {"particle P 0 style=burst", "positive or -1"},
      {"sound Tap_Button tone", "extension"},
      {"sound X.mp3 hum", "unknown sound kind"},
      {"frobnicate x", "unknown or malformed"},
      {"image ../A 10x10 bg", "plain file name"},
      {"sound sub/x.mp3 tone", "plain file name"},
      {"dir ../elsewhere", "plain folder name"},
      {"skeleton a/b", "plain file name"},
      {"skeleton S\nbone root - 0 0\nkey root x 0:0\nend", "key before any anim"},
      {"skeleton S\nbone root - 0 0", "no 'end'"},
  };
  for (auto [text, message] : cases) {
    Manifest m;
    parseManifest(text, "t.txt", m);
    // Exactly one error: a bad line must neither pass unnoticed nor set off further reports.
    ASSERT_EQ(m.errors.size(), 1u) << text;
    EXPECT_NE(m.errors[0].find("t.txt"), std::string::npos) << m.errors[0];
    EXPECT_NE(m.errors[0].find(message), std::string::npos) << text << " -> " << m.errors[0];
  }
}

// Runs the generator; returns its exit status.
int runGenerator(const std::string& manifestDir, const std::string& out) {
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    // Sends the child's error output to /dev/null, as several of these runs are meant to fail.
    dup2(devnull, 2);
    execl(generatorPath().c_str(), generatorPath().c_str(), "--manifest", manifestDir.c_str(), "--out", out.c_str(), nullptr);
    // Reached only if execl fails; 127 then shows up in the caller as a failed run.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status, so it gives -1, a value no real status can take.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives each test its own folder, removed with all its contents afterwards, so runs cannot see
// each other's output.
class GeneratorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/snug-content-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

std::map<std::string, std::string> readTree(const fs::path& root) {
  std::map<std::string, std::string> out;
  // Keys are paths relative to the root, which lets trees in different places be compared name by
  // name.
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = readFile(e.path().string()).value_or("");
  return out;
}

TEST_F(GeneratorRun, ASecondRunGivesAByteIdenticalTree) {
  ASSERT_EQ(runGenerator(manifestDir(), (dir / "out").string()), 0);
  auto built = readTree(assetsDir()), again = readTree(dir / "out");
  // Equal sizes, together with finding every built name in the second tree, mean that both hold
  // the same set of files.
  ASSERT_EQ(built.size(), again.size());
  for (const auto& [name, bytes] : built) {
    auto it = again.find(name);
    ASSERT_NE(it, again.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name << " differs between runs";
  }
  // And the tree holds exactly what the manifest asks for, nothing stale.
  std::set<std::string> expected;
  for (const auto& f : expectedFiles(manifest())) expected.insert(f);
  // The colouring book's images come from its own plan, not from manifest rows.
  const std::regex book("colorpage/colorpage_(level|shape_icon|detail)_[0-9]+\\.png");
  for (const auto& [name, bytes] : built) {
    // Two files written beside the assets are let through by name, and the colouring book's images
    // by pattern.
    if (name == ".snug-assets" || name == snug::kImageSizesFile || std::regex_match(name, book)) continue;
    EXPECT_TRUE(expected.count(name)) << name << " is not in the manifest";
  }
}

TEST_F(GeneratorRun, RefusesToWipeAFolderItDidNotMake) {
  fs::create_directories(dir / "foreign");
  { std::ofstream(dir / "foreign" / "keep.txt") << "precious"; }
  EXPECT_NE(runGenerator(manifestDir(), (dir / "foreign").string()), 0);
  // A failing status is not enough: the file must still be there with its contents unchanged.
  EXPECT_EQ(readFile((dir / "foreign" / "keep.txt").string()).value_or(""), "precious");
}

TEST_F(GeneratorRun, FailsOnABrokenManifestOrAMissingFont) {
  fs::create_directories(dir / "m");
  { std::ofstream(dir / "m" / "a.txt") << "image A 10x10 nosuchrecipe\n"; }
  // The stream above is a temporary, closed at the end of its statement, so the text is on disk
  // before the generator reads it.
  EXPECT_NE(runGenerator((dir / "m").string(), (dir / "o1").string()), 0);
  { std::ofstream(dir / "m" / "a.txt") << "image A 10x10 bg\nimage A 12x12 bg\n"; }
  // Each of the two lines is valid alone; only their shared output name makes the run fail.
  EXPECT_NE(runGenerator((dir / "m").string(), (dir / "o2").string()), 0) << "two entries write A.png";
  { std::ofstream(dir / "m" / "a.txt") << "font X.ttf NoSuchFont.ttf\n"; }
  EXPECT_NE(runGenerator((dir / "m").string(), (dir / "o3").string()), 0);
  { std::ofstream(dir / "m" / "a.txt") << "image A 10x10 bg\n"; }
  // The same folder with a sound line succeeds, which shows that the failures above came from the
  // manifest text. Every run writes to its own output folder, so nothing carries over.
  EXPECT_EQ(runGenerator((dir / "m").string(), (dir / "o4").string()), 0);
  EXPECT_TRUE(fs::exists(dir / "o4" / "A.png"));
}

}  // namespace
}  // namespace snug::content::testing
