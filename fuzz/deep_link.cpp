// Any bytes as a deep link: the handler, the query reader and the path reader must never crash, and
// a link counts only when its last segment is a positive number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "game/shell/DeepLink.h"
#include "game/shell/GameState.h"
#include "game/shell/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (snug::setLogSink([](std::string_view) {}), true);
    (void)quiet;
    const std::string link(reinterpret_cast<const char*>(data), size);
    Reset_Deep_Link();
    IS_Deeplink = false;
    Handle_Deep_Link(link);
    if (IS_Deeplink && Trim_Blanks(link).empty()) __builtin_trap();

    std::string value;
    if (Link_Query_Value(link, "deep_link_value", value) && value.size() > link.size()) __builtin_trap();
    if (Link_Path(link).size() > link.size()) __builtin_trap();

    // Handling the same link again changes nothing.
    IS_Deeplink = false;
    Handle_Deep_Link(link);
    if (IS_Deeplink) __builtin_trap();
    return 0;
}
