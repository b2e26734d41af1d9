#include "engine/engine.h"

#include "engine/app.h"
#include "engine/director.h"
#include "engine/ref.h"
#include "engine/trace.h"

namespace snug {

void shutdownEngine() {
    Director::reset();
    mainthread::clear();
    app::setUrlLauncher(nullptr);
    pool::drainAll();
    // Other modules with process-wide state add their reset calls here (random, files, store,
    // textures, audio, fonts).
}

void resetEngine() {
    shutdownEngine();
    Trace::instance().reset();
}

void stepFrame(double dt) { Director::getInstance()->mainLoop(dt); }

}  // namespace snug
