// The floor of start-up: an empty SDL program that opens an off-screen target, draws one frame
// and says so. The start-up benchmark compares the client against it.
#include <SDL.h>

#include <cstdio>

int main() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 0x46, 0x24, 0xA1, 0xFF);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::printf("drawn\n");
    std::fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}
