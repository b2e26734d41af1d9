// The scene graph: Node, Layer and Scene.
//
// Game code is written cocos style with non-owning raw pointers:
//     auto* s = Sprite::create("BT_Play.png");
//     layer->addChild(s, 2);
//     s->runAction(Sequence::create(DelayTime::create(0.5f), FadeOut::create(0.2f), nullptr));
//
// Ownership: a parent retains its children. `create()` returns an autoreleased object: one never
// added is freed at the end of its creation frame (see ref.h).
//
// Transform (node to parent): T(position)·R·S·T(−anchor·size). Nodes positioned by their corner
// (scenes, layers, menus) use T(position + anchor·size)·R·S·T(−anchor·size): their position is the
// bottom-left corner but they still rotate and scale about the anchor. Rotation is in degrees,
// clockwise positive. A child's position is in its parent's content space (origin bottom-left).
//
// Draw order: a hidden node is skipped with its subtree; otherwise children with z < 0, the node
// itself, then children with z >= 0; ties by arrival (a counter taken at addChild and again at every
// z set, so a re-set z goes last among equals). Touch priority is the reverse of this order.
//
// Running: a node runs while it is in the running scene (or a scene taking part in a transition)
// and not paused. Only running nodes step actions, timers, updates and receive events; their time
// stands still otherwise and resumes on enter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/render.h"

namespace snug {

class Action;
class Scene;
class EventDispatcher;
class Scheduler;
class ActionManager;

// Timer callbacks receive the time (seconds) since they were armed or last fired.
using TimerCallback = std::function<void(float dt)>;
// Repeat count meaning "until unscheduled".
inline constexpr uint32_t kRepeatForever = 0xFFFFFFFFu;

class Node : public Ref {
public:
    // A plain node: anchor (0, 0), content 0x0.
    static Node* create();
    ~Node() override;

    // Set-up hook called by create(); override calls the base first and returns false on failure.
    virtual bool init();

    // The class name, for traces and debugging (the demangled dynamic type, e.g. "Main_Screen").
    virtual std::string className() const;

    // ----- children ------------------------------------------------------------------------------
    // Every call of this group goes through the container hooks below, so it does the same whatever
    // the static type of the pointer it is made through: a child added to a scroll view through a
    // Node* still lands in its scrolling content, and a sprite batch refuses a foreign child either way.
    //
    // Add (and retain) a child; false (logged) when it is refused: null, parented elsewhere, a
    // cycle, or refused by the container. z defaults to 0, tag to the child's own tag. A child added
    // to a running parent enters at once, and gets onEnterTransitionDidFinish at once too unless the
    // parent still waits for its own (a scene fading in), in which case it comes with the parent's.
    bool addChild(Node* child);
    bool addChild(Node* child, int localZOrder);
    bool addChild(Node* child, int localZOrder, int tag);
    bool addChild(Node* child, int localZOrder, const std::string& name);
    // Remove a child: it exits, and with cleanup its actions, timers and listeners go at once
    // (recursively). Memory is released after the current frame phase.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    // Remove this node from its parent (no-op without one).
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);

    // Children in the order they were added (a container's: those of the node holding them).
    const std::vector<Node*>& getChildren() const { return childHolder()->children_; }
    size_t getChildrenCount() const { return getChildren().size(); }
    // The node this node is the child of: for an item of a container, the holding node.
    Node* getParent() const { return parent_; }
    // First child (in child order) with that tag / name, or nullptr.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    template <class T>
    T* getChildByName(std::string_view name) const { return dynamic_cast<T*>(getChildByName(name)); }
    // The scene this node is in, or nullptr.
    Scene* getScene() const;
    // True when `ancestor` is this node or one of its ancestors.
    bool isDescendantOf(const Node* ancestor) const;

    // Depth-first search of the subtree (this node excluded), in child order.
    Node* findDescendantByName(std::string_view name) const;
    Node* findDescendantByTag(int tag) const;
    template <class T>
    T* findDescendant() const;
    template <class T>
    std::vector<T*> findDescendants() const;
    // Children sorted in draw order (z, arrival); valid until the children or their z change.
    const std::vector<Node*>& getChildrenInDrawOrder() const;

