/*
 * Delivers touches, keys and named custom events to registered listeners. Registering retains a
 * listener; delivery builds a sorted snapshot of the matching ones with ordered() and checks them
 * again as it goes, because a handler may remove or disable others. One touch is tracked at a
 * time: touchBegan() collects the listeners that claim it, the later phases go to those claimers,
 * and releaseTouch() forgets it. Listeners for all touches at once take part only while nobody has
 * swallowed the touch.
 */
#include "engine/event.h"

#include <algorithm>
#include <unordered_map>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"

namespace snug {

// ---------------------------------------------------------------------------------------------
// Touch and listener factories
// ---------------------------------------------------------------------------------------------
Touch* Touch::create() {
    // The new touch belongs to the autorelease pool, so whoever keeps it past the pool's drain
    // must retain it, as touchBegan() does.
    auto* t = new Touch();
    t->autorelease();
    return t;
}

// A beginning touch sets start, previous and current to the same point, so its first delta is
// zero. Later calls shift current into previous and leave start alone: began at x 10, then 15,
// then 18 gives start 10, previous 15, current 18.
void Touch::setTouchInfo(int id, Vec2 design, Vec2 view, bool began) {
    id_ = id;
    if (began) {
        start_ = previous_ = location_ = design;
        startView_ = previousView_ = viewLocation_ = view;
        return;
    }
    previous_ = location_;
    previousView_ = viewLocation_;
    location_ = design;
    viewLocation_ = view;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* l = new EventListenerTouchAllAtOnce();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> cb) {
    auto* l = new EventListenerCustom();
    l->name_ = name;
    l->onEvent = std::move(cb);
    l->autorelease();
    return l;
}

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------
EventDispatcher::~EventDispatcher() { clear(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    if (!node) {
        log("events: listener or node missing (ignored)");
        return;
    }
    registerListener(l, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* l, int priority) {
    // A requested 0 becomes 1, which places the listener after the scene-graph ones.
    registerListener(l, nullptr, priority == 0 ? 1 : priority);
}

// Fixed priority 0 marks a scene-graph listener, so a fixed one is never 0.
void EventDispatcher::registerListener(EventListener* l, Node* node, int fixedPriority) {
    if (!l) {
        log(node ? "events: listener or node missing (ignored)" : "events: listener missing (ignored)");
        return;
    }
    // One registration stands for one list entry, one retain and one count on the node; a second
    // would upset all three on removal.
    if (l->registered_) {
        log("events: listener registered twice (ignored)");
        return;
    }
    // This reference is given back by the releaseLater() in removeEventListener().
    l->retain();
    l->registered_ = true;
    // The node is not retained here, so its listeners must be removed before it is destroyed.
    l->node_ = node;
    l->fixedPriority_ = fixedPriority;
    l->serial_ = ++serial_;
    // The count lets removeEventListenersForTarget() return early and indexTree() record only
    // nodes that matter, so it must change in step with the list.
    if (node) node->adjustListenerCount(+1);
    listeners_.push_back(l);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> cb) {
    // The returned pointer is borrowed: the registration keeps the listener alive until it is
    // removed. Priority 1 makes it run after scene-graph listeners for the same name.
    auto* l = EventListenerCustom::create(name, std::move(cb));
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeEventListener(EventListener* l) {
    if (!l || !l->registered_) return;
    auto it = std::find(listeners_.begin(), listeners_.end(), l);
    // A listener registered with a different dispatcher is not in this list and is left untouched.
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    // Dropping the claim as well keeps later touch phases from reaching a removed listener, and a
    // phase already being delivered checks this list before each claimer's call.
    claimers_.erase(std::remove(claimers_.begin(), claimers_.end(), l), claimers_.end());
    // Snapshots taken by a dispatch in progress may still hold this listener; the cleared flag is
    // what makes them skip it.
    l->registered_ = false;
    if (l->node_) l->node_->adjustListenerCount(-1);
    l->node_ = nullptr;
    // A listener may remove itself inside its own callback: keep it alive until the phase ends.
    l->releaseLater();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node || node->listenerCount() == 0) return;
    // Collected first, because removeEventListener() erases from listeners_ and would break a loop
    // running over it.
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
        if (l->getKind() == EventListener::Kind::Custom && static_cast<EventListenerCustom*>(l)->getEventName() == name)
            doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> doomed = listeners_;
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::clear() {
    // Listeners go first and the touch is then dropped silently, so no cancel callback runs from
    // here or from the destructor.
    removeAllEventListeners();
    releaseTouch();
}

size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

// Only flips the flag. A touch already active is not cancelled: its moves are dropped while input
// is closed, and its end makes dispatchTouchPhase() forget it. Custom events ignore this flag.
void EventDispatcher::setEnabled(bool enabled) { enabled_ = enabled; }

bool EventDispatcher::isInputOpen() const {
    if (!enabled_) return false;
    // Uses the existing director only, so asking during teardown does not create a new one.
    Director* d = Director::existingInstance();
    return !(d && d->isTransitionRunning());
}

// ---------------------------------------------------------------------------------------------
// Priority
// ---------------------------------------------------------------------------------------------
namespace {
// Draw-order index of every node that has listeners (later drawn = higher).
void indexTree(const Node* n, std::unordered_map<const Node*, uint64_t>& index, uint64_t& counter) {
    const std::vector<Node*>& kids = n->getChildrenInDrawOrder();
    size_t i = 0;
    // Children with negative z are drawn before their parent and so get lower numbers. A parent
    // with child A at z -1 and child B at z 0 yields A 1, parent 2, B 3, so B hears first. This
    // relies on the children arriving sorted by z.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) indexTree(kids[i], index, counter);
    ++counter;
    if (n->listenerCount() > 0) index[n] = counter;
    for (; i < kids.size(); ++i) indexTree(kids[i], index, counter);
}
}  // namespace

bool EventDispatcher::stillListening(EventListener* l) const {
    // Asked again right before most callbacks, since an earlier handler may have removed or
    // disabled the listener or stopped its node. A fixed-priority listener has no node and needs
    // only the first test.
    if (!l->registered_ || !l->enabled_) return false;
    return !l->node_ || l->node_->isRunning();
}

void EventDispatcher::ordered(EventListener::Kind kind, const std::string& name, std::vector<EventListener*>& out) {
    out.clear();
    // The result is three groups joined in order: negative priorities, scene-graph listeners, then
    // positive priorities. Fixed priorities 3, -1 and -5 plus one node listener come out as -5,
    // -1, node, 3.
    std::vector<EventListener*> graph, before, after;
    for (EventListener* l : listeners_) {
        if (l->getKind() != kind || !stillListening(l)) continue;
        if (kind == EventListener::Kind::Custom && static_cast<EventListenerCustom*>(l)->getEventName() != name) continue;
        if (l->node_) graph.push_back(l);
        else if (l->fixedPriority_ < 0) before.push_back(l);
        else after.push_back(l);
    }
    auto byFixed = [](const EventListener* a, const EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        // Equal priorities fall back to registration order, which keeps the result the same from
        // run to run.
        return a->serial_ < b->serial_;
    };
    std::sort(before.begin(), before.end(), byFixed);
    std::sort(after.begin(), after.end(), byFixed);
    if (!graph.empty()) {
        std::unordered_map<const Node*, uint64_t> index;
        uint64_t counter = 0;
        std::vector<const Node*> roots;
        if (Director* d = Director::existingInstance()) {
            // Roots listed later get higher numbers. The outgoing scene goes first and the stack
            // follows from bottom to top, so the top scene's listeners come ahead of those in the
            // scenes below.
            if (Scene* out0 = d->getOutgoingScene()) roots.push_back(out0);
            for (Scene* s : d->getSceneStack()) roots.push_back(s);
        }
        for (EventListener* l : graph) {
            const Node* root = l->node_;
            while (root->getParent()) root = root->getParent();
            // A node whose tree is not among the director's scenes still needs a number, so its
            // root is added at the end and ranks above the scenes.
            if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
        }
        for (const Node* r : roots) indexTree(r, index, counter);
        // Highest draw number first, so what is drawn on top hears first; listeners on the same
        // node keep their registration order.
        std::stable_sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
            uint64_t ia = index[a->node_], ib = index[b->node_];
            if (ia != ib) return ia > ib;
            return a->serial_ < b->serial_;
        });
    }
    out.insert(out.end(), before.begin(), before.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), after.begin(), after.end());
}

std::vector<EventListener*> EventDispatcher::listenersInOrder(EventListener::Kind kind, const std::string& name) {
    std::vector<EventListener*> out;
    ordered(kind, name, out);
    return out;
}

std::vector<EventListener*> EventDispatcher::getClaimers() const { return claimers_; }

// ---------------------------------------------------------------------------------------------
// Touches
// ---------------------------------------------------------------------------------------------
void EventDispatcher::releaseTouch() {
    // Forgets the touch without telling anyone. A caller that wants to send cancels must copy the
    // claimers and the swallow flag before this.
    claimers_.clear();
    swallowed_ = false;
    if (active_) {
        // Balances the retain in touchBegan(). The release is deferred because handlers further up
        // the call stack may still be using the touch.
        active_->releaseLater();
        active_ = nullptr;
    }
}

void EventDispatcher::touchBegan(int id, Vec2 design, Vec2 view) {
    if (!isInputOpen()) return;
    if (active_) return;  // one active touch: a second pointer is ignored until the first ends
    active_ = Touch::create();
    active_->retain();
    active_->setTouchInfo(id, design, view, true);
    // A handler may cancel the touch, which clears active_. This reference keeps the object alive
    // for the rest of the method, and comparing it with active_ shows whether the touch is still
    // the current one.
    RefPtr<Touch> touch(active_);
    Event event(Event::Type::Touch);
    ++dispatching_;
    std::vector<EventListener*> list;
    // Listeners added by a handler are not in this snapshot and do not hear this touch begin.
    ordered(EventListener::Kind::TouchOneByOne, "", list);
    for (EventListener* base : list) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (!stillListening(l) || !l->onTouchBegan) continue;
        // After a swallow, only listeners that asked to watch swallowed touches are still offered
        // it, and they may claim it too.
        if (swallowed_ && !l->isWatchingSwallowedTouches()) continue;
        if (active_ != touch.get()) break;  // cancelled from inside a handler
        event.setCurrentTarget(l->getNode());
        // Calls a copy, so a handler may replace or clear its own callback without destroying the
        // function that is running. The other dispatch loops do the same.
        auto began = l->onTouchBegan;
        // Returning true is not enough: the handler may have cancelled the touch or removed its
        // own listener, and neither may leave a claim behind.
        if (began(touch.get(), &event) && active_ == touch.get() && l->isRegistered()) {
            claimers_.push_back(l);
            if (l->isSwallowTouches()) swallowed_ = true;
        }
    }
    if (!swallowed_ && active_ == touch.get()) {
        ordered(EventListener::Kind::TouchAllAtOnce, "", list);
        std::vector<Touch*> touches{touch.get()};
        for (EventListener* base : list) {
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
            if (!stillListening(l) || !l->onTouchesBegan) continue;
            event.setCurrentTarget(l->getNode());
            auto fn = l->onTouchesBegan;
            fn(touches, &event);
        }
    }
    --dispatching_;
}

