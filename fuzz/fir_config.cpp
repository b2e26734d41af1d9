// Any bytes as the three remote values (order, visibility, interval, split at the first two 0x00
// bytes): the remote configuration must never crash and must always leave a usable level list.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/trace.h"
#include "game/shell/FIR_CONFIG_Parser.h"
#include "game/shell/GameState.h"
#include "host/transport.h"

namespace {
class Remote_Values : public snug::host::Transport {
public:
    std::string values[4];
    snug::host::HostResult call(std::string_view, std::string_view method, std::string_view,
                                const snug::host::HostArg& arg) override {
        auto* index = std::get_if<int>(&arg);
        if (method != "Show_Level_call" || !index || *index < 0 || *index > 3) return snug::host::HostResult::notFound();
        return snug::host::HostResult::string(values[*index]);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (snug::setLogSink([](std::string_view) {}), snug::Trace::instance().setKeepInMemory(false), true);
    (void)quiet;
    auto remote = std::make_shared<Remote_Values>();
    std::string input(reinterpret_cast<const char*>(data), size);
    int part = 0;
    for (char c : input) {
        if (c == '\0' && part < 2) {
            part = part == 0 ? 2 : 3;  // order, then visibility (index 2), then interval (index 3)
            continue;
        }
        remote->values[part] += c;
    }
    snug::host::setCurrentTransport(remote);
    Reset_Game_State();

    FIR_CONFIG_Parser config;
    config.Firebase_Init();

    if (Total_Show_Lvl < 0 || Total_Show_Lvl > Total_Level) __builtin_trap();
    bool seen[13] = {};
    for (int j = 1; j <= Total_Level; ++j) {
        int level = Level_Seq[j];
        if (level < 1 || level > Total_Level || seen[level]) __builtin_trap();  // always a permutation
        seen[level] = true;
    }
    for (int j = 1; j <= Total_Show_Lvl; ++j)
        if (Show_Lvl_Thumb[j] < 1 || Show_Lvl_Thumb[j] > Total_Level) __builtin_trap();
    if (!std::isfinite(Full_AD_Delay)) __builtin_trap();
    if (Full_AD_Delay <= 0 && !IS_FULL_AD) __builtin_trap();
    snug::host::setCurrentTransport(nullptr);
    return 0;
}
