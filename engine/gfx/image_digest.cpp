// The picture fingerprint.
#include "engine/gfx/image_digest.h"

#include <cstdint>
#include <cstdio>

namespace Kelmir::Engine::Gfx {

// Feeds both sides, low byte first, and then each pixel byte through one running hash, so 2 x 3
// and 3 x 2 pictures with the same bytes are still fed in differently.
std::string PixelDigest(const Image& image) {
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](std::uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (int side : {image.Width(), image.Height()})
        for (int shift = 0; shift < 32; shift += 8) mix(static_cast<std::uint8_t>(side >> shift));
    for (std::uint8_t byte : image.Pixels()) mix(byte);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace Kelmir::Engine::Gfx
