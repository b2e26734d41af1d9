// Reading "snug-skeleton 1" JSON. The reader checks everything before the data exist: types,
// names, parents (which must come first, so a cycle can never be written), regions and key order.
// The first fault stops the read with one log line and null, never a partly filled skeleton.
#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_files.h"

namespace snug {

namespace {

using Json = nlohmann::json;

constexpr const char* kFormat = "snug-skeleton 1";

struct BonePropertyName {
    const char* name;
    BoneProperty property;
};
// The timeline keys an animation may use under a bone. readBoneTimelines searches by name, so row
// order is free, but a property without a row here is refused as an unknown timeline.
constexpr BonePropertyName kBoneProperties[] = {
    {"rotation", BoneProperty::Rotation}, {"x", BoneProperty::X},           {"y", BoneProperty::Y},
    {"scale_x", BoneProperty::ScaleX},    {"scale_y", BoneProperty::ScaleY},
};

// Only lengths take the load scale. Angles and scale factors have no length in them and stay as
// written.
bool isLength(BoneProperty p) { return p == BoneProperty::X || p == BoneProperty::Y; }

}  // namespace

// One read in progress: the first fault wins and every later step is skipped.
class SkeletonJsonRead {
public:
    // The atlas is held by reference, so it must outlive the read; parseQuietly keeps it alive
    // through the reader's own pointer.
    SkeletonJsonRead(const SkeletonAtlas& atlas, double scale, std::string source)
        : atlas_(atlas), scale_(scale), source_(std::move(source)) {}

    bool run(const Json& root, SkeletonData& data);
    bool failed() const { return !fault_.empty(); }
    const std::string& fault() const { return fault_; }

private:
    // Returns false so a caller can record the fault and stop in one statement. Each false in this
    // class has to come from here: parseQuietly ignores what run() returns and asks failed(), so a
    // bare false would pass a partly filled skeleton off as complete.
    bool fail(std::string what) {
        if (fault_.empty()) fault_ = std::move(what);
        return false;
    }
    // An optional number field: absent keeps `out`; present must be a number.
    bool number(const Json& object, const char* key, const std::string& where, double& out);
    bool name(const Json& object, const char* key, const std::string& where, std::string& out);
    // A region reference: absent or null gives -1; a string must name an atlas region.
    bool regionRef(const Json& value, const std::string& where, int& out);

    bool readBones(const Json& bones, SkeletonData& data);
    bool readSlots(const Json& slots, SkeletonData& data);
    bool readAnimations(const Json& animations, SkeletonData& data);
    bool readAnimation(const std::string& animName, const Json& value, SkeletonData& data, Animation& anim);
    bool readBoneTimelines(const Json& bones, const std::string& where, SkeletonData& data, Animation& anim);
    bool readRegionTimelines(const Json& regions, const std::string& where, SkeletonData& data, Animation& anim);
    // [time, value] pairs with time >= 0 in ascending order; fills times and hands each value on.
    template <typename OnValue>
    bool readKeys(const Json& keys, const std::string& where, OnValue onValue);

    const SkeletonAtlas& atlas_;
    double scale_;
    std::string source_;
    // Empty means no fault so far, so a fault text must never be empty.
    std::string fault_;
    // Region name to its position in the atlas. These positions are stored in slots and keys, and
    // hold for SkeletonData::regions() because parseQuietly copies the atlas list in the same
    // order.
    std::unordered_map<std::string, int> regionIndex_;
};

// `out` is written only after both checks pass, so the caller's default survives an absent field.
// An explicit null is present and not a number, so it is a fault.
bool SkeletonJsonRead::number(const Json& object, const char* key, const std::string& where, double& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number()) return fail(where + ": '" + key + "' must be a number");
    double v = it->get<double>();
    if (!std::isfinite(v)) return fail(where + ": '" + key + "' must be finite");
    out = v;
    return true;
}

// Unlike number(), the field is required: absent, of another type and empty are all faults.
bool SkeletonJsonRead::name(const Json& object, const char* key, const std::string& where, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return fail(where + ": '" + key + "' must be a string");
    out = it->get<std::string>();
    if (out.empty()) return fail(where + ": '" + key + "' is empty");
    return true;
}

