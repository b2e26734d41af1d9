/*
 * Sends touches, back keys, app lifecycle changes and custom events into an engine with a running
 * scene, and checks which listeners hear them and in what order. Each test builds a Stage,
 * attaches listeners to nodes through the dispatcher and then feeds input through the stage's
 * engine. Listeners mostly append strings to a log owned by the test, so a single comparison
 * covers both who was called and the order. Delivery is synchronous: when an engine call returns,
 * its callbacks have run and the log can be compared.
 */
#include "engine/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/testing/test_engine.h"

namespace snug {
namespace {

using testing::TestEngine;
using testing::TestEngineOptions;

// A touch listener that records what it hears under a name.
struct Probe {
    std::vector<std::string>* log;
    std::string name;
    // Kept so that a test can change flags on the listener after it has been registered.
    EventListenerTouchOneByOne* listener = nullptr;

    // A probe is registered as soon as it is built. Its callbacks capture this, so it must stay
    // where it was constructed: a copy or a move would leave them pointing at the old object. The
    // claim argument becomes the answer of onTouchBegan and decides whether the later phases of
    // that touch arrive. The swallow argument keeps a claimed touch from the listeners below.
    Probe(std::vector<std::string>* l, std::string n, Node* node, bool claim, bool swallow = false) : log(l), name(std::move(n)) {
        listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The claim flag is captured by value because the constructor's parameter is gone by the
        // time a touch arrives.
        listener->onTouchBegan = [this, claim](Touch*, Event*) {
            log->push_back(name + ":began");
            return claim;
        };
        listener->onTouchMoved = [this](Touch*, Event*) { log->push_back(name + ":moved"); };
        listener->onTouchEnded = [this](Touch*, Event*) { log->push_back(name + ":ended"); };
        listener->onTouchCancelled = [this](Touch*, Event*) { log->push_back(name + ":cancelled"); };
        node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
};

struct Stage {
    TestEngine engine;
    Scene* scene = nullptr;
    Layer* layer = nullptr;
    explicit Stage(const TestEngineOptions& o = {}) : engine(o) {
        // The engine member is constructed before this body runs, so the nodes are created with an
        // engine already in place.
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        engine.runScene(scene);
    }
    EventDispatcher* dispatcher() { return engine.director()->getEventDispatcher(); }
};

TEST(TouchTest, ViewPixelsMapToDesignUnitsUnderExactFit) {
    // The design space is 640 by 1136 with y pointing up, while window pixels count y downwards.
    // Each axis is scaled on its own: in a 1080 by 2340 window, pixel (540, 585) gives x = 540 *
    // 640 / 1080 = 320 and y = 1136 * (1 - 585 / 2340) = 852.
    struct Case {
        int w, h;
        Vec2 px, design;
    } cases[] = {
        {640, 1136, {0, 0}, {0, 1136}},
        {640, 1136, {320, 568}, {320, 568}},
        {1080, 2340, {1080, 2340}, {640, 0}},
        {1080, 2340, {540, 585}, {320, 852}},
        {1536, 2048, {384, 1536}, {160, 284}},
        {1536, 2048, {1536, 0}, {640, 1136}},
    };
    for (const auto& c : cases) {
        TestEngineOptions o;
        o.windowWidth = c.w;
        o.windowHeight = c.h;
        Stage s(o);
        // No row expects -1 anywhere, so a callback that never ran fails the checks and cannot
        // pass by accident.
        Vec2 seen(-1, -1), seenView(-1, -1), delta(-1, -1);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&](Touch* t, Event*) {
            seen = t->getLocation();
            seenView = t->getLocationInView();
            delta = t->getDelta();
            return true;
        };
        s.dispatcher()->addEventListenerWithSceneGraphPriority(l, s.layer);
        // This call takes window pixels. The touchDown and touchMove used by the other tests take
        // design units.
        s.engine.touchDownPx(c.px);
        EXPECT_NEAR(seen.x, c.design.x, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(seen.y, c.design.y, 1e-3) << c.w << "x" << c.h;
        // The view location is the pixel passed in, with no scaling, so it can be compared
        // exactly.
        EXPECT_EQ(seenView, c.px);
        EXPECT_EQ(delta, Vec2(0, 0));
        // And the kit's design-unit helpers take the same road back.
        Vec2 p = s.engine.designToPixels(c.design);
        EXPECT_NEAR(p.x, c.px.x, 1e-2);
        EXPECT_NEAR(p.y, c.px.y, 1e-2);
    }
}

TEST(TouchTest, MovedCarriesPreviousStartAndDelta) {
    Stage s;
    Vec2 prev, start, delta;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        prev = t->getPreviousLocation();
        start = t->getStartLocation();
        delta = t->getDelta();
    };
    s.dispatcher()->addEventListenerWithSceneGraphPriority(l, s.layer);
    s.engine.touchDown({100, 100});
    s.engine.touchMove({110, 90});
    s.engine.touchMove({130, 95});
    // Both moves ran the callback, and the locals hold what the second one saw. The previous point
    // is the first move's and the start is still the touch down, so the delta is 130 - 110 = 20
    // and 95 - 90 = 5.
    EXPECT_NEAR(prev.x, 110, 1e-3);
    EXPECT_NEAR(start.x, 100, 1e-3);
    EXPECT_NEAR(delta.x, 20, 1e-3);
    EXPECT_NEAR(delta.y, 5, 1e-3);
}

TEST(TouchTest, PriorityIsReverseDrawOrderComputedAtDispatch) {
    Stage s;
    std::vector<std::string> log;
    // Drawn from back to front, the nodes are under, layer, early, late, panel and menu. A child
    // with negative z is drawn before its parent, so under hears the touch after the layer does.
    Node* panel = Node::create();
    s.layer->addChild(panel, 10);
    Node* menu = Node::create();
    panel->addChild(menu, 1);
    Node* under = Node::create();
    s.layer->addChild(under, -1);
    Node* early = Node::create();
    Node* late = Node::create();
    s.layer->addChild(early, 3);
    s.layer->addChild(late, 3);
    // The probes are registered in an order that is neither the draw order nor its reverse, so the
    // expected log cannot come from registration. None of them claims, so each hears only the
    // began phase.
    Probe pLayer(&log, "layer", s.layer, false);
    Probe pUnder(&log, "under", under, false);
    Probe pPanel(&log, "panel", panel, false);
    Probe pMenu(&log, "menu", menu, false);
    Probe pEarly(&log, "early", early, false);
    Probe pLate(&log, "late", late, false);
    s.engine.tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"menu:began", "panel:began", "late:began", "early:began", "layer:began",
                                             "under:began"}));
    // Re-setting z re-orders at the next dispatch; hidden nodes keep their place.
    log.clear();
    // The value is the one it already had, yet setting it moves early behind its equal sibling
    // late in draw order. It is then drawn after late and so hears the touch first.
    early->setLocalZOrder(3);
    panel->setVisible(false);
    s.engine.tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"menu:began", "panel:began", "early:began", "late:began", "layer:began",
                                             "under:began"}));
}

