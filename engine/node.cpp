/*
 * Keeps the tree of nodes: who owns whom, where each node lies, when it enters and leaves the
 * stage, and in what order it is drawn. A parent holds one reference to each child, and the child
 * points back with a plain parent_. Adding goes through adoptChild to insertChild and removing
 * through detachChild, which also run the enter and exit calls if the stage is running. Setters
 * only mark the local matrix or the sorted child list as stale; both are rebuilt when next asked
 * for. Actions, timers and listeners live in the Director's managers, so cleanup and the
 * destructor must take the node out of them.
 */
#include "engine/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/scheduler.h"

namespace snug {

namespace {
// May be null, for instance while the program shuts down. Code that only removes or asks uses this
// and checks it; code that starts something uses Director::getInstance().
Director* director() { return Director::existingInstance(); }

// The number that settles the order of siblings with equal z. It comes from the Director, not from
// the parent, so it stays comparable when a node moves to another parent.
uint64_t nextArrival() {
    Director* d = Director::getInstance();
    return d->nextArrival();
}

std::string demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && out) ? out : mangled;
    // The demangler allocates its result with malloc, so it is copied into the string first and
    // freed here; on failure the pointer is null, which free accepts, and the raw name is
    // returned.
    std::free(out);
    return name;
}

// The answer for a space that has no inverse: each coordinate taken through it becomes NaN, and
// comparisons with NaN are false, so range tests on it fail.
Affine nanAffine() {
    double n = std::numeric_limits<double>::quiet_NaN();
    return {n, n, n, n, n, n};
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------
Node::Node() = default;

Node* Node::create() { return createNode<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    for (Node* c : children_) {
        // Others may still hold a reference to the child, which then outlives this node, so its
        // way back must be cut before the release.
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    if (Director* d = director()) {
        // The counts spare a node that never had any a search through the managers. The managers
        // know the node by its address, so nothing may stay registered past this point.
        if (actionCount_ > 0) d->getActionManager()->removeAllActionsFromTarget(this);
        if (timerCount_ > 0) d->getScheduler()->unscheduleAllForTarget(this);
        if (listenerCount_ > 0) d->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

// typeid on the object, not the type, gives the most derived class with its namespace, such as
// "snug::Layer"; traceName relies on both.
std::string Node::className() const { return demangle(typeid(*this).name()); }

// ---------------------------------------------------------------------------------------------
// Children
// ---------------------------------------------------------------------------------------------
bool Node::addChild(Node* child) { return adoptChild(child, 0, nullptr, nullptr); }
bool Node::addChild(Node* child, int z) { return adoptChild(child, z, nullptr, nullptr); }
// A null pointer stands for "not given": a child added without a tag or name keeps the one it had.
bool Node::addChild(Node* child, int z, int tag) { return adoptChild(child, z, &tag, nullptr); }
bool Node::addChild(Node* child, int z, const std::string& name) { return adoptChild(child, z, nullptr, &name); }

// The one path of every addChild form: the holder takes the child, and the tag or name is set only
// once the child is accepted.
bool Node::adoptChild(Node* child, int z, const int* tag, const std::string* name) {
    if (!child) {
        log("node: addChild(nullptr) ignored");
        return false;
    }
    Node* holder = childHolder();
    // The call is passed on whole, so the checks and acceptChild are the holder's own.
    if (holder != this) return holder->adoptChild(child, z, tag, name);
    if (!insertChildChecked(child) || !acceptChild(child)) return false;
    // Set before insertChild, because that may run the child's onEnter, which can then already
    // read its tag and name.
    if (tag) child->tag_ = *tag;
    if (name) child->name_ = *name;
    insertChild(child, z);
    return true;
}

bool Node::insertChildChecked(Node* child) const {
    if (child->parent_) {
        log("node: addChild of a node that already has a parent (ignored)");
        return false;
    }
    // Example: A, a root, holds B, and B is asked to add A. A has no parent, so the first test
    // passes, but B descends from A, so the call is refused; the walks up to the root would
    // otherwise never end.
    if (child == this || isDescendantOf(child)) {
        log("node: addChild would make a cycle (ignored)");
        return false;
    }
    return true;
}

// The caller has made the checks. The links, z and arrival number are complete before onEnter
// runs, so the child's handler sees itself in place. Under a node that is not running the child
// just waits for the parent's own onEnter; under one past its transition it gets both calls at
// once.
void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent_ = this;
    child->localZ_ = z;
    child->arrival_ = nextArrival();
    children_.push_back(child);
    sortDirty_ = true;
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

// Exit handlers and cleanup run while the child is still attached, so they can reach the parent
// and the scene. Only then are the links cut.
void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Look it up again: exit handlers may have changed the children.
    it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    sortDirty_ = true;
    child->parent_ = nullptr;
    // Not released on the spot: a child may be removing itself from one of its own methods, which
    // still has to return.
    child->releaseLater();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    Node* holder = childHolder();
    // The child may sit in this node's own list or in the holder's, so both are tried; a child of
    // some other node is left alone.
    if (child->parent_ == this) detachChild(child, cleanup);
    else if (holder != this && child->parent_ == holder) holder->detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    if (Node* holder = childHolder(); holder != this) {
        holder->removeAllChildrenWithCleanup(cleanup);
        return;
    }
    while (!children_.empty()) {
        // The last child is looked up afresh each round, since exit handlers may change the list.
        // Taking from the back lets the newest go first and moves no other entries.
        Node* c = children_.back();
        size_t before = children_.size();
        detachChild(c, cleanup);
        if (children_.size() >= before) break;  // an exit handler re-added something; stop safely
    }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // parent_ is the node whose list has this one: where the node asked to add it has a holder,
    // that is the holder.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : getChildren())
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (Node* c : getChildren())
        if (c->name_ == name) return c;
    return nullptr;
}

// Climbs to the root and checks its type, so a subtree not yet added to a scene gives nullptr, and
// a scene gives itself.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// A node counts as its own descendant here.
bool Node::isDescendantOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

// Goes depth first, in the order children were added: if A was added before a sibling named "x"
// and A itself contains an "x", the one inside A is returned.
Node* Node::findDescendantByName(std::string_view name) const {
    for (Node* c : children_) {
        if (c->name_ == name) return c;
        if (Node* f = c->findDescendantByName(name)) return f;
    }
    return nullptr;
}

Node* Node::findDescendantByTag(int tag) const {
    for (Node* c : children_) {
        if (c->tag_ == tag) return c;
        if (Node* f = c->findDescendantByTag(tag)) return f;
    }
    return nullptr;
}

// The list is sorted only when stale, on a copy, so children_ keeps its order of adding. With z 0,
// 5, 0 and arrivals 7, 8, 9 the result is 7, 9, 8. The arrival numbers settle ties, which
// std::sort by itself would leave in an unspecified order.
const std::vector<Node*>& Node::sortedChildren() const {
    if (sortDirty_ || sorted_.size() != children_.size()) {
        sorted_ = children_;
        std::sort(sorted_.begin(), sorted_.end(), [](const Node* a, const Node* b) {
            if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
            return a->arrival_ < b->arrival_;
        });
        sortDirty_ = false;
    }
    return sorted_;
}

// This is the cached list itself, so copy it, as Menu::itemAt does, before doing anything that may
// change the children.
const std::vector<Node*>& Node::getChildrenInDrawOrder() const { return sortedChildren(); }

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------
void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    transformDirty_ = true;
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setScaleX(float sx) { setScale(sx, scaleY_); }
void Node::setScaleY(float sy) { setScale(scaleX_, sy); }

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setPositionedByCorner(bool byCorner) {
    byCorner_ = byCorner;
    transformDirty_ = true;
}

// Scale and rotation turn about the anchor, which lands on the position. A 100x50 node with anchor
// (0.5, 0.5), position (200, 100) and scale 2 has ax 50 and ay 25, so tx = 200 - 100 = 100 and ty
// = 100 - 50 = 50: it covers x 100 to 300 and y 50 to 150, centred on its position.
Affine Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        double ax = static_cast<double>(anchor_.x) * contentSize_.width;
        double ay = static_cast<double>(anchor_.y) * contentSize_.height;
        double px = position_.x, py = position_.y;
        // Here the position names the bottom-left corner at scale 1, while the anchor is still the
        // pivot: a 100-wide node at x 0 with anchor 0.5 starts at 0, and at scale 2 it starts at
        // -50, grown about its middle.
        if (byCorner_) {
            px += ax;
            py += ay;
        }
        // T(p)·R·S·T(−anchor), written out.
        Affine r = Affine::rotation(rotation_);
        Affine m;
        m.a = r.a * scaleX_;
        m.b = r.b * scaleX_;
        m.c = r.c * scaleY_;
        m.d = r.d * scaleY_;
        m.tx = px - (m.a * ax + m.c * ay);
        m.ty = py - (m.b * ax + m.d * ay);
        local_ = m;
        transformDirty_ = false;
    }
    return local_;
}

Affine Node::getNodeToWorldTransform() const {
    Affine m = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
    return m;
}

// One collapsed ancestor is enough to make the way back impossible, so every link is tested.
bool Node::isInvertibleToWorld() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->getNodeToParentTransform().isSingular()) return false;
    return true;
}