// `out` is reset first, so null means "show nothing" for a slot's setup and for a key alike. The
// index must have been filled by run() before this is called.
bool SkeletonJsonRead::regionRef(const Json& value, const std::string& where, int& out) {
    out = -1;
    if (value.is_null()) return true;
    if (!value.is_string()) return fail(where + ": a region must be a string or null");
    const auto& regionName = value.get_ref<const std::string&>();
    auto it = regionIndex_.find(regionName);
    if (it == regionIndex_.end()) return fail(where + ": unknown region '" + regionName + "'");
    out = it->second;
    return true;
}

// Reads bones in file order, entering each in boneIndex_ only once it is complete. A parent can
// therefore only be found among earlier bones, which keeps every parent index below its child's:
// walking the list forward meets each parent before its children.
bool SkeletonJsonRead::readBones(const Json& bones, SkeletonData& data) {
    if (!bones.is_array() || bones.empty()) return fail("'bones' must be a non-empty array");
    for (size_t i = 0; i < bones.size(); ++i) {
        const Json& b = bones[i];
        std::string where = "bone " + std::to_string(i);
        if (!b.is_object()) return fail(where + " must be an object");
        BoneData bone;
        // Until the name is known, faults refer to the bone by its position; afterwards by its
        // name.
        if (!name(b, "name", where, bone.name)) return false;
        where = "bone '" + bone.name + "'";
        if (data.boneIndex_.count(bone.name)) return fail(where + " appears twice");
        auto parent = b.find("parent");
        if (parent != b.end() && !parent->is_null()) {
            if (!parent->is_string()) return fail(where + ": 'parent' must be a string or null");
            const auto& parentName = parent->get_ref<const std::string&>();
            auto found = data.boneIndex_.find(parentName);
            if (found == data.boneIndex_.end()) {
                // The bone is not in the index yet, so naming itself as parent ends up here as not
                // found. This check and the search below only choose the clearest message; the
                // read fails in each case.
                if (parentName == bone.name) return fail(where + " is its own parent");
                for (size_t j = i + 1; j < bones.size(); ++j) {
                    // The is_object() test has to come first, since value() throws on anything
                    // that is not an object, and later elements have not been checked yet.
                    if (bones[j].is_object() && bones[j].value("name", Json()) == parentName)
                        return fail(where + ": parent '" + parentName + "' must come before its children");
                }
                return fail(where + ": unknown parent '" + parentName + "'");
            }
            bone.parent = found->second;
        }
        if (!number(b, "x", where, bone.x) || !number(b, "y", where, bone.y) ||
            !number(b, "rotation", where, bone.rotation) || !number(b, "scale_x", where, bone.scaleX) ||
            !number(b, "scale_y", where, bone.scaleY))
            return false;
        // Scaled once, after reading: x = 40 at scale 0.5 is stored as 20. Rotation and the bone's
        // own scale factors are left alone.
        bone.x *= scale_;
        bone.y *= scale_;
        // The size before the push is the index this bone is about to get. The name is copied into
        // the index first, because the push moves the bone and its name away.
        data.boneIndex_.emplace(bone.name, static_cast<int>(data.bones_.size()));
        data.bones_.push_back(std::move(bone));
    }
    return true;
}

