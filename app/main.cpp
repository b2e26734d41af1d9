// Engine demo until the desktop game and the headless runner exist: builds a scene with a few nodes
// running actions and timers, steps 120 frames headless and prints the trace as JSON lines.
#include <cstdio>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/trace.h"

namespace {

class Demo_Layer : public snug::Layer {
public:
    SNUG_CREATE_FUNC(Demo_Layer);

    bool init() override {
        if (!Layer::init()) return false;
        using namespace snug;
        auto* mover = Node::create();
        mover->setName("mover");
        mover->setPosition(100, 100);
        addChild(mover, 1);
        mover->runAction(Sequence::create(EaseBackOut::create(MoveTo::create(0.5f, Vec2(320, 568))),
                                          CallFunc::create([mover] {
                                              log("mover arrived at (%.1f, %.1f)", mover->getPositionX(),
                                                  mover->getPositionY());
                                          }),
                                          nullptr));
        auto* blinker = Node::create();
        addChild(blinker, 2);
        blinker->runAction(Repeat::create(Sequence::create(FadeOut::create(0.25f), FadeIn::create(0.25f), nullptr), 2));
        scheduleOnce([](float) { log("one second passed"); }, 1.0f, "tick");
        schedule([this](float) { ++ticks_; }, 0.5f, "half");
        return true;
    }

    void onExit() override {
        Layer::onExit();
        snug::log("demo layer exits after %d half-second ticks", ticks_);
    }

private:
    int ticks_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    snug::Trace::instance().setWriter([](const snug::TraceEvent& e) { std::puts(e.toJsonLine().c_str()); });
    snug::setLogSink([](std::string_view) {});
    snug::log("snugglebrook: engine demo (%d argument(s))", argc - 1);
    auto* director = snug::Director::getInstance();
    auto* scene = snug::Scene::create();
    scene->addChild(Demo_Layer::create());
    director->runWithScene(scene);
    for (int i = 0; i < 120; ++i) snug::stepFrame(1.0 / 60.0);
    snug::shutdownEngine();
    return 0;
}
