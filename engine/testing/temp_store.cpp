/*
 * Writes any preset or planted text to disk before the shared store is pointed at its file by
 * reload().
 */
#include "engine/testing/temp_store.h"

namespace snug::testing {

TempStore::TempStore(const StoreContents& preset) {
    if (!preset.empty()) dir_.write(Store::kFileName, Store::serialize(preset));
    reload();
}

void TempStore::plantFile(std::string_view text) {
    dir_.write(Store::kFileName, text);
    reload();
}

void TempStore::reload() { Store::shared().useFile(); }

}  // namespace snug::testing