void EventDispatcher::dispatchTouchPhase(TouchPhase phase, int id, Vec2 design, Vec2 view) {
    // Phases for a pointer other than the tracked one are ignored, including those of a second
    // finger whose start was refused.
    if (!active_ || active_->getId() != id) return;
    if (!isInputOpen()) {
        // Dropped; a claimed touch that ends meanwhile is forgotten.
        if (phase != TouchPhase::Moved) releaseTouch();
        return;
    }
    RefPtr<Touch> touch(active_);
    touch->setTouchInfo(id, design, view, false);
    Event event(Event::Type::Touch);
    ++dispatching_;
    // Iterates over a copy, because a handler may change claimers_ by removing a listener or
    // through cancelTouchForOthers().
    std::vector<EventListener*> claimers = claimers_;
    for (EventListener* base : claimers) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        // A disabled or paused claimer misses this phase but keeps its claim, so it hears later
        // phases if it is active again by then.
        if (!stillListening(l)) continue;
        // Skips a claimer that lost its claim to an earlier handler in this same phase.
        if (std::find(claimers_.begin(), claimers_.end(), base) == claimers_.end()) continue;
        auto& fn = phase == TouchPhase::Moved   ? l->onTouchMoved
                   : phase == TouchPhase::Ended ? l->onTouchEnded
                                                : l->onTouchCancelled;
        if (!fn) continue;
        event.setCurrentTarget(l->getNode());
        auto call = fn;
        call(touch.get(), &event);
    }
    if (!swallowed_) {
        std::vector<EventListener*> list;
        // The list is built anew for each phase, so a listener added while the finger is down can
        // get a move or an end without having had a beginning.
        ordered(EventListener::Kind::TouchAllAtOnce, "", list);
        std::vector<Touch*> touches{touch.get()};
        for (EventListener* base : list) {
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
            if (!stillListening(l)) continue;
            auto& fn = phase == TouchPhase::Moved   ? l->onTouchesMoved
                       : phase == TouchPhase::Ended ? l->onTouchesEnded
                                                    : l->onTouchesCancelled;
            if (!fn) continue;
            event.setCurrentTarget(l->getNode());
            auto call = fn;
            call(touches, &event);
        }
    }
    --dispatching_;
    // If a handler has already cancelled this touch, active_ is null or belongs to a newer touch,
    // which must not be released here.
    if (phase != TouchPhase::Moved && active_ == touch.get()) releaseTouch();
}