// Needs the bones read already, since each slot stores its bone as an index. The order of the
// array is kept, and it is the draw order.
bool SkeletonJsonRead::readSlots(const Json& slots, SkeletonData& data) {
    if (!slots.is_array()) return fail("'slots' must be an array");
    for (size_t i = 0; i < slots.size(); ++i) {
        const Json& s = slots[i];
        std::string where = "slot " + std::to_string(i);
        if (!s.is_object()) return fail(where + " must be an object");
        SlotData slot;
        if (!name(s, "name", where, slot.name)) return false;
        where = "slot '" + slot.name + "'";
        if (data.slotIndex_.count(slot.name)) return fail(where + " appears twice");
        std::string boneName;
        if (!name(s, "bone", where, boneName)) return false;
        slot.bone = data.findBone(boneName);
        if (slot.bone < 0) return fail(where + ": unknown bone '" + boneName + "'");
        // An absent region leaves the default -1, the same result as an explicit null: the slot
        // starts out showing nothing.
        if (auto r = s.find("region"); r != s.end() && !regionRef(*r, where, slot.region)) return false;
        if (!number(s, "x", where, slot.x) || !number(s, "y", where, slot.y) ||
            !number(s, "rotation", where, slot.rotation))
            return false;
        // Presence is tested apart from the value because a width of 0 is a legal size, while no
        // width at all means the region's pixel size is used.
        bool hasWidth = s.contains("width"), hasHeight = s.contains("height");
        if (hasWidth != hasHeight) return fail(where + ": 'width' and 'height' go together");
        if (!number(s, "width", where, slot.width) || !number(s, "height", where, slot.height)) return false;
        // Checked before scaling, which cannot change the sign because parseQuietly admits only a
        // positive scale.
        if (slot.width < 0 || slot.height < 0) return fail(where + ": a negative size");
        slot.hasSize = hasWidth;
        slot.x *= scale_;
        slot.y *= scale_;
        slot.width *= scale_;
        slot.height *= scale_;
        if (auto c = s.find("colour"); c != s.end()) {
            if (!c->is_array() || c->size() != 4) return fail(where + ": 'colour' must be [r, g, b, a]");
            float rgba[4];
            for (size_t k = 0; k < 4; ++k) {
                if (!(*c)[k].is_number()) return fail(where + ": 'colour' must hold numbers");
                double v = (*c)[k].get<double>();
                // Out-of-range components are pulled in rather than refused: 1.2 becomes 1 and
                // -0.1 becomes 0. The finite test comes first because clamp would hand a NaN
                // straight through.
                rgba[k] = static_cast<float>(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0));
            }
            slot.color = {rgba[0], rgba[1], rgba[2], rgba[3]};
        }
        data.slotIndex_.emplace(slot.name, static_cast<int>(data.slots_.size()));
        data.slots_.push_back(std::move(slot));
    }
    return true;
}

// Checks the shape and time of each key before passing its value on, so the callback only judges
// the value. The callback must call fail() itself before it returns false. An empty array is
// accepted here and dropped by the callers.
template <typename OnValue>
bool SkeletonJsonRead::readKeys(const Json& keys, const std::string& where, OnValue onValue) {
    if (!keys.is_array()) return fail(where + ": keys must be an array of [time, value]");
    double last = 0.0;
    for (const Json& key : keys) {
        if (!key.is_array() || key.size() != 2 || !key[0].is_number())
            return fail(where + ": each key must be [time, value]");
        double time = key[0].get<double>();
        if (!std::isfinite(time) || time < 0) return fail(where + ": a key time must be >= 0");
        // Equal times are allowed, so a value can jump: keys at 0, 0.5, 0.5 and 1 pass, while 0,
        // 0.5 and 0.4 fail at the third.
        if (time < last) return fail(where + ": key times must not go back");
        last = time;
        if (!onValue(time, key[1])) return false;
    }
    return true;
}

// Turns the nested objects, bone name to property to keys, into one flat timeline per bone and
// property. Two properties on one bone give two timelines with the same bone index.
bool SkeletonJsonRead::readBoneTimelines(const Json& bones, const std::string& where, SkeletonData& data,
                                 Animation& anim) {
    if (!bones.is_object()) return fail(where + ": 'bones' must be an object");
    for (const auto& [boneName, properties] : bones.items()) {
        int bone = data.findBone(boneName);
        std::string at = where + " bone '" + boneName + "'";
        if (bone < 0) return fail(where + ": unknown bone '" + boneName + "'");
        if (!properties.is_object()) return fail(at + " must be an object");
        for (const auto& [propName, keys] : properties.items()) {
            const BonePropertyName* prop = nullptr;
            for (const auto& p : kBoneProperties)
                if (propName == p.name) prop = &p;
            if (!prop) return fail(at + ": unknown timeline '" + propName + "'");
            BoneTimeline timeline{bone, prop->property, {}};
            // Key values for x and y are added to setup positions that are already scaled, so they
            // need the same factor. At scale 0.5 an x key of 10 is stored as 5, while a rotation
            // key of 10 stays 10.
            double unit = isLength(prop->property) ? scale_ : 1.0;
            const std::string timelineName = at + " " + propName;
            // The callback borrows the timeline and names by reference, which holds because
            // readKeys calls it before returning and does not keep it.
            bool ok = readKeys(keys, timelineName, [&](double time, const Json& value) {
                if (!value.is_number()) return fail(timelineName + ": a value must be a number");
                double v = value.get<double>();
                if (!std::isfinite(v)) return fail(timelineName + ": a value must be finite");
                timeline.keys.push_back({time, v * unit});
                return true;
            });
            if (!ok) return false;
            // Dropping empty timelines keeps the promise of at least one key, on which
            // readAnimation's keys.back() depends.
            if (!timeline.keys.empty()) anim.bones.push_back(std::move(timeline));
        }
    }
    return true;
}

