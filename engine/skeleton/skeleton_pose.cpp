/*
 * Turns skeleton data plus an optional animation and a time into bone transforms and slot regions,
 * then into quad corners for drawing. pose() runs in a fixed order: reset to setup, overlay the
 * sampled keys, then compose the bones' world matrices. boneOrigin() and slotQuad() only read
 * those matrices, so they reflect the last pose() call. The data are held by plain pointer and
 * must outlive the pose.
 */
#include "engine/skeleton/skeleton_pose.h"

#include <algorithm>
#include <limits>

namespace snug {

namespace {

// Frame times are sums of 1/60 s steps; a key at 0.5 s must switch on the frame that reaches it.
constexpr double kTimeTolerance = 1e-6;

// T(x, y) · R(rotation, clockwise) · S(sx, sy) as one matrix.
Affine localTransform(double x, double y, double rotation, double sx, double sy) {
    // For example, rotation 90 at scale 1 gives about a = 0, b = -1, c = 1, d = 0.
    double rad = degreesToRadians(rotation);
    double cs = std::cos(rad), sn = std::sin(rad);
    Affine m;
    m.a = cs * sx;
    m.b = -sn * sx;
    m.c = sn * sy;
    m.d = cs * sy;
    m.tx = x;
    m.ty = y;
    return m;
}

}  // namespace

float toFloatCoordinate(double v) {
    // Casting a double beyond float's range is undefined behaviour, so such values become
    // infinities first.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v > kMax) return std::numeric_limits<float>::infinity();
    if (v < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);  // NaN stays NaN
}

double sampleLinear(const std::vector<BoneKey>& keys, double time) {
    // Keys must be non-empty and sorted by time. Times outside the keys hold the nearest end
    // value. Keys (0, 10) and (1, 30) at time 0.25 give f = 0.25 and the value 15.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](double t, const BoneKey& k) { return t < k.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const BoneKey& k0 = *(next - 1);
    const BoneKey& k1 = *next;  // k1.time > time >= k0.time, so the span is never zero
    double f = (time - k0.time) / (k1.time - k0.time);
    return k0.value + (k1.value - k0.value) * f;
}

int sampleStepped(const std::vector<RegionKey>& keys, double time, int setup) {
    // Before the first key, or with no keys, the setup region stays. A time of 0.4999999 already
    // selects a key at 0.5.
    auto next = std::upper_bound(keys.begin(), keys.end(), time + kTimeTolerance,
                                 [](double t, const RegionKey& k) { return t < k.time; });
    return next == keys.begin() ? setup : (next - 1)->region;
}

SkeletonPose::SkeletonPose(const SkeletonData& data)
    : data_(&data), bones_(data.bones().size()), slotRegions_(data.slots().size(), -1) {
    // Placements are built once because timelines change only bones and slot regions.
    slotPlacement_.reserve(data.slots().size());
    for (const SlotData& s : data.slots()) slotPlacement_.push_back(localTransform(s.x, s.y, s.rotation, 1.0, 1.0));
    setToSetup();
}

// Timelines write only what they key, so without this reset values from the previous pose would
// linger. World matrices stay stale until updateWorld().
void SkeletonPose::setToSetup() {
    const auto& bones = data_->bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneData& b = bones[i];
        BonePose& p = bones_[i];
        p.x = b.x;
        p.y = b.y;
        p.rotation = b.rotation;
        p.scaleX = b.scaleX;
        p.scaleY = b.scaleY;
    }
    const auto& slots = data_->slots();
    for (size_t i = 0; i < slots.size(); ++i) slotRegions_[i] = slots[i].region;
}

void SkeletonPose::applyBones(const Animation& animation, double time) {
    const auto& setup = data_->bones();
    for (const BoneTimeline& t : animation.bones) {
        double v = sampleLinear(t.keys, time);
        BonePose& p = bones_[static_cast<size_t>(t.bone)];
        const BoneData& s = setup[static_cast<size_t>(t.bone)];
        // Rotation and position keys are offsets from setup, scale keys are factors: setup
        // rotation 30 with key 15 gives 45, setup scale 0.5 with key 2 gives 1.
        switch (t.property) {
            case BoneProperty::Rotation: p.rotation = s.rotation + v; break;
            case BoneProperty::X: p.x = s.x + v; break;
            case BoneProperty::Y: p.y = s.y + v; break;
            case BoneProperty::ScaleX: p.scaleX = s.scaleX * v; break;
            case BoneProperty::ScaleY: p.scaleY = s.scaleY * v; break;
        }
    }
}

void SkeletonPose::applyRegions(const Animation& animation, double time) {
    const auto& slots = data_->slots();
    for (const RegionTimeline& t : animation.regions) {
        size_t slot = static_cast<size_t>(t.slot);
        slotRegions_[slot] = sampleStepped(t.keys, time, slots[slot].region);
    }
}

void SkeletonPose::updateWorld() {
    const auto& setup = data_->bones();
    for (size_t i = 0; i < bones_.size(); ++i) {
        BonePose& p = bones_[i];
        Affine local = localTransform(p.x, p.y, p.rotation, p.scaleX, p.scaleY);
        int parent = setup[i].parent;  // always an earlier bone, so its world is ready
        // Parent times local, in that order, applies the bone's own transform first and then its
        // parent's.
        p.world = parent < 0 ? local : bones_[static_cast<size_t>(parent)].world * local;
    }
}

void SkeletonPose::pose(const Animation* animation, double time) {
    setToSetup();
    if (animation) {
        applyBones(*animation, time);
        applyRegions(*animation, time);
    }
    updateWorld();
}

Vec2 SkeletonPose::boneOrigin(int bone) const {
    const Affine& w = bones_[static_cast<size_t>(bone)].world;
    return {toFloatCoordinate(w.tx), toFloatCoordinate(w.ty)};
}

bool SkeletonPose::slotQuad(int slot, int region, double corners[4][2]) const {
    if (region < 0) return false;
    const SlotData& s = data_->slots()[static_cast<size_t>(slot)];
    const AtlasRegion& r = data_->regions()[static_cast<size_t>(region)];
    // An explicit slot size wins over the region's scaled size: a region 40 wide at scale 0.5
    // gives 20, so hx is 10. On a false return the corners are left unwritten.
    double w = s.hasSize ? s.width : r.width * data_->scale();
    double h = s.hasSize ? s.height : r.height * data_->scale();
    if (w <= 0 || h <= 0) return false;
    Affine m = bones_[static_cast<size_t>(s.bone)].world * slotPlacement_[static_cast<size_t>(slot)];
    const double hx = w * 0.5, hy = h * 0.5;
    // The order is bottom left, bottom right, top right, top left; draw() pairs its texture
    // coordinates by the same index.
    const double local[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    for (int i = 0; i < 4; ++i) m.apply(local[i][0], local[i][1], corners[i][0], corners[i][1]);
    return true;
}

}  // namespace snug
