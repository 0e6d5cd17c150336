// Picture checks with SDL_image's decoders.
#include "server/api/picture_check.h"

#include <SDL_image.h>

#include <cstdint>
#include <mutex>

namespace Kelmir::Server {

namespace {

uint32_t Big16(std::string_view b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 8) |
           static_cast<unsigned char>(b[at + 1]);
}

uint32_t Big32(std::string_view b, size_t at) {
    return (Big16(b, at) << 16) | Big16(b, at + 2);
}

constexpr std::string_view PngSignature("\x89PNG\r\n\x1a\n", 8);

}  // namespace

const char* PictureCheck::Extension(Type type) {
    return type == Type::Png ? ".png" : ".jpg";
}

bool PictureCheck::HeaderSize(std::string_view bytes, Type type, int* width, int* height) {
    if (type == Type::Png) {
        // The first chunk is IHDR: width and height, four bytes each.
        if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return false;
        const uint32_t w = Big32(bytes, 16), h = Big32(bytes, 20);
        if (w > 65535 || h > 65535) return false;
        *width = static_cast<int>(w);
        *height = static_cast<int>(h);
        return true;
    }
    // JPEG: walk the segments to the first start-of-frame, which holds height and width.
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return false;
        const unsigned char marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
            at += 2;
            continue;
        }
        const size_t length = Big16(bytes, at + 2);
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (at + 9 > bytes.size()) return false;
            *height = static_cast<int>(Big16(bytes, at + 5));
            *width = static_cast<int>(Big16(bytes, at + 7));
            return true;
        }
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

std::optional<PictureCheck::Picture> PictureCheck::Decode(std::string_view bytes, int maxSide,
                                                          std::string* why) {
    Picture picture;
    if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF) {
        picture.type = Type::Jpeg;
    } else if (bytes.size() > 8 && bytes.substr(0, 8) == PngSignature) {
        picture.type = Type::Png;
    } else {
        *why = "neither JPEG nor PNG";
        return std::nullopt;
    }
    if (!HeaderSize(bytes, picture.type, &picture.width, &picture.height) || picture.width <= 0 ||
        picture.height <= 0) {
        *why = "no readable size in the header";
        return std::nullopt;
    }
    // Checked before decoding: a small file may claim a picture too large to hold in memory.
    if (picture.width > maxSide || picture.height > maxSide) {
        *why = "larger than " + std::to_string(maxSide) + " pixels a side";
        return std::nullopt;
    }
    static std::once_flag loaded;
    std::call_once(loaded, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG); });
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface =
        source ? IMG_LoadTyped_RW(source, 1, picture.type == Type::Png ? "PNG" : "JPG") : nullptr;
    if (!surface) {
        *why = std::string("does not decode: ") + IMG_GetError();
        // The error text lives in data SDL keeps per thread; the service thread is not SDL's own,
        // so nothing else would ever free it.
        SDL_TLSCleanup();
        return std::nullopt;
    }
    const bool sameSize = surface->w == picture.width && surface->h == picture.height;
    SDL_FreeSurface(surface);
    if (!sameSize) {
        *why = "decodes to another size than its header states";
        return std::nullopt;
    }
    return picture;
}

}  // namespace Kelmir::Server