    // ----- geometry ------------------------------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Anchor in content fractions; (0, 0) for plain nodes, (0.5, 0.5) for layers, scenes, sprites.
    virtual void setAnchorPoint(Vec2 anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    // Anchor in content units (anchor × size).
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    // Uniform scale. Negative mirrors; 0 is allowed (the node collapses onto its anchor).
    virtual void setScale(float s);
    virtual void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // getScale returns the x scale.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Position is the bottom-left corner (scenes, layers, menus, scroll views); pivot stays the anchor.
    void setPositionedByCorner(bool byCorner);
    bool isPositionedByCorner() const { return byCorner_; }

    // The axis-aligned hull, in the parent's space, of (0, 0, w, h) under node-to-parent. Own
    // content only; ignores visibility, opacity, flip and colour.
    virtual Rect getBoundingBox() const;
    // The same hull in world space.
    Rect getWorldBoundingBox() const;

    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    // NaN entries when any transform of the chain is singular (zero scale).
    Affine getWorldToNodeTransform() const;
    // True when no transform from here up to the world is singular.
    bool isInvertibleToWorld() const;
    // A point of this node's content space (origin bottom-left) in world space.
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // A world point in this node's content space. Zero-scale rule: NaN when any matrix of the
    // chain is singular, so every rect, circle or distance test on the result fails.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // The same relative to the anchor point.
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    // The second form: false ("not convertible") instead of NaN.
    bool tryConvertToNodeSpace(Vec2 worldPoint, Vec2& out) const;

    // ----- ordering, identity --------------------------------------------------------------------
    // Re-setting z takes a new arrival number (goes last among equal z).
    virtual void setLocalZOrder(int z);
    void setZOrder(int z) { setLocalZOrder(z); }
    int getLocalZOrder() const { return localZ_; }
    // The arrival counter value taken at the last add or z set.
    uint64_t getArrival() const { return arrival_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }  // -1 by default
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // ----- appearance ----------------------------------------------------------------------------
    // Visibility cascades to drawing only; isVisible reads the own flag.
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // This node and every ancestor are visible.
    bool isVisibleInTree() const;
    // 0..255, clamped (never wraps): setOpacity(300) gives 255, setOpacity(-5) gives 0.
    virtual void setOpacity(int opacity);
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    // Drawing-only values: own × cascaded parent's displayed / 255 (when the parent cascades).
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    // When on, this node's displayed opacity / colour multiply into its children's. Default off.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Mirroring flags used by drawing nodes (sprites); no effect on a plain node's geometry.
    virtual void setFlippedX(bool flipped) { flipX_ = flipped; }
    virtual void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // ----- lifecycle -----------------------------------------------------------------------------
    // Overrides call the base first. enter: the node runs, then its children enter in order.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // exit: the node stops running, then its children exit (actions and timers are kept, paused).
    virtual void onExit();
    // Stop actions, timers and listeners of this node and its subtree (done by removal).
    virtual void cleanup();
    // Entered and not paused.
    bool isRunning() const { return running_ && !paused_; }
    // Entered (in a running scene or one taking part in a transition), paused or not.
    bool isEntered() const { return running_; }
    // Pause this node alone: its actions, timers, updates and listeners halt until resume().
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // ----- actions -------------------------------------------------------------------------------
    // Register the action at once (start values captured now); its first step is in the next
    // frame's action phase. Returns the action, or nullptr for nullptr / an action already running.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Actions registered and not yet finished (includes delays and the final step's callback).
    size_t getNumberOfRunningActions() const { return actionCount_; }

    // ----- timers --------------------------------------------------------------------------------
    // Keyed per (node, key). Scheduling a pending key replaces its callback and restarts its wait.
    // A timer never fires in the frame it was scheduled; only frames in which the node runs count.
    // Every frame:
    void schedule(TimerCallback callback, const std::string& key);
    // Every `interval` seconds (0 = every frame); at most once per frame.
    void schedule(TimerCallback callback, float interval, const std::string& key);
    // `repeat` extra times after the first (kRepeatForever = until unscheduled); the first fire
    // after `delay` seconds, or after one interval when `delay` is 0.
    void schedule(TimerCallback callback, float interval, uint32_t repeat, float delay, const std::string& key);
    // Once after `delay` seconds (0 = next frame).
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    // Member-function forms, keyed by the member pointer: scheduleOnce(&Scene_X::Next, 1.0f).
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0.0f);
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay);
    template <class T>
    void unschedule(void (T::*method)(float));
    template <class T>
    bool isScheduled(void (T::*method)(float)) const;
    void unschedule(const std::string& key);
    // Cancels every timer and the update of this node (not its actions).
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Per-frame update: calls update(dt) in the update phase, after engine updates.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt) {}

    // ----- drawing -------------------------------------------------------------------------------
    // Walk this subtree in draw order into `list`. `parentWorld` is the parent's node-to-world
    // transform; `parentState` the parent's cascaded state.
    virtual void visit(DrawList& list, const Affine& parentWorld, const DrawState& parentState);
    // Draw this node's own content. `world` maps content space to world; `state` holds the
    // displayed opacity and colour. The base draws nothing.
    virtual void draw(DrawList& list, const Affine& world, const DrawState& state) {}
    // Whether this node clips its subtree to its content rect (clipping containers override).
    virtual bool isClippingToBounds() const { return false; }
    // The clip rect in world space (the world hull of the content rect).
    Rect getClippingRectInWorld() const;
    // True when `worldPoint` lies inside the clip rect of every clipping ancestor (and self).
    bool isInsideClippingAncestors(Vec2 worldPoint) const;

    // ----- events --------------------------------------------------------------------------------
    EventDispatcher* getEventDispatcher() const;
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

    // Internal counters kept by the action manager and scheduler.
    void adjustActionCount(int delta) { actionCount_ = static_cast<size_t>(static_cast<long>(actionCount_) + delta); }
    void adjustTimerCount(int delta) { timerCount_ = static_cast<size_t>(static_cast<long>(timerCount_) + delta); }
    void adjustListenerCount(int delta) { listenerCount_ = static_cast<size_t>(static_cast<long>(listenerCount_) + delta); }
    size_t timerCount() const { return timerCount_; }
    size_t listenerCount() const { return listenerCount_; }

    // Public so game classes can be built by createNode<T>().
    Node();

