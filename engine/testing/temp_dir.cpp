/*
 * Makes a uniquely named folder at construction, builds every file path from it, and deletes the
 * whole tree at destruction.
 */
#include "engine/testing/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/files.h"

namespace fs = std::filesystem;

namespace snug::testing {

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "snug-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in this buffer, so the final name is known only after the
    // call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests may leave read-only folders behind; give write access back so everything goes.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Adding access happens before the iterator advances into this entry, so a locked folder
        // can be listed and emptied.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

bool TempDir::write(std::string_view name, std::string_view bytes) const {
    fs::path p = file(name);
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string TempDir::read(std::string_view name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream ss;
    // A missing or empty file inserts nothing and just sets the fail bit on ss, so both read as
    // "".
    ss << in.rdbuf();
    return ss.str();
}

bool TempDir::has(std::string_view name) const {
    std::error_code ec;
    return fs::exists(file(name), ec);
}

// The base constructor has already run, so path() names an existing folder.
TempWritableFolder::TempWritableFolder() { setWritablePath(path()); }

}  // namespace snug::testing
