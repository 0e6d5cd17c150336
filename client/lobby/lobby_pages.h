// The lobby pages of the main scene (home, battle list, battle detail, leaderboard, tournaments):
// registers their builders with the page registry; the home page's entry also places the lobby
// socket in the scene. Call once before the main scene loads.
// Thread safety: main thread only.
#pragma once

namespace Kelmir::UI {

void RegisterLobbyPages();

}  // namespace Kelmir::UI
