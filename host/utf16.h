// UTF-8 <-> UTF-16 for texts that cross the native interface. The JVM's own "UTF" functions use a
// modified UTF-8 (NUL and characters outside the basic plane are encoded differently, and invalid
// bytes are undefined behaviour), so host texts are converted here instead. Invalid input never
// fails: each malformed sequence or unpaired surrogate becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace snug::host {

// UTF-16 code units from UTF-8 bytes.
std::u16string utf8ToUtf16(std::string_view utf8);

// UTF-8 bytes from UTF-16 code units.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace snug::host
