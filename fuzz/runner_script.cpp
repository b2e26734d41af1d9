// Any bytes as a runner script: parsing never crashes, and every command it accepts carries numbers
// the runner can turn into frames and window pixels without leaving the int range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    snug::app::ScriptError error;
    auto script = snug::app::parseScript(text, &error);
    if (!script) return 0;
    for (const auto& c : script->commands) {
        for (double n : c.numbers) {
            if (!std::isfinite(n) || std::fabs(n) > 1e6) std::abort();
            (void)static_cast<int>(std::ceil(n * 60));  // frames and pixels, as the runner makes them
        }
        if (c.kind == snug::app::CommandKind::Shot && !snug::app::isSafeShotName(c.text)) std::abort();
    }
    return 0;
}
