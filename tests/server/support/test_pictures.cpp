// Test pictures through SDL_image's encoders.
#include "tests/server/support/test_pictures.h"

#include <SDL_image.h>

#include <vector>

namespace Kelmir::Server::Testing {

namespace {

// Fills a surface with one colour, has SDL_image write it into a memory buffer and returns just
// the bytes written; both public functions end here and differ only in the format flag.
std::string Encode(int width, int height, bool png) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return {};
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0x46, 0x24, 0xA1, 0xFF));
    // Raw pixel size plus 64 KiB of slack, since a stream over fixed memory cannot grow: 100 x 100
    // gives 40000 + 65536 bytes.
    std::vector<char> buffer(static_cast<size_t>(width) * height * 4 + 64 * 1024);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    const int failed = png ? IMG_SavePNG_RW(surface, out, 0) : IMG_SaveJPG_RW(surface, out, 0, 90);
    // The write position is the file's length, so it is read before the close frees the stream.
    const Sint64 size = SDL_RWtell(out);
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    SDL_TLSCleanup();  // this thread is not SDL's: free what SDL kept for it
    if (failed != 0 || size <= 0) return {};
    return std::string(buffer.data(), static_cast<size_t>(size));
}

}  // namespace

std::string PngPicture(int width, int height) {
    return Encode(width, height, true);
}

std::string JpegPicture(int width, int height) {
    return Encode(width, height, false);
}

}  // namespace Kelmir::Server::Testing