Affine Node::getWorldToNodeTransform() const {
    // There is no error to check: the caller gets NaN coordinates. Use tryConvertToNodeSpace where
    // the failure must be told apart.
    if (!isInvertibleToWorld()) return nanAffine();
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(Vec2 p) const { return getNodeToWorldTransform().apply(p); }

Vec2 Node::convertToNodeSpace(Vec2 p) const { return getWorldToNodeTransform().apply(p); }

// The AR forms measure from the anchor point instead of the bottom-left corner, in the node's own
// unscaled units, so the anchor is added before going out and subtracted after coming in.
Vec2 Node::convertToWorldSpaceAR(Vec2 p) const { return convertToWorldSpace(p + getAnchorPointInPoints()); }

Vec2 Node::convertToNodeSpaceAR(Vec2 p) const { return convertToNodeSpace(p) - getAnchorPointInPoints(); }

bool Node::tryConvertToNodeSpace(Vec2 p, Vec2& out) const {
    // `out` keeps its old value on failure.
    if (!isInvertibleToWorld()) return false;
    out = convertToNodeSpace(p);
    return true;
}

// Built from the content size alone; children that reach beyond it are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---------------------------------------------------------------------------------------------
// Ordering and appearance
// ---------------------------------------------------------------------------------------------
void Node::setLocalZOrder(int z) {
    localZ_ = z;
    // A new number even for an unchanged z, so setting the z again brings the node above siblings
    // of the same z.
    arrival_ = nextArrival();
    if (parent_) parent_->sortDirty_ = true;
}

void Node::setVisible(bool v) { visible_ = v; }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// Clamped before the cast, which would wrap: 300 becomes 255, not 44.
void Node::setOpacity(int o) { opacity_ = static_cast<uint8_t>(clampValue(o, 0, 255)); }

void Node::setColor(const Color3B& c) { color_ = c; }

// Asks upward until a parent that does not cascade. Opacity 128 under a cascading parent shown at
// 128 gives 128 * 128 / 255 = 64, rounded down. visit computes the same on its way down, so the
// two must be changed together.
uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
    return opacity_;
}

