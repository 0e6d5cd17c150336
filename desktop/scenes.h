// The client's scenes: "Init" (sign-in, with the services that survive every load), "Main" (the
// lobby with its tab bar) and "Ludo" (a match). Each builder asks the page registry for its
// pages; types without a registered page get a placeholder that shows the name.
// Thread safety: main thread only.
#pragma once

namespace Kelmir::App {

// Registers the three scene builders with the engine.
void RegisterScenes();

// Builds the surviving services unless they exist: REST client, host bridge, scene flow, the
// shared canvas (loading screen, toast, popup template) and the interface sounds.
void EnsureSharedServices();

}  // namespace Kelmir::App