bool SkeletonJsonRead::readRegionTimelines(const Json& regions, const std::string& where, SkeletonData& data,
                                   Animation& anim) {
    if (!regions.is_object()) return fail(where + ": 'regions' must be an object");
    for (const auto& [slotName, keys] : regions.items()) {
        int slot = data.findSlot(slotName);
        std::string at = where + " slot '" + slotName + "'";
        if (slot < 0) return fail(where + ": unknown slot '" + slotName + "'");
        RegionTimeline timeline{slot, {}};
        bool ok = readKeys(keys, at, [&](double time, const Json& value) {
            int region = -1;
            // A null value is a real key here: it stores -1, and the slot shows nothing from that
            // time on.
            if (!regionRef(value, at, region)) return false;
            timeline.keys.push_back({time, region});
            return true;
        });
        if (!ok) return false;
        if (!timeline.keys.empty()) anim.regions.push_back(std::move(timeline));
    }
    return true;
}

// Fills `anim` from its parts, then settles the duration. That has to come last, because the
// fallback is taken from the finished timelines.
bool SkeletonJsonRead::readAnimation(const std::string& animName, const Json& value, SkeletonData& data,
                             Animation& anim) {
    std::string where = "animation '" + animName + "'";
    if (!value.is_object()) return fail(where + " must be an object");
    anim.name = animName;
    for (const auto& [key, part] : value.items()) {
        // Anything else an animation could key (colours, for instance) is not ours to play: refuse
        // it loudly rather than drop it in silence.
        if (key == "bones") {
            if (!readBoneTimelines(part, where, data, anim)) return false;
        } else if (key == "regions") {
            if (!readRegionTimelines(part, where, data, anim)) return false;
        } else if (key != "duration") {
            return fail(where + ": unknown part '" + key + "'");
        }
    }
    // With no duration given, the animation ends at its latest key: bone keys up to 0.8 s and
    // region keys up to 1.2 s give 1.2. With no keys it is 0, for which TrackEntry::animationTime
    // returns 0 at any clock time.
    double lastKey = 0.0;
    for (const auto& t : anim.bones) lastKey = std::max(lastKey, t.keys.back().time);
    for (const auto& t : anim.regions) lastKey = std::max(lastKey, t.keys.back().time);
    anim.duration = lastKey;
    // A written duration replaces the computed one, whether longer or shorter. Keys ending at 0.8
    // s with a duration of 1.0 make a loop repeat every 1.0 s.
    if (!number(value, "duration", where, anim.duration)) return false;
    if (anim.duration < 0) return fail(where + ": 'duration' must be >= 0");
    return true;
}

bool SkeletonJsonRead::readAnimations(const Json& animations, SkeletonData& data) {
    if (!animations.is_object()) return fail("'animations' must be an object");
    // The JSON library keeps object members sorted by name, so animation indices follow name order
    // and not file order. Members are also unique, so no check for duplicates is needed as there
    // is for bones and slots.
    for (const auto& [animName, value] : animations.items()) {
        if (animName.empty()) return fail("an animation has an empty name");
        Animation anim;
        if (!readAnimation(animName, value, data, anim)) return false;
        data.animationIndex_.emplace(animName, static_cast<int>(data.animations_.size()));
        data.animations_.push_back(std::move(anim));
    }
    return true;
}

