// RunClientProgram: the body of the client program — engine flags, the network limits, the
// desktop host with its flags, the scenes, and the frame loop from "Init" (the splash page).
// Programs built on the client (ludo-client, test programs) differ only in `beforeRun`, which
// runs once everything is in place and before the first scene loads.
// Thread safety: main thread only; call once per process.
#pragma once

#include <functional>

namespace Kelmir::App {

// The process exit status: 2 for a flag that cannot be read (named on stderr after `program`).
int RunClientProgram(const char* program, int argc, char** argv,
                     const std::function<void()>& beforeRun = nullptr);

}  // namespace Kelmir::App
