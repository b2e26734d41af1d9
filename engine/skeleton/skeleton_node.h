// The skeleton node: one posed instance of skeleton data in the scene graph.
//
//     auto* puppy = SkeletonNode::createWithData(skeletonData[c]);   // null data: null node
//     puppy->setPosition(320, 200);
//     layer->addChild(puppy, 5);
//     puppy->setAnimation(0, "Idle", true);
//     if (auto* cap = puppy->findSlot("Cap_1")) cap->setAlpha(0);
//
// An ordinary node with content 0x0 whose origin is the skeleton's root: sprite children sit in
// skeleton space and move with the node (not with bones); a negative x scale mirrors it. The node's
// colour and opacity multiply into every slot. It plays track 0 (see animation_state.h); its clock
// advances in the engine's update phase, so it stands still while its scene is paused. Actions on
// the node never touch its tracks. Slots draw in slot order as textured quads.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/node.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_pose.h"

namespace snug {

class Texture;

// One slot of one node: its colour belongs to this node alone, even when the data are shared.
class SkeletonSlot {
public:
    const std::string& getName() const { return data_->name; }
    const SlotColor& getColor() const { return color_; }
    // Each component is clamped to 0..1 (NaN counts as 0), so alpha steps may overshoot freely.
    void setColor(float r, float g, float b, float a);
    void setColor(const SlotColor& color) { setColor(color.r, color.g, color.b, color.a); }
    // Alpha alone (0 hides the slot, 1 shows it); clamped like setColor.
    void setAlpha(float a);
    float getAlpha() const { return color_.a; }
    const SlotData& getData() const { return *data_; }

private:
    friend class SkeletonNode;
    explicit SkeletonSlot(const SlotData& data) : data_(&data), color_(data.color) {}
    const SlotData* data_;
    SlotColor color_;
};

class SkeletonNode : public Node {
public:
    // A node showing shared data, which it keeps alive but never changes. Null data gives null
    // (logged).
    static SkeletonNode* createWithData(std::shared_ptr<const SkeletonData> data);
    // A node with its own data read from a JSON and atlas pair at `scale`. Null when either file
    // fails (logged).
    static SkeletonNode* createWithFile(const std::string& jsonName, const std::string& atlasName,
                                        float scale = 1.0f);
    // A stand-in for a skeleton that failed to load: no slots, no animations, draws nothing.
    static SkeletonNode* createEmpty();

    // ----- track 0 -------------------------------------------------------------------------------
    // Play `name` from now, replacing what plays and what is queued. Unknown name: null, nothing
    // changes (logged once per name).
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // Queue `name` after the last entry: delay <= 0 when it ends (a loop: at the end of its current
    // cycle), delay > 0 that long after its start; at once on an empty track. Unknown name: null.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.0f);
    // The entry playing, or null. Entries stay valid for the node's life.
    TrackEntry* getCurrent(int track = 0) const { return state_.getCurrent(track); }
    // Stop playing: back to the setup pose.
    void clearTracks();
    // Multiplies every dt the node's clock receives (default 1).
    void setTimeScale(float scale) { state_.setTimeScale(scale); }
    float getTimeScale() const { return static_cast<float>(state_.getTimeScale()); }

    // ----- slots and bones -----------------------------------------------------------------------
    // The slot of that name, or null (the game then skips it).
    SkeletonSlot* findSlot(std::string_view name);
    // Every slot, in draw order (the set is fixed: handles stay valid for the node's life).
    std::span<SkeletonSlot> getSlots() { return slots_; }
    std::span<const SkeletonSlot> getSlots() const { return slots_; }
    // The region a slot shows now ("" for none or an unknown slot).
    std::string getSlotRegion(std::string_view slotName) const;
    // A bone's origin in the node's space (its content space), or NaN for an unknown bone.
    Vec2 getBonePosition(std::string_view boneName) const;

    const SkeletonData& getSkeletonData() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& getSharedData() const { return data_; }
    // The pose shown now (rebuilt when the clock or the track changed).
    const SkeletonPose& getPose() const;

    // Advance the clock by dt (called by the engine's update phase while the node runs).
    void advance(double dt);

    ~SkeletonNode() override;
    bool init() override;
    void onEnter() override;
    void cleanup() override;
    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    std::string className() const override { return "SkeletonNode"; }

protected:
    explicit SkeletonNode(std::shared_ptr<const SkeletonData> data);
    template <class T, class... Args>
    friend T* createNode(Args&&... args);

private:
    // The texture of an atlas page (null when missing), looked up when the node is made and held
    // while it lives.
    const Texture* page(int index) const;

    std::shared_ptr<const SkeletonData> data_;
    AnimationState state_;
    std::vector<SkeletonSlot> slots_;
    mutable SkeletonPose pose_;
    mutable bool poseDirty_ = true;
    bool engineUpdateScheduled_ = false;
    std::vector<RefPtr<Texture>> pages_;
};

}  // namespace snug
