// One-time library start-up for SDL_image and SDL_ttf, and a growable in-memory RWops for encoders.
#include "engine/gfx/sdl_support.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

#include "engine/core/log.h"

namespace Kelmir::Engine::Gfx::Detail {

// Starts SDL_image and SDL_ttf on first use and lets SDL encoders write into a byte vector. The
// start-up results sit in function-local statics, so a failure is logged once and not tried again.
// VectorWriter stores the address of the caller's vector in the RWops, and the callbacks reach it
// through Target; the vector must outlive the handle.
void EnsureImageLibrary() {
    static bool started = [] {
        int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        // IMG_Init returns the formats that are ready, so the mask also catches the case where
        // just one of the two started.
        if ((IMG_Init(wanted) & wanted) != wanted)
            Log::Warning(std::string("SDL_image could not start PNG and JPEG support: ") + IMG_GetError());
        return true;
    }();
    (void)started;
}

bool EnsureFontLibrary() {
    static bool started = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }();
    return started;
}

namespace {

std::vector<std::uint8_t>& Target(SDL_RWops* rw) {
    return *static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
}

size_t SDLCALL WriteToVector(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    Target(rw).insert(Target(rw).end(), bytes, bytes + size * count);
    return count;
}
size_t SDLCALL ReadNothing(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
Sint64 SDLCALL SizeOfVector(SDL_RWops* rw) {
    return static_cast<Sint64>(Target(rw).size());
}
Sint64 SDLCALL SeekEnd(SDL_RWops* rw, Sint64, int) {
    return static_cast<Sint64>(Target(rw).size());
}
int SDLCALL CloseVector(SDL_RWops* rw) {
    // Frees only the handle; the bytes stay in the caller's vector.
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

SDL_RWops* VectorWriter(std::vector<std::uint8_t>& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = SizeOfVector;
    rw->seek = SeekEnd;  // encoders only append
    rw->read = ReadNothing;
    rw->write = WriteToVector;
    rw->close = CloseVector;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    return rw;
}

}  // namespace Kelmir::Engine::Gfx::Detail