void EventDispatcher::touchMoved(int id, Vec2 design, Vec2 view) { dispatchTouchPhase(TouchPhase::Moved, id, design, view); }
void EventDispatcher::touchEnded(int id, Vec2 design, Vec2 view) { dispatchTouchPhase(TouchPhase::Ended, id, design, view); }
void EventDispatcher::touchCancelled(int id, Vec2 design, Vec2 view) { dispatchTouchPhase(TouchPhase::Cancelled, id, design, view); }

void EventDispatcher::cancelClaimedTouches() {
    if (!active_) return;
    RefPtr<Touch> touch(active_);
    std::vector<EventListener*> claimers = claimers_;
    bool swallowed = swallowed_;
    // Released before the callbacks run, so a handler that calls back into this method finds no
    // active touch and returns at once. Input need not be open for the cancels to go out.
    releaseTouch();
    Event event(Event::Type::Touch);
    for (EventListener* base : claimers) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        // Tests registration only, so a claimer that is disabled or whose node has stopped still
        // gets its cancel and can undo its pressed state.
        if (!l->isRegistered() || !l->onTouchCancelled) continue;
        event.setCurrentTarget(l->getNode());
        auto call = l->onTouchCancelled;
        call(touch.get(), &event);
    }
    if (!swallowed) {
        std::vector<EventListener*> list;
        ordered(EventListener::Kind::TouchAllAtOnce, "", list);
        std::vector<Touch*> touches{touch.get()};
        for (EventListener* base : list) {
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
            if (!l->onTouchesCancelled) continue;
            event.setCurrentTarget(l->getNode());
            auto call = l->onTouchesCancelled;
            call(touches, &event);
        }
    }
}