// The same rule for each channel: a white parent (255) leaves the colour as it is, a black one
// turns it black.
Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        Color3B p = parent_->getDisplayedColor();
        return {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                static_cast<uint8_t>(color_.b * p.b / 255)};
    }
    return color_;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------------
void Node::onEnter() {
    // Set before the children enter, so a child added by one of their handlers enters at once in
    // insertChild; the test in the loop then keeps it from entering twice. The loop goes by index
    // because such an addition may move the vector's storage.
    running_ = true;
    transitionFinished_ = false;
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i];
        if (!c->running_) c->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // From now on insertChild brings late children to this stage too.
    transitionFinished_ = true;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit handler is not entered into a tree that is
    // leaving.
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i];
        if (c->running_) c->onExit();
    }
}

// Goes through the whole subtree, and onEnter restores nothing of it: a node meant to be added
// again with its actions and timers must be removed with cleanup false.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (Director* d = director())
        if (listenerCount_ > 0) d->getEventDispatcher()->removeEventListenersForTarget(this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// Only this node's flag changes; the children keep theirs.
void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

// ---------------------------------------------------------------------------------------------
// Actions
// ---------------------------------------------------------------------------------------------
Action* Node::runAction(Action* action) {
    if (!action) {
        log("node: runAction(nullptr) ignored");
        return nullptr;
    }
    // The action is returned only if the manager took it, so a null result means that nothing
    // runs.
    return Director::getInstance()->getActionManager()->addAction(action, this) ? action : nullptr;
}

void Node::stopAllActions() {
    if (actionCount_ == 0) return;
    if (Director* d = director()) d->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action running on another node is left alone.
    if (!action || action->getTarget() != this) return;
    if (Director* d = director()) d->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (Director* d = director()) d->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (Director* d = director()) d->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    Director* d = director();
    return d ? d->getActionManager()->getActionByTag(tag, this) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------------------------
void Node::schedule(TimerCallback cb, const std::string& key) { schedule(std::move(cb), 0.0f, key); }

// The shorter forms fill in the rest: endless repeats, no delay and, without an interval, 0.
void Node::schedule(TimerCallback cb, float interval, const std::string& key) {
    schedule(std::move(cb), interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(TimerCallback cb, float interval, uint32_t repeat, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(cb), this, interval, repeat, delay, key);
}

void Node::scheduleOnce(TimerCallback cb, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->scheduleOnce(std::move(cb), this, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Director* d = director()) d->getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (timerCount_ == 0) return;
    if (Director* d = director()) d->getScheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    Director* d = director();
    return d && d->getScheduler()->isScheduled(key, this);
}

void Node::scheduleUpdate() {
    // The callback holds a plain pointer to the node, so it must be gone from the scheduler before
    // the node is.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (Director* d = director()) d->getScheduler()->unscheduleUpdate(this);
}

bool Node::isUpdateScheduled() const {
    Director* d = director();
    return d && d->getScheduler()->isUpdateScheduled(this);
}

// Spells raw bytes as text, two digits each, high half first, so that they can serve as a timer
// key: the bytes 4a 00 give "method:4a00". Zero bytes show up as digits, and equal keys mean equal
// bytes.
std::string Node::methodKey(const void* bytes, size_t size) {
    static const char* hex = "0123456789abcdef";
    std::string key = "method:";
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        key += hex[p[i] >> 4];
        key += hex[p[i] & 15];
    }
    return key;
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------
void Node::visit(DrawList& list, const Affine& parentWorld, const DrawState& inherited) {
    if (!visible_) return;
    Affine world = parentWorld * getNodeToParentTransform();
    // A collapsed transform (a popup at scale 0 waiting to open) covers no pixel, nor does anything
    // below it: drawing it would only make its images wanted before they are seen.
    if (world.determinant() == 0.0) return;
    DrawState mine;
    mine.opacity = static_cast<uint8_t>(opacity_ * inherited.opacity / 255);
    mine.color = {static_cast<uint8_t>(color_.r * inherited.color.r / 255),
                  static_cast<uint8_t>(color_.g * inherited.color.g / 255),
                  static_cast<uint8_t>(color_.b * inherited.color.b / 255)};
    // Begins with DrawState's defaults, not with what was inherited: a node that does not cascade
    // shields its children from its own opacity or colour and from that of its ancestors too.
    DrawState forChildren;
    if (cascadeOpacity_) forChildren.opacity = mine.opacity;
    if (cascadeColor_) forChildren.color = mine.color;

    // Asked once and kept, so the push and the pop below match. The scissor surrounds the node's
    // own drawing as well as its children's.
    bool clip = isClippingToBounds();
    if (clip) list.pushScissor(world.applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height)));
    // Drawing never changes the tree, so the sorted list stays valid through the walk.
    const std::vector<Node*>& order = sortedChildren();
    size_t i = 0;
    // Children with negative z go behind the node: with z -1, 0 and 3 the order is -1, the node
    // itself, 0, 3. The second loop goes on where this one stopped.
    for (; i < order.size() && order[i]->localZ_ < 0; ++i) order[i]->visit(list, world, forChildren);
    draw(list, world, mine);
    for (; i < order.size(); ++i) order[i]->visit(list, world, forChildren);
    if (clip) list.popScissor();
}

Rect Node::getClippingRectInWorld() const { return getWorldBoundingBox(); }

// Begins with the node itself, so a clipping node also tests its own rect. Each clipping rect on
// the way up must contain the point, as nested scissors would have it.
bool Node::isInsideClippingAncestors(Vec2 worldPoint) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->isClippingToBounds() && !n->getClippingRectInWorld().containsPoint(worldPoint)) return false;
    return true;
}

EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }
Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }

// ---------------------------------------------------------------------------------------------
// Layer, LayerColor, Scene
// ---------------------------------------------------------------------------------------------
Layer* Layer::create() { return createNode<Layer>(); }

// A layer at (0, 0) covers the design area from its bottom-left corner, yet scales and turns about
// its centre.
bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setPositionedByCorner(true);
    setContentSize(Director::getInstance()->getDesignSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getDesignSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    // Until autorelease the new node belongs to this function alone, so a failed start deletes it
    // directly.
    if (!l->initWithColor(color, width, height)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Replaces the design size that Layer::init has just set.
    setContentSize(Size(width, height));
    // The fill is kept as the node's ordinary colour and opacity, so changing those changes what
    // draw paints.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(DrawList& list, const Affine& world, const DrawState& state) {
    const Size& s = getContentSize();
    // The rect is in the node's own space and `world` places it; the colour comes from `state`,
    // which already includes what the ancestors cascade.
    list.addSolidRect(Rect(0, 0, s.width, s.height), world, state.vertexColor());
}

Scene* Scene::create() { return createNode<Scene>(); }

// Placed and sized like a layer, but built on Node directly, so a change to Layer::init does not
// reach scenes.
bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setPositionedByCorner(true);
    setContentSize(Director::getInstance()->getDesignSize());
    return true;
}

namespace {
// Engine node classes live directly in namespace snug; anything else (the game's classes, in
// the global namespace or a namespace of their own) names the screen.
bool isEngineClass(const std::string& qualified) {
    // The second search starts after the 6 characters of "snug::": "snug::Layer" is an engine
    // class, while "snug::game::Title" and "Title" are not.
    return qualified.rfind("snug::", 0) == 0 && qualified.find("::", 6) == std::string::npos;
}
std::string unqualified(const std::string& qualified) {
    size_t pos = qualified.rfind("::");
    return pos == std::string::npos ? qualified : qualified.substr(pos + 2);
}
}  // namespace

// A name set beforehand wins, then the scene's own class if it is the game's, then the first child
// of a game class. A plain Scene holding a snug::Layer and a game::Title is reported as "Title";
// with engine classes only, it is "Scene".
std::string Scene::traceName() const {
    if (!traceName_.empty()) return traceName_;
    std::string own = className();
    if (!isEngineClass(own)) return unqualified(own);
    for (Node* c : getChildren()) {
        std::string name = c->className();
        if (!isEngineClass(name)) return unqualified(name);
    }
    return "Scene";
}

}  // namespace snug
