// ludo-client: the client program. It starts in "Init" (the splash page) with the desktop host
// answering the client's host calls, and runs the frame loop.
//   --headless, --size WxH, --driver PORT, --clock manual|real, --data-dir DIR   (the engine's
//   program flags; --size 720x1600 runs as a 9:20 phone)
//   --config FILE and the desktop host's flags (--base-url URL, --location-denied, ...)
#include "desktop/client_program.h"

int main(int argc, char** argv) {
    return Kelmir::App::RunClientProgram("ludo-client", argc, argv);
}
