// A pose of one skeleton: every bone's local values and world transform (in skeleton space, y up,
// the root's origin at (0, 0)) and every slot's region. A pose is always rebuilt from the setup
// pose plus one animation at one time, so it depends on nothing but those two.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/skeleton/skeleton_data.h"

namespace snug {

struct BonePose {
    double x = 0.0;
    double y = 0.0;
    double rotation = 0.0;  // degrees, clockwise positive
    double scaleX = 1.0;
    double scaleY = 1.0;
    Affine world;  // bone space -> skeleton space
};

class SkeletonPose {
public:
    // A pose in the setup pose of `data`, which must outlive it.
    explicit SkeletonPose(const SkeletonData& data);

    // Back to the setup pose (bones and slot regions).
    void setToSetup();
    // Setup pose plus `animation` at `time` seconds (keys hold their end values outside their
    // range; the caller maps looping). Null animation: the setup pose.
    void pose(const Animation* animation, double time);

    const SkeletonData& data() const { return *data_; }
    const std::vector<BonePose>& bones() const { return bones_; }
    // The region index shown by each slot (-1 for none), in slot order.
    const std::vector<int>& slotRegions() const { return slotRegions_; }
    // The bone's origin in skeleton space.
    Vec2 boneOrigin(int bone) const;

    // The four corners (bl, br, tr, tl, as x and y) of the region `region` as placed by slot
    // `slot`, in skeleton space. False when the slot shows nothing of size.
    bool slotQuad(int slot, int region, double corners[4][2]) const;

private:
    void applyBones(const Animation& animation, double time);
    void applyRegions(const Animation& animation, double time);
    void updateWorld();

    const SkeletonData* data_;
    std::vector<BonePose> bones_;
    std::vector<Affine> slotPlacement_;  // region centre and rotation in bone space, per slot
    std::vector<int> slotRegions_;
};

// A coordinate as a float; values past the float range (from absurd but finite data) saturate
// instead of overflowing the conversion.
float toFloatCoordinate(double v);

// Value of linear keys at `time`: the first value before the first key, the last after the last.
double sampleLinear(const std::vector<BoneKey>& keys, double time);
// Region of stepped keys at `time`, or `setup` before the first key.
int sampleStepped(const std::vector<RegionKey>& keys, double time, int setup);

}  // namespace snug
