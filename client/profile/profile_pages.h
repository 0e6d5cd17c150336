// The profile subsystem's pages of the main scene (refer and earn, notifications): registers
// their builders with the page registry. Call once before the main scene loads.
// Thread safety: main thread only.
#pragma once

namespace Kelmir::UI {

void RegisterProfilePages();

}  // namespace Kelmir::UI
