// A temporary folder for tests, deleted with everything in it when the object goes away.
#pragma once

#include <string>
#include <string_view>

namespace snug::testing {

class TempDir {
public:
    // Make a fresh folder under the system's temporary folder.
    TempDir();
    // Delete the folder and its contents.
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's full path (no trailing slash).
    const std::string& path() const { return path_; }
    // `name` inside the folder.
    std::string file(std::string_view name) const;
    // Write `bytes` to `name` inside the folder (plainly, creating subfolders); false on failure.
    bool write(std::string_view name, std::string_view bytes) const;
    // The contents of `name` inside the folder, or "" when unreadable.
    std::string read(std::string_view name) const;
    // Whether `name` exists inside the folder.
    bool has(std::string_view name) const;

private:
    std::string path_;
};

// A TempDir that is also the engine's writable folder for as long as it lives.
class TempWritableFolder : public TempDir {
public:
    TempWritableFolder();
};

}  // namespace snug::testing