// The order of steps matters: slots refer to regions and bones, and animations to bones, slots and
// regions, so each index must be complete before the next part is read. Only bones are required;
// absent slots or animations leave empty lists.
bool SkeletonJsonRead::run(const Json& root, SkeletonData& data) {
    if (!root.is_object()) return fail("the file is not a JSON object");
    auto format = root.find("format");
    if (format == root.end() || !format->is_string() || format->get_ref<const std::string&>() != kFormat)
        return fail(std::string("'format' must be \"") + kFormat + "\"");
    // The atlas parser refuses a repeated region name, so each emplace here adds an entry.
    for (size_t i = 0; i < atlas_.regions().size(); ++i)
        regionIndex_.emplace(atlas_.regions()[i].name, static_cast<int>(i));
    auto bones = root.find("bones");
    if (bones == root.end()) return fail("'bones' is missing");
    if (!readBones(*bones, data)) return false;
    if (auto slots = root.find("slots"); slots != root.end() && !readSlots(*slots, data)) return false;
    if (auto anims = root.find("animations"); anims != root.end() && !readAnimations(*anims, data)) return false;
    return true;
}

SkeletonReader::SkeletonReader(std::shared_ptr<const SkeletonAtlas> atlas) : atlas_(std::move(atlas)) {
    if (!atlas_) log("skeleton: a reader needs an atlas");
}

std::shared_ptr<const SkeletonData> SkeletonReader::parse(std::string_view text, double scale,
                                                          const std::string& source) const {
    std::string fault;
    auto data = parseQuietly(text, scale, source, fault);
    if (!data) log("%s", fault.c_str());
    return data;
}

