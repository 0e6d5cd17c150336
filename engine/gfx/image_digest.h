// PixelDigest: a short fingerprint of a picture's size and pixels, so two pictures can be told
// equal or not without comparing them whole (the automation driver reports it for an image).
// Not a cryptographic hash. Thread safety: pure.
#pragma once

#include <string>

#include "engine/gfx/image.h"

namespace Kelmir::Engine::Gfx {

// 16 hexadecimal digits (64-bit FNV-1a over width, height and the RGBA bytes).
std::string PixelDigest(const Image& image);

}  // namespace Kelmir::Engine::Gfx