TEST(TouchTest, ClaimsRouteTheRestAndSwallowStopsLowerListeners) {
    Stage s;
    std::vector<std::string> log;
    Node* top = Node::create();
    s.layer->addChild(top, 5);
    Node* mid = Node::create();
    s.layer->addChild(mid, 4);
    Probe pTop(&log, "top", top, true);         // claims, does not swallow
    Probe pMid(&log, "mid", mid, false);        // does not claim
    Probe pLayer(&log, "layer", s.layer, true); // claims
    // Several listeners may claim the same touch as long as none of them swallows it. Here top and
    // layer both do and get the later phases, while mid declined and hears no more after began.
    s.engine.touchDown({1, 1});
    s.engine.touchMove({2, 2});
    s.engine.touchUp({2, 2});
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "mid:began", "layer:began", "top:moved", "layer:moved",
                                             "top:ended", "layer:ended"}));
    log.clear();
    // Swallowing takes effect together with the claim: mid and layer are not even offered the
    // began phase.
    pTop.listener->setSwallowTouches(true);
    s.engine.tap({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "top:ended"}));
    log.clear();
    // A disabled listener is passed over entirely, so its swallow flag no longer shields the ones
    // below.
    pTop.listener->setEnabled(false);
    s.engine.tap({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"mid:began", "layer:began", "layer:ended"}));
}

TEST(TouchTest, AllAtOnceListenersGetTheTouchesLeftUnswallowed) {
    Stage s;
    std::vector<std::string> log;
    Node* button = Node::create();
    s.layer->addChild(button, 1);
    Probe pButton(&log, "button", button, true, true);
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) { log.push_back("all:began" + std::to_string(t.size())); };
    all->onTouchesEnded = [&](const std::vector<Touch*>&, Event*) { log.push_back("all:ended"); };
    s.dispatcher()->addEventListenerWithSceneGraphPriority(all, s.layer);
    // With its only touch swallowed, the all-at-once listener is not called with an empty list. It
    // is not called at all, neither for began nor for ended.
    s.engine.tap({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"button:began", "button:ended"}));
    log.clear();
    pButton.listener->setSwallowTouches(false);
    s.engine.tap({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"button:began", "all:began1", "button:ended", "all:ended"}));
}

