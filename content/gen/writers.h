// Writers for every kind of generated file. Each takes a manifest entry and the asset root and
// throws std::runtime_error with the entry's place in the manifest when it cannot write.
#pragma once

#include <string>

#include "content/gen/manifest.h"
#include "content/gen/art.h"

namespace snug::content {

// One expansion of an image entry as a PNG file.
void writeImage(const ImageEntry& entry, const Expansion& e, const std::string& root, ArtContext& ctx);

// <stem>.json, <stem>.atlas and the atlas page <stem>.png for each expansion of the pattern.
void writeSkeletons(const SkeletonEntry& entry, const std::string& root, ArtContext& ctx);

// <name>.plist: an XML property-list dictionary of emitter keys.
void writeParticle(const ParticleEntry& entry, const std::string& root);

// <stem>.wav: 22,050 Hz mono 16-bit PCM, whole cycles with short fades so that it loops cleanly.
void writeSound(const SoundEntry& entry, const std::string& root);

// Copies a free TrueType font under the name the game asks for.
void writeFont(const FontEntry& entry, const std::string& root, const std::string& fontDir);

// <name>.fnt (text form) and its page <name>.png, ASCII 32..126, line height 40.
void writeBitmapFont(const BitmapFontEntry& entry, const std::string& root, const std::string& fontDir);

// The list of every PNG under the root with its pixel size and byte count (engine/image_sizes.h),
// so the game makes sprites without opening their files. Written after every image, so that it is
// newer than each of them; sorted by path, so the tree stays byte-identical.
void writeImageSizes(const std::string& root);

// Writes a file atomically enough for a build step: the whole content or an exception.
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace snug::content