// Hands the touch over to one listener and cancels the other claimers. The kept listener becomes a
// claimer even if it had not claimed before; it must be a one-by-one listener, since claimers are
// cast to that type. With no listener to keep, nobody holds the claim afterwards. A touch that is
// not the active one is ignored, and the swallow flag stays as it was.
void EventDispatcher::cancelTouchForOthers(Touch* touch, EventListener* keep) {
    if (!touch || touch != active_) return;
    RefPtr<Touch> hold(touch);
    std::vector<EventListener*> others;
    for (EventListener* l : claimers_)
        if (l != keep) others.push_back(l);
    // Updated before the cancels go out, so a phase being delivered right now also skips the
    // listeners that lost their claim.
    claimers_.clear();
    if (keep && keep->isRegistered()) claimers_.push_back(keep);
    Event event(Event::Type::Touch);
    for (EventListener* base : others) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (!l->isRegistered() || !l->onTouchCancelled) continue;
        event.setCurrentTarget(l->getNode());
        auto call = l->onTouchCancelled;
        call(touch, &event);
    }
}

// ---------------------------------------------------------------------------------------------
// Keys and custom events
// ---------------------------------------------------------------------------------------------
void EventDispatcher::dispatchKey(int code, KeyHandler EventListenerKeyboard::*handler) {
    // Both key directions share this path; the member pointer picks which callback of each
    // listener to run. Keys arriving while input is closed are dropped, not queued.
    if (!isInputOpen()) return;
    std::vector<EventListener*> list;
    ordered(EventListener::Kind::Keyboard, "", list);
    Event event(Event::Type::Keyboard);
    for (EventListener* base : list) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!stillListening(l) || !(l->*handler)) continue;
        event.setCurrentTarget(l->getNode());
        auto call = l->*handler;
        call(code, &event);  // no swallowing: a screen and its panel both hear every key
    }
}

void EventDispatcher::keyPressed(int code) { dispatchKey(code, &EventListenerKeyboard::onKeyPressed); }

void EventDispatcher::keyReleased(int code) { dispatchKey(code, &EventListenerKeyboard::onKeyReleased); }

// Runs at once inside the caller and does not check whether input is open, so custom events also
// arrive during a fade. The event lives on this method's stack, so a handler must not keep the
// pointer. A handler that stops the event keeps it from the listeners after it in the order.
void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    std::vector<EventListener*> list;
    ordered(EventListener::Kind::Custom, name, list);
    EventCustom event(name, userData);
    for (EventListener* base : list) {
        auto* l = static_cast<EventListenerCustom*>(base);
        if (!stillListening(l) || !l->onEvent) continue;
        event.setCurrentTarget(l->getNode());
        auto call = l->onEvent;
        call(&event);
        if (event.isStopped()) break;
    }
}

}  // namespace snug
