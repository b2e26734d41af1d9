#include "engine/backend/driver_load.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <mutex>
#include <thread>

namespace snug::backend {

namespace {

// As many devices as SDL's offscreen video looks through.
constexpr EGLint kMaxDevices = 16;

// The worker, joined by the next wait or at exit.
struct Loader {
    std::mutex mutex;
    std::thread thread;
    bool started = false;
    ~Loader() { join(); }
    void join() {
        std::lock_guard lock(mutex);
        if (thread.joinable()) thread.join();
    }
};

Loader& loader() {
    static Loader l;
    return l;
}

void loadDriver() {
    // Kept open for the process's life: the driver it brings stays loaded for every backend.
    void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!egl) return;
    auto getProc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(egl, "eglGetProcAddress"));
    auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(dlsym(egl, "eglInitialize"));
    auto terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(dlsym(egl, "eglTerminate"));
    if (!getProc || !initialize || !terminate) return;
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(getProc("eglQueryDevicesEXT"));
    auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProc("eglGetPlatformDisplayEXT"));
    if (!queryDevices || !platformDisplay) return;
    EGLDeviceEXT devices[kMaxDevices];
    EGLint count = 0;
    if (queryDevices(kMaxDevices, devices, &count) != EGL_TRUE) return;
    // The same choice as SDL's: the first device whose display initialises. EGL hands SDL that same
    // display, already initialised; it is left for SDL to end.
    for (EGLint i = 0; i < count; ++i) {
        EGLDisplay display = platformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
        if (display == EGL_NO_DISPLAY) continue;
        if (initialize(display, nullptr, nullptr) == EGL_TRUE) return;
        terminate(display);
    }
}

}  // namespace

void startDriverLoad() {
    Loader& l = loader();
    std::lock_guard lock(l.mutex);
    if (l.started) return;
    l.started = true;
    l.thread = std::thread(loadDriver);
}

void waitForDriverLoad() { loader().join(); }

}  // namespace snug::backend
