#include "engine/backend/driver_load.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <mutex>
#include <thread>

namespace snug::backend {

namespace {

// More devices than a machine has.
constexpr EGLint kMaxDevices = 16;

// The worker; a thread never waited for is joined at exit.
std::mutex gMutex;
std::jthread gWorker;
bool gStarted = false;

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
    std::lock_guard lock(gMutex);
    if (gStarted) return;
    gStarted = true;
    gWorker = std::jthread(loadDriver);
}

void waitForDriverLoad() {
    std::lock_guard lock(gMutex);
    if (gWorker.joinable()) gWorker.join();
}

}  // namespace snug::backend
