// Any bytes as a host answers file (the runner's --host FILE, the desktop's host.json): reading it
// never crashes, whatever it holds (overflowing numbers, deep nesting, odd types), and the answers
// it gives are then safe to ask for every kind of host method.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_quiet.h"
#include "host/desktop_host.h"
#include "host/scripted_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Quiet();
    std::string text(reinterpret_cast<const char*>(data), size);
    snug::host::ScriptedHost scripted;
    std::string error;
    scripted.loadJson(text, &error);
    snug::host::DesktopHost desktop;
    desktop.loadSettingsText(text, &error);
    // Each kind of method the game calls, with the argument it passes.
    const struct {
        const char* method;
        const char* signature;
        snug::host::HostArg arg;
    } calls[] = {
        {"getreward", "()Ljava/lang/String;", {}},
        {"isConnectedToInternet", "()Z", {}},
        {"Show_Level_call", "(I)Ljava/lang/String;", 3},
        {"Banner_Hide_Call", "()V", {}},
        {"Screen_View_Name", "(Ljava/lang/String;)V", std::string("Main_View")},
    };
    for (const auto& c : calls) {
        scripted.call("org/example/Host", c.method, c.signature, c.arg);
        desktop.call("org/example/Host", c.method, c.signature, c.arg);
    }
    return 0;
}
