#include "engine/skeleton/skeleton_node.h"

#include <cmath>
#include <limits>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/skeleton/skeleton_texture.h"

namespace snug {

namespace {

float clampUnit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN gives 0

uint8_t toByte(float unit) { return static_cast<uint8_t>(std::lround(clampUnit(unit) * 255.0f)); }

}  // namespace

// ---- SkeletonSlot -----------------------------------------------------------------------------

void SkeletonSlot::setColor(float r, float g, float b, float a) {
    color_ = {clampUnit(r), clampUnit(g), clampUnit(b), clampUnit(a)};
}

void SkeletonSlot::setAlpha(float a) { color_.a = clampUnit(a); }

// ---- creation ---------------------------------------------------------------------------------

SkeletonNode::SkeletonNode(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)), state_(*data_), pose_(*data_) {
    slots_.reserve(data_->slots().size());
    for (const SlotData& slot : data_->slots()) slots_.push_back(SkeletonSlot(slot));
}

SkeletonNode::~SkeletonNode() = default;

SkeletonNode* SkeletonNode::createWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data) {
        log("skeleton: no skeleton data, no node");
        return nullptr;
    }
    return createNode<SkeletonNode>(std::move(data));
}

SkeletonNode* SkeletonNode::createWithFile(const std::string& jsonName, const std::string& atlasName, float scale) {
    auto data = loadSkeleton(jsonName, atlasName, scale);
    if (!data) {
        log("skeleton: %s with %s gave no node", jsonName.c_str(), atlasName.c_str());
        return nullptr;
    }
    return createNode<SkeletonNode>(std::move(data));
}

SkeletonNode* SkeletonNode::createEmpty() { return createNode<SkeletonNode>(SkeletonData::empty()); }

bool SkeletonNode::init() {
    if (!Node::init()) return false;
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    // Looked up now rather than at the first draw, so the pages decode on a worker while the scene
    // is built and go up paced; a node that first shows in a popup then costs its frame nothing.
    // A missing page is reported here, once per node.
    pages_.reserve(data_->pages().size());
    for (const auto& page : data_->pages()) pages_.push_back(skeleton_detail::loadPageTexture(page.path));
    return true;
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    // Scheduled once and kept while the node is paused, so a scene revealed by a pop plays on in
    // the very frame it returns. Removal cancels it (cleanup), and so does cancelling every
    // callback of the node (then no timer at all is left): both are scheduled again here.
    if (engineUpdateScheduled_ && timerCount() > 0) return;
    engineUpdateScheduled_ = true;
    // The frame's own double dt: a clock summed from floats drifts off the game's timers.
    getScheduler()->scheduleEngineUpdate(this, [this](float) { advance(Director::getInstance()->getDeltaTime()); });
}

void SkeletonNode::cleanup() {
    Node::cleanup();
    engineUpdateScheduled_ = false;
}

// ---- track 0 ----------------------------------------------------------------------------------

TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    TrackEntry* entry = state_.setAnimation(track, name, loop);
    if (entry) poseDirty_ = true;
    return entry;
}

TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    TrackEntry* entry = state_.addAnimation(track, name, loop, delay);
    if (entry) poseDirty_ = true;
    return entry;
}

void SkeletonNode::clearTracks() {
    state_.clearTracks();
    poseDirty_ = true;
}

void SkeletonNode::advance(double dt) {
    state_.update(dt);
    poseDirty_ = true;
}

// ---- slots, bones, pose -----------------------------------------------------------------------

SkeletonSlot* SkeletonNode::findSlot(std::string_view name) {
    int index = data_->findSlot(name);
    return index < 0 ? nullptr : &slots_[static_cast<size_t>(index)];
}

const SkeletonPose& SkeletonNode::getPose() const {
    if (poseDirty_) {
        double time = 0.0;
        const Animation* animation = state_.poseAnimation(time);
        pose_.pose(animation, time);
        poseDirty_ = false;
    }
    return pose_;
}

std::string SkeletonNode::getSlotRegion(std::string_view slotName) const {
    int slot = data_->findSlot(slotName);
    if (slot < 0) return {};
    int region = getPose().slotRegions()[static_cast<size_t>(slot)];
    return region < 0 ? std::string() : data_->regions()[static_cast<size_t>(region)].name;
}

Vec2 SkeletonNode::getBonePosition(std::string_view boneName) const {
    int bone = data_->findBone(boneName);
    if (bone < 0) {
        float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan};
    }
    return getPose().boneOrigin(bone);
}

// ---- drawing ----------------------------------------------------------------------------------

const Texture* SkeletonNode::page(int index) const {
    const auto at = static_cast<size_t>(index);
    return at < pages_.size() ? pages_[at].get() : nullptr;
}

void SkeletonNode::draw(DrawList& list, const Affine& world, const DrawState& state) {
    const SkeletonPose& pose = getPose();
    const auto& regions = pose.slotRegions();
    const float nodeR = state.color.r / 255.0f, nodeG = state.color.g / 255.0f, nodeB = state.color.b / 255.0f;
    const float nodeA = state.opacity / 255.0f;
    for (size_t i = 0; i < slots_.size(); ++i) {
        int region = regions[i];
        if (region < 0) continue;
        const SlotColor& c = slots_[i].color_;
        Color4B color{toByte(c.r * nodeR), toByte(c.g * nodeG), toByte(c.b * nodeB), toByte(c.a * nodeA)};
        if (color.a == 0) continue;  // hidden slots (most optional ones) cost nothing
        double corners[4][2];
        if (!pose.slotQuad(static_cast<int>(i), region, corners)) continue;
        const AtlasRegion& r = data_->regions()[static_cast<size_t>(region)];
        const Texture* tex = page(r.page);
        if (!tex || tex->width() <= 0 || tex->height() <= 0) continue;  // a missing page draws nothing
        // Region rects are top-left based, as texture rows are: v grows downwards.
        const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        float u0 = r.x / tw, u1 = (r.x + r.width) / tw;
        float v0 = r.y / th, v1 = (r.y + r.height) / th;
        const float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};  // bl, br, tr, tl
        DrawVertex v[4];
        for (int k = 0; k < 4; ++k) {
            double x, y;
            world.apply(corners[k][0], corners[k][1], x, y);
            v[k] = DrawVertex{toFloatCoordinate(x), toFloatCoordinate(y), uv[k][0], uv[k][1], color};
        }
        list.addQuad(tex, BlendFunc::NORMAL, v[0], v[1], v[2], v[3]);
    }
}

}  // namespace snug
