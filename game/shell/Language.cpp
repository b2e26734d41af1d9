/*
 * Maps host language codes to numbers and settles Selected_Language from the host once, then from
 * the store. The one-time flag must already have been written by the first-run keys, because a
 * missing flag reads as false and skips the host.
 */
#include "game/shell/Language.h"

#include <array>

#include "engine/log.h"
#include "engine/store.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/GameState.h"

namespace {

// Index + 1 is the language number.
constexpr std::array<std::string_view, Language_Count> kLanguageCodes = {"en", "fr", "de", "pl", "es", "pt", "ro", "ar"};

}  // namespace

int Language_From_Code(std::string_view code) {
    for (size_t i = 0; i < kLanguageCodes.size(); ++i) {
        if (kLanguageCodes[i] == code) return static_cast<int>(i) + 1;
    }
    return 1;
}

void Multi_Language_Call() {
    auto& store = snug::Store::shared();
    if (store.getBool(Key_First_Time_Call)) {
        // The flag is cleared and flushed before the host is asked, so a run that ends in between
        // uses the stored code next time.
        store.setBool(Key_First_Time_Call, false);
        store.flush();
        Selected_Language = Language_From_Code(BridgeClass::Default_Language());
        store.setInt(Key_Language_Code, Selected_Language);
        store.flush();
        return;
    }
    // A missing key reads as 0 and so takes the out-of-range branch.
    const int stored = store.getInt(Key_Language_Code);
    if (stored >= 1 && stored <= Language_Count) {
        Selected_Language = stored;
    } else {
        snug::log("language: stored code %d is not a language, keeping %d", stored, Selected_Language);
    }
}
