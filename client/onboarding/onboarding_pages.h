// The sign-in pages of the auth scene: registers their builders with the page registry so the
// "Init" scene builder finds them. Call once before the first scene loads.
// Thread safety: main thread only.
#pragma once

namespace Kelmir::UI {

void RegisterOnboardingPages();

}  // namespace Kelmir::UI
