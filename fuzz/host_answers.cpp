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
    const char* methods[] = {"getreward", "CheckConsent", "isConnectedToInternet", "Show_Level_call",
                             "Banner_Hide_Call", "Screen_View_Name"};
    const char* signatures[] = {"()Ljava/lang/String;", "()Z", "()V", "(I)Ljava/lang/String;",
                                "(Ljava/lang/String;)V"};
    const snug::host::HostArg args[] = {{}, 0, 3, std::string("Main_View")};
    for (const char* m : methods)
        for (const char* s : signatures)
            for (const auto& a : args) {
                scripted.call("org/example/Host", m, s, a);
                desktop.call("org/example/Host", m, s, a);
            }
    return 0;
}
