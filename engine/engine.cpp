#include "engine/engine.h"

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/labeltext.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "engine/trace.h"

namespace snug {

namespace {
// Wiring between the core and the other modules; set again after every reset.
void connectModules() {
    app::setAudioLifecycleHooks([] { audio().enterBackground(); }, [] { audio().enterForeground(); });
    Director::getInstance()->addEngineUpdateHook([](double dt) { audio().update(dt); });
}
}  // namespace

void shutdownEngine() {
    Director::reset();
    mainthread::clear();
    app::setUrlLauncher(nullptr);
    pool::drainAll();
}

void resetEngine() {
    shutdownEngine();
    // Modules with process-wide state: add their reset calls here.
    resetRandom();
    resetFiles();
    resetStore();
    resetAudio();
    resetTextures();
    resetFonts();
    resetParticles();
    Trace::instance().reset();
    connectModules();
}

void stepFrame(double dt) { Director::getInstance()->mainLoop(dt); }

}  // namespace snug
