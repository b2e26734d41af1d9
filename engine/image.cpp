/*
 * Reads a PNG's size and pixel format from its first 33 bytes, without decoding the picture. The
 * overload taking a name fetches just those bytes and passes them to the in-memory overload, which
 * lets headerFault check them before it uses a field. zlib serves only for the header's checksum.
 */
#include "engine/image.h"

#include <zlib.h>

#include <cstring>
#include <string>

#include "engine/files.h"
#include "engine/log.h"

namespace snug {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the IHDR chunk: length (4), type (4), 13 data bytes, CRC (4).
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 13 + 4;
// The format caps dimensions at 2^31 - 1; anything near that is damage, not an image.
constexpr uint32_t kMaxDimension = 1u << 24;

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Gives the reason for the log, or null for a sound header. The length check must come before the
// chunk is read, since the checksum's last byte is at offset 32.
const char* headerFault(const uint8_t* data, size_t size) {
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) return "not a PNG";
    if (size < kHeaderBytes) return "cut off inside its header";
    const uint8_t* chunk = data + 8;
    if (bigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return "no IHDR chunk first";
    // The checksum covers the chunk's type and data but not its length: bytes 12 to 28, compared
    // with the value stored at 29 to 32.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk + 4, 4 + 13);
    if (crc != bigEndian32(chunk + 4 + 4 + 13)) return "header checksum mismatch";
    const uint32_t w = bigEndian32(chunk + 8), h = bigEndian32(chunk + 12);
    if (w == 0 || h == 0 || w > kMaxDimension || h > kMaxDimension) return "impossible size";
    return nullptr;
}

}  // namespace

std::optional<PngInfo> readPngInfo(const uint8_t* data, size_t size, std::string_view origin) {
    // A null pointer is treated as empty input, so it is logged as "not a PNG" and never read.
    if (!data) size = 0;
    if (const char* fault = headerFault(data, size)) {
        const std::string name(origin);
        log("image: '%s' has no readable size: %s", name.c_str(), fault);
        return std::nullopt;
    }
    const uint8_t* ihdr = data + 16;
    PngInfo info;
    info.width = static_cast<int>(bigEndian32(ihdr));
    info.height = static_cast<int>(bigEndian32(ihdr + 4));
    info.bitDepth = ihdr[8];
    info.colourType = ihdr[9];
    return info;
}

std::optional<PngInfo> readPngInfo(std::string_view nameOrPath) {
    auto head = readFileHead(nameOrPath, kHeaderBytes);
    if (!head) return std::nullopt;
    return readPngInfo(head->data(), head->size(), nameOrPath);
}

}  // namespace snug
