// Any bytes through the native-interface text conversion: never a crash, and what comes back is
// valid UTF-8 that converts to itself again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string once = snug::host::utf16ToUtf8(snug::host::utf8ToUtf16(bytes));
    if (snug::host::utf16ToUtf8(snug::host::utf8ToUtf16(once)) != once) __builtin_trap();
    // Even-length input read as UTF-16 code units, lone surrogates included.
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2) units[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const std::string text = snug::host::utf16ToUtf8(units);
    if (snug::host::utf16ToUtf8(snug::host::utf8ToUtf16(text)) != text) __builtin_trap();
    return 0;
}
