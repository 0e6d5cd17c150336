// Device: facts about the machine the client runs on.
//   UniqueIdentifier  stable per machine: a digest of /etc/machine-id (never the id itself),
//                     else a random id made once and kept in the data directory
//   AppVersion        the build's version ("1.0.0"), unless a test overrides it
//   DataPath          the persistent data directory: $XDG_DATA_HOME/kelmir-ludo, else
//                     ~/.local/share/kelmir-ludo, unless set (flag --data-dir, tests)
//   IsNetworkReachable  true when a network interface other than loopback is up, unless forced
// Thread safety: every function may be called from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Kelmir::Engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Device {
public:
    static std::string UniqueIdentifier();
    static std::string AppVersion();
    static void SetAppVersionOverride(std::optional<std::string> version);

    // Created on first use; an empty path when it cannot be created (logged).
    static std::filesystem::path DataPath();
    static void SetDataPath(const std::filesystem::path& path);

    static bool IsNetworkReachable();
    static NetworkReachability InternetReachability();
    // Forces reachability on or off (tests, the automation driver); nullopt goes back to the
    // real interfaces.
    static void SetNetworkOverride(std::optional<bool> reachable);

    // Where the machine id is read from (tests point it at a fixture).
    static void SetMachineIdFile(const std::filesystem::path& path);
};

}  // namespace Kelmir::Engine
