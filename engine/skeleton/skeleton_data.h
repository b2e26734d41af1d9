// Skeleton data: the atlas (page images and named regions) and the immutable skeleton read from a
// "snug-skeleton 1" JSON file (bones, slots, animations). Both formats are described in
// docs/skeleton-format.md.
//
// Loading never crashes and never hands out a half-built object: any fault in a file gives null and
// one logged line naming the file and the fault; a file that does not exist also records a
// `missing` trace event. Loaded data are shared read-only by any number of skeleton nodes; whoever
// loads them (the game keeps its puppies for the whole run) decides how long they live.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace snug {

// ---- Atlas ------------------------------------------------------------------------------------

// One page image of an atlas.
struct AtlasPage {
    std::string file;  // as written in the atlas, e.g. "Common_Puppy_Anim_1.png"
    std::string path;  // what the texture cache is asked for: beside the atlas when it exists there, else `file`
};

// A named pixel rect on a page; origin at the page image's top-left, y down.
struct AtlasRegion {
    std::string name;
    int page = 0;  // index into SkeletonAtlas::pages()
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class SkeletonAtlas {
public:
    // Read an atlas file by name or path (resolved like every asset). Null on any fault (logged).
    static std::shared_ptr<const SkeletonAtlas> load(const std::string& name);
    // Parse atlas text; `dir` is where page images are looked for first ("" for none), `source`
    // names the text in log lines. Null on any fault (logged).
    static std::shared_ptr<const SkeletonAtlas> parse(std::string_view text, const std::string& dir,
                                                      const std::string& source);

    const std::vector<AtlasPage>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    // The region of that name, or nullptr.
    const AtlasRegion* findRegion(std::string_view name) const;

private:
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    std::unordered_map<std::string, int> regionIndex_;
};

// ---- Skeleton data --------------------------------------------------------------------------

// Slot colour, every component 0..1, straight alpha.
struct SlotColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    bool operator==(const SlotColor&) const = default;
};

// Setup pose of one bone, lengths already multiplied by the load scale.
struct BoneData {
    std::string name;
    int parent = -1;        // index of an earlier bone, -1 for a root
    double x = 0.0;         // in the parent bone's space, y up
    double y = 0.0;
    double rotation = 0.0;  // degrees, clockwise positive
    double scaleX = 1.0;
    double scaleY = 1.0;
};

// One slot in draw order, with its setup colour and the placement of its region in bone space.
struct SlotData {
    std::string name;
    int bone = 0;
    int region = -1;        // setup region: index into SkeletonData::regions(), -1 for none
    double x = 0.0;         // centre of the region in bone space (scaled)
    double y = 0.0;
    double rotation = 0.0;  // degrees, clockwise positive
    double width = 0.0;     // drawn size (scaled); used only when hasSize
    double height = 0.0;
    bool hasSize = false;   // false: each region is drawn at its pixel size times the load scale
    SlotColor color;
};

enum class BoneProperty { Rotation, X, Y, ScaleX, ScaleY };

// A linear bone key: `value` is added to the setup value (rotation, x, y) or multiplies it (scales).
struct BoneKey {
    double time = 0.0;
    double value = 0.0;
};

struct BoneTimeline {
    int bone = 0;
    BoneProperty property = BoneProperty::Rotation;
    std::vector<BoneKey> keys;  // ascending time, at least one
};

// A stepped region key: from `time` on the slot shows `region` (-1 for nothing).
struct RegionKey {
    double time = 0.0;
    int region = -1;
};

struct RegionTimeline {
    int slot = 0;
    std::vector<RegionKey> keys;  // ascending time, at least one
};

struct Animation {
    std::string name;
    double duration = 0.0;  // the end time (seconds)
    std::vector<BoneTimeline> bones;
    std::vector<RegionTimeline> regions;
};

class SkeletonData {
public:
    // A skeleton with one root bone and nothing else: no slots, no animations, draws nothing.
    static std::shared_ptr<const SkeletonData> empty();

    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    const std::vector<Animation>& animations() const { return animations_; }
    // Regions copied from the atlas (so the data outlive it); pages likewise.
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    const std::vector<AtlasPage>& pages() const { return pages_; }
    // The scale the data were read at.
    double scale() const { return scale_; }

    // Index of the bone, slot or animation of that name, or -1.
    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    int findAnimation(std::string_view name) const;
    // The animation of that name, or nullptr.
    const Animation* animation(std::string_view name) const;

private:
    friend class SkeletonReader;
    friend class SkeletonJsonRead;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Animation> animations_;
    std::vector<AtlasRegion> regions_;
    std::vector<AtlasPage> pages_;
    double scale_ = 1.0;
    std::unordered_map<std::string, int> boneIndex_;
    std::unordered_map<std::string, int> slotIndex_;
    std::unordered_map<std::string, int> animationIndex_;
};

// ---- Reading --------------------------------------------------------------------------------

// Reads skeleton JSON against one atlas. The reader may be dropped once done: data it produced
// keep everything they need.
class SkeletonReader {
public:
    // A reader bound to an atlas; check isValid(): a null atlas gives an invalid reader (logged).
    explicit SkeletonReader(std::shared_ptr<const SkeletonAtlas> atlas);
    bool isValid() const { return atlas_ != nullptr; }

    // Read a JSON file by name or path; `scale` multiplies every length. Null on any fault (logged).
    std::shared_ptr<const SkeletonData> read(const std::string& name, double scale = 1.0) const;
    // Parse JSON text; `source` names it in log lines. Null on any fault (logged).
    std::shared_ptr<const SkeletonData> parse(std::string_view text, double scale,
                                              const std::string& source) const;
    // The same, logging nothing: null with the fault's line in `fault`. Safe on any thread.
    std::shared_ptr<const SkeletonData> parseQuietly(std::string_view text, double scale, const std::string& source,
                                                     std::string& fault) const;

private:
    std::shared_ptr<const SkeletonAtlas> atlas_;
};

// Load an atlas and then its skeleton JSON at `scale`: the usual pair "<stem>.atlas" and
// "<stem>.json". Null when either fails (logged). The data of a pair are read once and shared by
// every later load of the same files at the same scale (a scene built again parses nothing); a
// failed pair is read again each time, and reports each time.
std::shared_ptr<const SkeletonData> loadSkeleton(const std::string& jsonName, const std::string& atlasName,
                                                 double scale = 1.0);

// Start reading a pair that a scene will load later: the files are read now, the JSON is parsed on
// a thread of its own, and the loadSkeleton of the same pair takes the result (waiting for it if
// need be). Nothing is reported ahead: a pair that does not resolve or read is left to that load,
// and a parse that fails is parsed again there, which reports it.
void readSkeletonAhead(const std::string& jsonName, const std::string& atlasName, double scale = 1.0);

// Forget every skeleton read by loadSkeleton (part of the engine-wide reset).
void resetSkeletons();

}  // namespace snug
