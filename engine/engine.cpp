#include "engine/engine.h"

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/labeltext.h"
#include "engine/memory.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/ref.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "engine/trace.h"

namespace snug {

namespace detail {
void connectModules(Director& director) {
    app::setAudioLifecycleHooks([] { audio().enterBackground(); }, [] { audio().enterForeground(); });
    director.addEngineUpdateHook([](double dt) { audio().update(dt); });
    director.addSceneReleasedHook([] {
        TextureCache::instance().releaseUnused();
        // A scene change is when a software driver's compiler runs, for the shaders new scenes
        // need; its code is let go again until the next one.
        memory::releaseLargeCodeSoon();
    });
}
}  // namespace detail

void shutdownEngine() {
    settlePendingWrites();  // their reports belong to this run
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
    resetSkeletons();
    Trace::instance().reset();
    Director::getInstance();  // a fresh director, wired to the modules
}

void stepFrame(double dt) { Director::getInstance()->mainLoop(dt); }

}  // namespace snug