protected:
    // ----- container hooks -----------------------------------------------------------------------
    // The node that holds the children added to this one: itself (the default), or an inner node
    // such as a scroll view's content. Drawing and touch order walk the real tree, holder included.
    virtual Node* childHolder() const { return const_cast<Node*>(this); }
    // Asked of the holder just before `child` joins it: false refuses it (the override logs why).
    // An override may prepare an accepted child (a sprite batch hands it its blend).
    virtual bool acceptChild(Node* child) { return true; }

    // The z-sorted children (recomputed lazily).
    const std::vector<Node*>& sortedChildren() const;
    void markTransformDirty() { transformDirty_ = true; }

private:
    bool adoptChild(Node* child, int z, const int* tag, const std::string* name);
    void insertChild(Node* child, int z);
    bool insertChildChecked(Node* child) const;
    void detachChild(Node* child, bool cleanup);
    static std::string methodKey(const void* bytes, size_t size);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    mutable std::vector<Node*> sorted_;
    mutable bool sortDirty_ = false;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool byCorner_ = false;
    mutable Affine local_;
    mutable bool transformDirty_ = true;

    int localZ_ = 0;
    uint64_t arrival_ = 0;
    int tag_ = -1;
    std::string name_;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool flipX_ = false;
    bool flipY_ = false;

    bool running_ = false;
    bool transitionFinished_ = false;  // got onEnterTransitionDidFinish since its last onEnter
    bool paused_ = false;
    size_t actionCount_ = 0;
    size_t timerCount_ = 0;
    size_t listenerCount_ = 0;
};

// A full-screen container: content = design size, anchor (0.5, 0.5), positioned by its corner.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A solid colour layer (the popups' black backdrops): draws its content rect in its colour.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(DrawList& list, const Affine& world, const DrawState& state) override;

};

// The root of a screen. Like a layer: design size, anchor (0.5, 0.5), positioned by its corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // The name traced for this scene: the one set, else its own class name when that is the
    // game's, else the class name of its first child whose class is the game's, else "Scene".
    // Engine classes are those directly in namespace snug; names are reported unqualified.
    std::string traceName() const;
    void setTraceName(const std::string& name) { traceName_ = name; }

private:
    std::string traceName_;
};

// The one way a node object is made: new T, init(), autorelease; nullptr (and the object freed)
// when init fails. Static create() functions and scene factories call it, so no caller can forget
// the autorelease (a leak) or use a node whose init failed.
template <class T, class... Args>
T* createNode(Args&&... args) {
    T* node = new T(std::forward<Args>(args)...);
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// ---------------------------------------------------------------------------------------------
// Template bodies
// ---------------------------------------------------------------------------------------------
template <class T>
T* Node::findDescendant() const {
    for (Node* c : children_) {
        if (auto* t = dynamic_cast<T*>(c)) return t;
        if (auto* t = c->findDescendant<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Node::findDescendants() const {
    std::vector<T*> out;
    std::function<void(const Node*)> walk = [&](const Node* n) {
        for (Node* c : n->children_) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            walk(c);
        }
    };
    walk(this);
    return out;
}

template <class T>
void Node::schedule(void (T::*method)(float), float interval) {
    T* self = static_cast<T*>(this);
    schedule([self, method](float dt) { (self->*method)(dt); }, interval, methodKey(&method, sizeof(method)));
}

template <class T>
void Node::scheduleOnce(void (T::*method)(float), float delay) {
    T* self = static_cast<T*>(this);
    scheduleOnce([self, method](float dt) { (self->*method)(dt); }, delay, methodKey(&method, sizeof(method)));
}

template <class T>
void Node::unschedule(void (T::*method)(float)) {
    unschedule(methodKey(&method, sizeof(method)));
}

template <class T>
bool Node::isScheduled(void (T::*method)(float)) const {
    return isScheduled(methodKey(&method, sizeof(method)));
}

}  // namespace snug
