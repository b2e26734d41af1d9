// The hand-over half of the deep-link entry: the host's thread copies the text and queues the
// handler on the main thread. Apart from DeepLink.cpp so the handler builds without the engine.
#include <mutex>

#include "engine/app.h"
#include "game/shell/DeepLink.h"
#include "host/deep_link.h"

namespace {

std::mutex& Poster_Mutex() {
    static std::mutex m;
    return m;
}
Main_Thread_Poster& Poster() {
    static Main_Thread_Poster p;
    return p;
}

void Default_Post(std::function<void()> work) {
    snug::runOnMainThread(std::move(work));
}

}  // namespace

void Set_Main_Thread_Poster(Main_Thread_Poster poster) {
    std::lock_guard lock(Poster_Mutex());
    Poster() = std::move(poster);
}

void Install_Deep_Link_Entry() {
    snug::host::setDeepLinkReceiver([](std::string link) { handleOnGL(std::move(link)); });
}

void handleOnGL(std::string text) {
    Main_Thread_Poster poster;
    {
        std::lock_guard lock(Poster_Mutex());
        poster = Poster();
    }
    auto work = [text = std::move(text)] { Handle_Deep_Link(text); };
    if (poster) {
        poster(std::move(work));
    } else {
        Default_Post(std::move(work));
    }
}

