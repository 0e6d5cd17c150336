// The lobby pages of the main scene (home, all games, battle list, battle detail): registers
// their builders with the page registry, and the home page's builder also places the lobby
// socket in the scene. Call once before the main scene loads.
// Thread safety: main thread only.
#pragma once

namespace Kelmir::UI {

void RegisterLobbyPages();

}  // namespace Kelmir::UI
