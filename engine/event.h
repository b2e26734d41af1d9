// Events: touches, keys and named custom events, through ONE shared dispatcher.
//
// - The dispatcher has an on/off switch. Off silences every touch and key listener (scenes, the
//   panel, menus, widgets). Named custom events ignore the switch.
// - While a transition runs no touch or key is delivered even if the switch is on; the director
//   switches it on when a fade ends. Events arriving while input is off are dropped; a claimed touch
//   that ends meanwhile is forgotten.
// - Listeners are attached to a node and hear events only while that node runs (so not in paused or
//   leaving scenes, nor after removal: a listener goes with its node). Each has an enabled flag.
//   A listener added during a dispatch hears from the next event on; one removed during a dispatch
//   (or whose node left) is skipped at once, so no call reaches a removed listener or node.
// - Scene-graph priority is the reverse of draw order, computed at dispatch time over all nodes
//   whatever their visibility: a child at z >= 0 before its parent, a later arrival before an earlier.
// - One active touch: a second pointer is ignored until the first ends.
// - One-by-one touch listeners: began returns true to claim; moved/ended/cancelled go to claimers
//   only. Swallow (default off) also keeps a claimed touch from lower listeners and from the
//   all-at-once listeners.
// - Keyboard: pressed and released go to every keyboard listener in priority order (no swallowing).
//   The back key is 6.
//
// Touch locations are design units. View to design under exact fit, for a W×H pixel frame:
//   xd = xpx·640/W,  yd = 1136 − ypx·1136/H   (with the design size in place of 640×1136).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace snug {

class Node;

// The back key's code, as the phone delivers it (Escape and Backspace map to it on desktop).
inline constexpr int kKeyBack = 6;

// The phases of one touch, in the order a touch goes through them (ended or cancelled, not both).
enum class TouchPhase { Began, Moved, Ended, Cancelled };

// ---------------------------------------------------------------------------------------------
// Touch and events
// ---------------------------------------------------------------------------------------------
class Touch : public Ref {
public:
    int getId() const { return id_; }
    // Design units.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // location − previous (zero at began).
    Vec2 getDelta() const { return location_ - previous_; }
    // View pixels (origin top-left, y down).
    Vec2 getLocationInView() const { return viewLocation_; }
    Vec2 getPreviousLocationInView() const { return previousView_; }
    Vec2 getStartLocationInView() const { return startView_; }

    // Set by the dispatcher (tests may build touches too).
    void setTouchInfo(int id, Vec2 design, Vec2 view, bool began);
    static Touch* create();

private:
    Touch() = default;
    int id_ = 0;
    Vec2 location_, previous_, start_;
    Vec2 viewLocation_, previousView_, startView_;
};

class Event {
public:
    enum class Type { Touch, Keyboard, Custom };
    explicit Event(Type t) : type_(t) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    // Stop later listeners from hearing this custom event (touches and keys ignore it).
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::Custom), name_(std::move(name)), data_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return data_; }
    void setUserData(void* d) { data_ = d; }

private:
    std::string name_;
    void* data_;
};

// ---------------------------------------------------------------------------------------------
// Listeners
// ---------------------------------------------------------------------------------------------
class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard, Custom };
    Kind getKind() const { return kind_; }
    // Disabled listeners hear nothing (default enabled).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node it is attached to (nullptr for fixed-priority listeners).
    Node* getNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Kind k) : kind_(k) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t serial_ = 0;  // registration order
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // Return true to claim the touch.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // Keep a claimed touch from lower listeners (default off).
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    // Hear began even when a higher listener swallowed it, and claim it like any other (scroll views
    // watch touches that begin over their child widgets this way). Default off.
    void setWatchesSwallowedTouches(bool watch) { watchSwallowed_ = watch; }
    bool isWatchingSwallowedTouches() const { return watchSwallowed_; }

protected:
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}

private:
    bool swallow_ = false;
    bool watchSwallowed_ = false;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

protected:
    EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;

protected:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return name_; }
    std::function<void(EventCustom*)> onEvent;

protected:
    EventListenerCustom() : EventListener(Kind::Custom) {}

private:
    std::string name_;
};

// ---------------------------------------------------------------------------------------------
// The dispatcher
// ---------------------------------------------------------------------------------------------
class EventDispatcher {
public:
    ~EventDispatcher();

    // Attach `listener` to `node`: it hears events while the node runs, in scene-graph priority,
    // and goes when the node is removed. A listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // A listener with no node: priority < 0 hears before the scene graph, > 0 after (0 counts as 1).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // A fixed-priority (1) custom listener; returns it.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    // The switch for touch and key listeners (custom events ignore it). Default on.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Whether touches and keys get through now: on, and no transition running.
    bool isInputOpen() const;

    // Raw input, already in design units (the director converts view pixels). Dropped when input is
    // not open; an ended/cancelled of a claimed touch while closed forgets the claims.
    void touchBegan(int id, Vec2 design, Vec2 view);
    void touchMoved(int id, Vec2 design, Vec2 view);
    void touchEnded(int id, Vec2 design, Vec2 view);
    void touchCancelled(int id, Vec2 design, Vec2 view);
    void keyPressed(int keyCode);
    void keyReleased(int keyCode);
    // Run the listeners of `eventName` now, in priority order, whatever the switch.
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Deliver cancelled to every claimer of the active touch and forget it (background, on demand).
    void cancelClaimedTouches();
    // Deliver cancelled to every claimer of `touch` except `keep`, which stays the only claimer
    // (a scroll view taking over a drag from its child widget).
    void cancelTouchForOthers(Touch* touch, EventListener* keep);
    // The touch being tracked, or nullptr.
    Touch* getActiveTouch() const { return active_; }
    // Claimers of the active touch, in delivery order.
    std::vector<EventListener*> getClaimers() const;

    // Listeners of one kind that would hear an event now, in delivery order (tests).
    std::vector<EventListener*> listenersInOrder(EventListener::Kind kind, const std::string& customName = "");
    size_t listenerCount() const;
    void clear();

private:
    // Both add forms: node for scene-graph priority (fixedPriority 0), else nullptr.
    void registerListener(EventListener* l, Node* node, int fixedPriority);
    void ordered(EventListener::Kind kind, const std::string& name, std::vector<EventListener*>& out);
    void releaseTouch();
    bool stillListening(EventListener* l) const;
    void dispatchTouchPhase(TouchPhase phase, int id, Vec2 design, Vec2 view);
    using KeyHandler = std::function<void(int keyCode, Event*)>;
    // Calls `handler` of every open keyboard listener in order (pressed and released share it).
    void dispatchKey(int code, KeyHandler EventListenerKeyboard::*handler);

    std::vector<EventListener*> listeners_;
    std::vector<EventListener*> claimers_;
    bool swallowed_ = false;  // the active touch was swallowed at began
    Touch* active_ = nullptr;
    bool enabled_ = true;
    uint64_t serial_ = 0;
    int dispatching_ = 0;
    std::vector<EventListener*> pendingRemove_;
};

}  // namespace snug
