// The store on a temporary writable folder, for tests: preset contents go into a real `store.kv`
// that the shared store then loads, so tests exercise the same file path the game uses.
#pragma once

#include <string>
#include <string_view>

#include "engine/store.h"
#include "engine/testing/temp_dir.h"

namespace snug::testing {

class TempStore {
public:
    // A fresh writable folder holding `preset` as `store.kv` (none when empty), loaded by the store.
    explicit TempStore(const StoreContents& preset = {});

    // The folder (also the engine's writable folder).
    const TempDir& folder() const { return dir_; }
    // The full path of `store.kv`.
    std::string filePath() const { return dir_.file(Store::kFileName); }
    // The text of `store.kv` as it is on disk ("" when absent).
    std::string fileText() const { return dir_.read(Store::kFileName); }
    // Replace `store.kv` with raw text (for damaged files) and load it.
    void plantFile(std::string_view text);
    // Load `store.kv` again, as a fresh launch would.
    void reload();

private:
    TempWritableFolder dir_;
};

}  // namespace snug::testing