TEST(TouchTest, OneActiveTouchAtATime) {
    Stage s;
    std::vector<std::string> log;
    Probe p(&log, "p", s.layer, true);
    // The second argument tells the fingers apart. Finger 0 holds the single slot until its own
    // touch ends, and everything finger 1 does before that is dropped, its touch up included.
    s.engine.touchDown({1, 1}, 0);
    s.engine.touchDown({5, 5}, 1);  // a second finger is ignored
    s.engine.touchMove({6, 6}, 1);
    s.engine.touchUp({6, 6}, 1);
    s.engine.touchUp({1, 1}, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"p:began", "p:ended"}));
    s.engine.touchDown({5, 5}, 1);  // free again once the first ended
    // The last entry before this touch was p:ended, so looking at the back of the log is enough to
    // see the new one.
    EXPECT_EQ(log.back(), "p:began");
}

TEST(TouchTest, SwitchedOffDispatcherDropsInputAndForgetsClaimsEndingMeanwhile) {
    Stage s;
    std::vector<std::string> log;
    Probe p(&log, "p", s.layer, true);
    int keys = 0;
    auto* k = EventListenerKeyboard::create();
    // Codes are summed, so the total shows the number of releases as well: it stays 0 while input
    // is dropped and equals kKeyBack after exactly one.
    k->onKeyReleased = [&](int code, Event*) { keys += code; };
    s.dispatcher()->addEventListenerWithSceneGraphPriority(k, s.layer);
    int custom = 0;
    s.dispatcher()->addCustomEventListener("ping", [&](EventCustom*) { ++custom; });

    s.engine.touchDown({1, 1});
    // The touch is already claimed when the switch goes off. Its end is not delivered, but the
    // dispatcher still has to take note of it, or the claim would live on after the switch is
    // turned back on.
    s.dispatcher()->setEnabled(false);
    s.engine.touchMove({2, 2});
    s.engine.touchUp({2, 2});
    s.engine.back();
    s.engine.customEvent("ping");  // custom events ignore the switch
    s.dispatcher()->setEnabled(true);
    s.engine.touchMove({3, 3});  // the claim was forgotten
    EXPECT_EQ(log, (std::vector<std::string>{"p:began"}));
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(custom, 1);
    // A new tap has to work, which shows that the finger lifted in the meantime no longer counts
    // as the active touch.
    s.engine.tap({1, 1});
    s.engine.back();
    EXPECT_EQ(log.back(), "p:ended");
    EXPECT_EQ(keys, kKeyBack);
}

// Covers three ways of not running: never added to the scene, paused after registering, and
// removed after registering. Every probe would claim, so reaching any one of them would leave an
// entry in the log.
TEST(TouchTest, ListenersOfNodesThatDoNotRunHearNothing) {
    Stage s;
    std::vector<std::string> log;
    Node* loose = Node::create();  // never added
    Probe pLoose(&log, "loose", loose, true);
    Node* paused = Node::create();
    s.layer->addChild(paused);
    Probe pPaused(&log, "paused", paused, true);
    paused->pause();
    Node* gone = Node::create();
    s.layer->addChild(gone);
    Probe pGone(&log, "gone", gone, true);
    gone->removeFromParent();
    EXPECT_FALSE(pGone.listener->isRegistered());  // removal took the listener at once
    s.engine.tap({1, 1});
    EXPECT_TRUE(log.empty());
}

TEST(TouchTest, SelfRemovalInsideACallbackIsSafeAndListenersAddedMeanwhileWait) {
    Stage s;
    std::vector<std::string> log;
    Node* button = Node::create();
    s.layer->addChild(button, 1);
    // Held by pointer because the probe is made inside the callback and must then stay at one
    // address until the test ends.
    std::unique_ptr<Probe> late;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&, button](Touch*, Event*) {
        log.push_back("button:began");
        // Removing the button takes away the listener whose callback is running now. It also means
        // that this callback runs only once, so late is created only once.
        button->removeFromParent();
        late = std::make_unique<Probe>(&log, "late", s.layer, true);  // added during dispatch
        return true;
    };
    s.dispatcher()->addEventListenerWithSceneGraphPriority(l, button);
    Probe pLayer(&log, "layer", s.layer, false);
    s.engine.touchDown({1, 1});
    // The dispatch in progress carries on to the layer after the removal, and the probe added
    // meanwhile is left out of it.
    EXPECT_EQ(log, (std::vector<std::string>{"button:began", "layer:began"}));
    s.engine.touchUp({1, 1});
    EXPECT_EQ(log.size(), 2u);  // the button's claim went with it
    s.engine.tap({1, 1});  // the listener added during the first dispatch hears this one
    // The layer and late probes sit on the same node, so draw order cannot separate them. They
    // hear the touch in the order they were registered.
    EXPECT_EQ(log, (std::vector<std::string>{"button:began", "layer:began", "layer:began", "late:began", "late:ended"}));
}

