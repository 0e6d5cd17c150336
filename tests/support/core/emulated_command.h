// EmulatedCommand: a shell command that runs a program of this build. Under scripts/test --arm64
// the programs are another processor's and the shell cannot start them itself, so the emulator
// that LUDO_TEST_EMULATOR names ("qemu-aarch64 -L <sysroot>") goes before the program.
#pragma once

#include <cstdlib>
#include <string>

namespace Kelmir::Testing {

inline std::string EmulatedCommand(const std::string& program) {
    const char* emulator = std::getenv("LUDO_TEST_EMULATOR");
    return emulator && *emulator ? std::string(emulator) + " " + program : program;
}

}  // namespace Kelmir::Testing
