// The support subsystem's pages of the main scene: registers the support chat with the page
// registry. Call once before the main scene loads.
// Thread safety: main thread only.
#pragma once

namespace Kelmir::UI::SupportChat {

void RegisterSupportPages();

}  // namespace Kelmir::UI::SupportChat
