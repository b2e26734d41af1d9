// The content manifest: what files the game asks for, how big they are and how to draw them.
// The line format is described in content/README.md. The generator and the content tests both
// read the manifest through this module, so an entry means the same thing to both.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace snug::content {

// Key=value options that follow an entry's fixed fields ("colour=ff8800", "work=10,10,40,40").
using Options = std::map<std::string, std::string>;

// The language codes of the image names' language numbers 1..8, in number order.
const std::vector<std::string>& languageCodes();

// One concrete name produced by a pattern, with what each placeholder stood for.
struct Expansion {
  std::string name;      // the file stem, e.g. "BT_YES_2"
  std::string shortName; // the literal part for labels, e.g. "YES"
  std::string numbers;   // the placeholders' text for labels, e.g. "fr" or "P3 2/6"
  int language = 0;      // 1..8 when the pattern has <L>, else 0
  int puppy = 0;         // 1..4 when the pattern has <P>, else 0
  int level = 0;         // 1..12 when the pattern has <N>, else 0
  int item = 0;          // 0-based position in the last {a..b} or {x,y} placeholder's values
};

// Expands a pattern: <L> = 1..8, <P> = 1..4, <N> = 1..12, {a..b} inclusive, {x,y,...} listed.
// Expansions come in lexical order of the placeholders, left first. Throws std::runtime_error
// on a malformed placeholder.
std::vector<Expansion> expand(const std::string& pattern);

struct ImageEntry {
  std::string pattern;
  std::string dir;  // sub-folder of the asset root ("" for the root)
  int width = 0, height = 0;
  std::string recipe;
  Options options;
  std::string where;  // "file:line" for messages
};

struct AbsentEntry {
  std::string pattern;  // a full file name (with extension) relative to the asset root
  std::string where;
};

struct ParticleEntry {
  std::string name;     // stem; the file is <name>.plist
  double duration = 0;  // seconds, or -1 for endless
  Options options;
  std::string where;
};

struct SoundEntry {
  std::string name;     // exactly as the game asks for it, extension included
  double seconds = 0.2;
  std::string kind;     // "tone", "jingle" or "loop"
  std::string where;
};

struct FontEntry {
  std::string name;     // the TrueType name the game asks for
  std::string source;   // file name inside the free-font folder
  std::string where;
};

struct BitmapFontEntry {
  std::string name;     // stem; writes <name>.fnt and <name>.png
  std::string source;
  Options options;
  std::string where;
};

struct Bone {
  std::string name, parent;  // parent "" for the root
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct Slot {
  std::string name, bone;
  double x = 0, y = 0, width = 0, height = 0, rotation = 0;
  std::string recipe;
  Options options;
};

struct Key {
  std::string bone, property;                   // property: rotation, x, y, scale_x, scale_y
  std::vector<std::pair<double, double>> points;  // (time, value)
};

struct Animation {
  std::string name;
  double duration = 0;
  std::vector<Key> keys;
};

struct SkeletonEntry {
  std::string pattern;  // stem; writes <stem>.json, <stem>.atlas and <stem>.png
  Options options;
  std::vector<Bone> bones;
  std::vector<Slot> slots;
  std::vector<Animation> animations;
  std::string where;
};

// A phrase the game shows through images, in every language (index 0 = language 1).
struct Phrase {
  std::string key;
  std::vector<std::string> texts;  // one per language code, in number order
  std::string where;
};

struct Manifest {
  std::vector<ImageEntry> images;
  std::map<std::string, Phrase> phrases;
  std::vector<AbsentEntry> absent;
  std::vector<ParticleEntry> particles;
  std::vector<SoundEntry> sounds;
  std::vector<FontEntry> fonts;
  std::vector<BitmapFontEntry> bitmapFonts;
  std::vector<SkeletonEntry> skeletons;
  std::vector<std::string> errors;  // "file:line: message"; empty when everything parsed
};

// Parses one manifest file's text into `into`; `file` names it in messages.
void parseManifest(const std::string& text, const std::string& file, Manifest& into);

// Reads every *.txt of a folder, in file-name order.
Manifest loadManifestDir(const std::string& dir);

// Splits a line into tokens; "double quoted" tokens keep their spaces. '#' outside quotes ends it.
std::vector<std::string> tokenize(const std::string& line);

// Every file that the manifest asks for, as paths relative to the asset root, sorted.
std::vector<std::string> expectedFiles(const Manifest& manifest);

// The image file path of an expansion of an entry, relative to the asset root.
std::string imagePath(const ImageEntry& entry, const Expansion& e);

// Sound file that the generator writes for a requested name: the stem with ".wav".
std::string soundFileFor(const std::string& requested);

}  // namespace snug::content