TEST(TouchTest, BackgroundCancelsClaimsAndForegroundRaisesItsEventLast) {
    Stage s;
    std::vector<std::string> log;
    // The object is handed to no one. Constructing it is enough for the engine to call it on
    // lifecycle changes.
    struct App : Application {
        std::vector<std::string>* log;
        explicit App(std::vector<std::string>* l) : log(l) {}
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override { log->push_back("app:background"); }
        void applicationWillEnterForeground() override { log->push_back("app:foreground"); }
    } app(&log);
    // These hooks are global and hold a reference to this test's log, so they have to be cleared
    // before the test returns. Left in place, they would write to a destroyed vector.
    app::setAudioLifecycleHooks([&] { log.push_back("audio:pause"); }, [&] { log.push_back("audio:resume"); });
    Probe claimer(&log, "claimer", s.layer, true);
    s.dispatcher()->addCustomEventListener(kEventComeToForeground, [&](EventCustom*) { log.push_back("event"); });
    s.engine.touchDown({1, 1});
    // Drops the began entry, so the expected log starts with the move to the background.
    log.clear();
    s.engine.background();
    s.engine.touchUp({1, 1});  // the cancelled touch is over
    s.engine.foreground();
    // The two directions mirror each other. Going away, the app is told before the audio pauses
    // and the claims are cancelled. Coming back, the audio resumes before the app is told, and the
    // custom event follows when both are ready.
    EXPECT_EQ(log, (std::vector<std::string>{"app:background", "audio:pause", "claimer:cancelled", "audio:resume",
                                             "app:foreground", "event"}));
    app::setAudioLifecycleHooks(nullptr, nullptr);
}

TEST(TouchTest, ScrollViewHooksWatchSwallowedTouchesAndTakeThemOver) {
    Stage s;
    std::vector<std::string> log;
    Node* view = Node::create();
    s.layer->addChild(view, 1);
    Node* widget = Node::create();
    view->addChild(widget);
    Probe pWidget(&log, "widget", widget, true, true);
    Probe pView(&log, "view", view, true);
    // With this flag the view is offered the touch although its child widget, which comes first,
    // swallows it. The layer lacks the flag and hears nothing.
    pView.listener->setWatchesSwallowedTouches(true);
    Probe pLayer(&log, "layer", s.layer, true);
    s.engine.touchDown({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"widget:began", "view:began"}));
    // A touch is active only between down and up, so it has to be fetched here, before the finger
    // lifts.
    Touch* t = s.dispatcher()->getActiveTouch();
    ASSERT_NE(t, nullptr);
    // Withdraws every claim but that of the listener passed in. The widget gets a cancelled in
    // place of an ended, and the remaining phases go to the view alone.
    s.dispatcher()->cancelTouchForOthers(t, pView.listener);
    s.engine.touchMove({30, 1});
    s.engine.touchUp({30, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"widget:began", "view:began", "widget:cancelled", "view:moved", "view:ended"}));
}

TEST(KeyboardTest, EveryKeyboardListenerHearsInPriorityOrder) {
    Stage s;
    std::vector<std::string> log;
    Node* panel = Node::create();
    s.layer->addChild(panel, 1);
    // The layer is registered first but must be heard second, so the order again comes from
    // drawing.
    for (auto [node, name] : {std::pair<Node*, const char*>{s.layer, "layer"}, {panel, "panel"}}) {
        auto* k = EventListenerKeyboard::create();
        // Copied into a string that the callbacks capture by value, since they outlive this pass
        // of the loop.
        std::string n = name;
        k->onKeyPressed = [&log, n](int code, Event*) { log.push_back(n + ":down" + std::to_string(code)); };
        k->onKeyReleased = [&log, n](int code, Event*) { log.push_back(n + ":up" + std::to_string(code)); };
        s.dispatcher()->addEventListenerWithSceneGraphPriority(k, node);
    }
    // One call sends a press and then a release. Keys are not claimed, so the press reaches both
    // listeners before the release starts.
    s.engine.back();
    EXPECT_EQ(log, (std::vector<std::string>{"panel:down6", "layer:down6", "panel:up6", "layer:up6"}));
}

TEST(CustomEventTest, NamedEventsRunSynchronouslyWithTheirPayload) {
    Stage s;
    int value = 0;
    Node* n = Node::create();
    s.layer->addChild(n);
    // The payload travels as an untyped pointer, so the sender and the listener must agree that it
    // is an int.
    auto* l = EventListenerCustom::create("score", [&](EventCustom* e) { value += *static_cast<int*>(e->getUserData()); });
    s.dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    int payload = 5;
    s.engine.customEvent("score", &payload);
    // Carries the same payload under another name. Without matching by name the total would be 10.
    s.engine.customEvent("other", &payload);
    EXPECT_EQ(value, 5);
    n->removeFromParent();
    s.engine.customEvent("score", &payload);
    EXPECT_EQ(value, 5);
}

}  // namespace
}  // namespace snug
