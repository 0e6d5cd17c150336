// The wallet pages of the main scene (wallet, add money): registers their builders with the page
// registry. Call once before the main scene loads.
// Thread safety: main thread only.
#pragma once

namespace Kelmir::UI {

void RegisterWalletPages();

}  // namespace Kelmir::UI
