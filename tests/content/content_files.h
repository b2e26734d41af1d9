// Small readers the content tests share: the generated tree, the manifest, PNG headers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>

#include "content/gen/manifest.h"

namespace snug::content::testing {

inline std::string assetsDir() { return SNUG_ASSETS_DIR; }
inline std::string manifestDir() { return std::string(SNUG_SOURCE_DIR) + "/content/manifest"; }
inline std::string generatorPath() { return std::string(SNUG_BINARY_DIR) + "/content/snug_content_gen"; }

inline const Manifest& manifest() {
  static const Manifest m = loadManifestDir(manifestDir());
  return m;
}

inline std::string asset(const std::string& rel) { return assetsDir() + "/" + rel; }

inline std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct PngHeader {
  int width = 0, height = 0, bitDepth = 0, colourType = 0;
};

// Reads the signature and IHDR of a PNG; nullopt when the file is missing or not a PNG.
inline std::optional<PngHeader> readPngHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[29] = {};
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return std::nullopt;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (b[i] != sig[i]) return std::nullopt;
  if (std::string(reinterpret_cast<char*>(b + 12), 4) != "IHDR") return std::nullopt;
  auto be32 = [&](int at) { return int(uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]); };
  return PngHeader{be32(16), be32(20), b[24], b[25]};
}

// Decodes a PNG to RGBA8 rows (top row first); empty when it cannot.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

inline Pixels decodePng(const std::string& path) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  Pixels p;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return p;
  img.format = PNG_FORMAT_RGBA;
  p.rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, p.rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return {};
  }
  p.width = int(img.width);
  p.height = int(img.height);
  return p;
}

}  // namespace snug::content::testing