// Builds the skeleton in a local object and hands it out only when the whole read passed; on a
// fault the partial object is dropped. It only reads the atlas and reports through `fault`, which
// lets readSkeletonAhead run it on another thread.
std::shared_ptr<const SkeletonData> SkeletonReader::parseQuietly(std::string_view text, double scale,
                                                                 const std::string& source, std::string& fault) const {
    if (!atlas_) {
        fault = "skeleton: " + source + " not read: no atlas";
        return nullptr;
    }
    // Zero would collapse every length onto its parent's origin and a negative scale would turn
    // sizes negative, so both are refused with the values that are not finite.
    if (!std::isfinite(scale) || scale <= 0) {
        fault = formatText("skeleton: %s not read: scale %g must be positive", source.c_str(), scale);
        return nullptr;
    }
    // With exceptions off, malformed text gives a discarded value, tested next, instead of a
    // throw.
    Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        fault = "skeleton: " + source + " is not valid JSON";
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    SkeletonJsonRead read(*atlas_, scale, source);
    read.run(root, *data);
    if (read.failed()) {
        fault = "skeleton: " + source + ": " + read.fault();
        return nullptr;
    }
    // Copied, not referenced, so the region and page indices stay usable after the reader and
    // atlas are gone.
    data->regions_ = atlas_->regions();
    data->pages_ = atlas_->pages();
    data->scale_ = scale;
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonReader::read(const std::string& name, double scale) const {
    // Tested before any file is touched, so a reader without an atlas gives one log line and no
    // report about the file as well.
    if (!atlas_) {
        log("skeleton: %s not read: no atlas", name.c_str());
        return nullptr;
    }
    auto file = skeleton_detail::readSkeletonFile(name, "JSON");
    if (!file) return nullptr;
    return parse(file->text, scale, name);
}

namespace {
// Keyed by the resolved paths and the scale: assets never change while the game runs.
using LoadedKey = std::tuple<std::string, std::string, double>;
// Shares ownership with the callers, so a skeleton stays in memory until resetSkeletons even when
// no node uses it. Neither this map nor the pending one has a lock: the functions that use them
// must be called from one thread. The parsing threads touch neither.
std::map<LoadedKey, std::shared_ptr<const SkeletonData>>& loadedSkeletons() {
    static std::map<LoadedKey, std::shared_ptr<const SkeletonData>> loaded;
    return loaded;
}

// Reads begun ahead, parsed on threads of their own.
using PendingRead = std::future<std::shared_ptr<const SkeletonData>>;
// A key is in at most one of the two maps: readSkeletonAhead skips loaded pairs, and loadSkeleton
// removes the pending entry before it stores a result.
std::map<LoadedKey, PendingRead>& pendingSkeletons() {
    static std::map<LoadedKey, PendingRead> pending;
    return pending;
}
}  // namespace

void readSkeletonAhead(const std::string& jsonName, const std::string& atlasName, double scale) {
    LoadedKey key{fullPathFor(jsonName), fullPathFor(atlasName), scale};
    // An empty path means the name did not resolve. Pairs already loaded or under way are skipped,
    // so repeating the call starts no second parse.
    if (std::get<0>(key).empty() || std::get<1>(key).empty() || loadedSkeletons().count(key) ||
        pendingSkeletons().count(key))
        return;
    auto atlas = SkeletonAtlas::load(atlasName);
    auto text = atlas ? readFileText(std::get<0>(key)) : std::nullopt;
    if (!text) return;
    // The async policy forces a thread; the default one could put the parse off until get(),
    // gaining nothing. The lambda owns all it uses: a share of the atlas, the moved text and a
    // copy of the name, since the caller's strings may be gone before it finishes.
    pendingSkeletons().emplace(
        std::move(key), std::async(std::launch::async, [atlas, text = std::move(*text), scale, source = jsonName] {
            std::string fault;
            return SkeletonReader(atlas).parseQuietly(text, scale, source, fault);
        }));
}

// Tries the cheapest source first: loaded data, then a read begun ahead, then the files
// themselves. Scale is part of the key, so the same pair at 0.5 and at 1.0 gives two separate
// skeletons.
std::shared_ptr<const SkeletonData> loadSkeleton(const std::string& jsonName, const std::string& atlasName,
                                                 double scale) {
    LoadedKey key{fullPathFor(jsonName), fullPathFor(atlasName), scale};
    const bool resolved = !std::get<0>(key).empty() && !std::get<1>(key).empty();
    if (resolved) {
        if (auto it = loadedSkeletons().find(key); it != loadedSkeletons().end()) return it->second;
        if (auto it = pendingSkeletons().find(key); it != pendingSkeletons().end()) {
            // Blocks until the parse is done. A future gives its result only once, so the entry is
            // erased straight away, whether the parse succeeded or not.
            auto data = it->second.get();
            pendingSkeletons().erase(it);
            if (data) return loadedSkeletons().emplace(std::move(key), std::move(data)).first->second;
            // A failed parse ahead said nothing: the read below reports it where it is needed.
        }
    }
    // Names that did not resolve come here too, so that the normal read reports what is missing.
    auto atlas = SkeletonAtlas::load(atlasName);
    if (!atlas) return nullptr;
    auto data = SkeletonReader(atlas).read(jsonName, scale);
    // Only successes are stored, so a failed pair is tried again on the next call. The pointer is
    // copied because it is also returned.
    if (data && resolved) loadedSkeletons().emplace(std::move(key), data);
    return data;
}

// Data still held elsewhere live on; the next loadSkeleton of the same pair reads a separate copy.
void resetSkeletons() {
    pendingSkeletons().clear();  // each waits for its thread
    loadedSkeletons().clear();
}

// ---- SkeletonData -----------------------------------------------------------------------------

namespace {
// The map is keyed by std::string, so each lookup builds a temporary string from the view.
int lookup(const std::unordered_map<std::string, int>& index, std::string_view name) {
    auto it = index.find(std::string(name));
    return it == index.end() ? -1 : it->second;
}
}  // namespace

std::shared_ptr<const SkeletonData> SkeletonData::empty() {
    auto data = std::make_shared<SkeletonData>();
    // The index is filled by hand to match the list, since no reader runs here; without it
    // findBone("root") would give -1.
    data->bones_.push_back(BoneData{"root"});
    data->boneIndex_.emplace("root", 0);
    return data;
}

int SkeletonData::findBone(std::string_view name) const { return lookup(boneIndex_, name); }
int SkeletonData::findSlot(std::string_view name) const { return lookup(slotIndex_, name); }
int SkeletonData::findAnimation(std::string_view name) const { return lookup(animationIndex_, name); }

// The pointer leads into this object's own list and is good only while the object lives.
// AnimationState keeps such pointers in its entries, which is why the data must outlive it.
const Animation* SkeletonData::animation(std::string_view name) const {
    int i = findAnimation(name);
    return i < 0 ? nullptr : &animations_[static_cast<size_t>(i)];
}

}  // namespace snug
