/*
 * Answers questions about the machine from one process-wide state guarded by a single mutex.
 * Public functions lock it, directly or through one another, while the helpers in the unnamed
 * namespace never do, so a helper that works on the state must run under its caller's lock. The
 * identifier comes from a digest of the machine id, or failing that from a file in the data
 * directory, and is cached with the directory it was worked out for.
 */
#include "engine/core/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <openssl/evp.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

#include "engine/core/log.h"

#ifndef KELMIR_APP_VERSION
#define KELMIR_APP_VERSION "0.0.0"
#endif

namespace Kelmir::Engine {
namespace {

struct DeviceState {
    std::mutex mutex;
    std::filesystem::path dataPath;
    bool dataPathReady = false;
    std::optional<std::string> version;
    std::optional<bool> networkOverride;
    std::filesystem::path machineIdFile = "/etc/machine-id";
    std::string identifier;
    std::filesystem::path identifierFor;  // the data path the cached identifier belongs to
    std::chrono::steady_clock::time_point reachabilityCheckedAt{};
    bool reachable = false;
    bool reachabilityKnown = false;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

std::filesystem::path DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "kelmir-ludo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "kelmir-ludo";
    return std::filesystem::current_path() / ".kelmir-ludo";
}

// The caller must hold st.mutex. When the directory cannot be created, dataPathReady stays false,
// so the next call tries again.
std::filesystem::path DataPathLocked(DeviceState& st) {
    if (st.dataPath.empty()) st.dataPath = DefaultDataPath();
    if (!st.dataPathReady) {
        std::error_code ec;
        std::filesystem::create_directories(st.dataPath, ec);
        if (ec) {
            Log::Error("Device: cannot create the data directory " + st.dataPath.string() + ": " +
                       ec.message());
            return {};
        }
        st.dataPathReady = true;
    }
    return st.dataPath;
}

// Each byte gives two digits, high half first: 0xAF becomes "af" and 0x05 becomes "05".
std::string Hex(const unsigned char* bytes, size_t count) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// The machine id is meant to stay private, so only a digest specific to this app leaves here.
std::string DigestOfMachineId(const std::string& machineId) {
    const std::string input = "kelmir-ludo/device-id/" + machineId;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) != 1 || length < 16)
        return {};
    // Half of the 32-byte SHA-256 digest is kept, giving 32 hex digits, the same shape as a stored
    // identifier.
    return Hex(digest, 16);
}

// Returns only the first line. getline already drops '\n', so the loop serves trailing spaces and
// the '\r' of a CRLF file. A missing file and an empty one both give an empty string.
std::string ReadTrimmed(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::string text;
    std::getline(in, text);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string StoredOrNewIdentifier(const std::filesystem::path& dataPath) {
    if (dataPath.empty()) return {};
    const auto file = dataPath / "device_id";
    std::string stored = ReadTrimmed(file);
    // Anything but 32 lowercase hex digits, such as a truncated file, is replaced by a new
    // identifier.
    if (stored.size() == 32 && stored.find_first_not_of("0123456789abcdef") == std::string::npos)
        return stored;
    std::random_device random;
    unsigned char bytes[16];
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
    std::string id = Hex(bytes, sizeof bytes);
    // The new file is written beside the target and then renamed over it. The inner scope closes
    // the stream first, so the buffered text is in the file before the rename.
    const auto temp = dataPath / "device_id.tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << id << '\n';
        if (!out) {
            Log::Error("Device: cannot store the device identifier in " + file.string());
            return id;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec)
        Log::Error("Device: cannot store the device identifier in " + file.string() + ": " + ec.message());
    return id;
}

bool InterfacesReachable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = i->ifa_flags;
        // For example, the loopback interface is up and running but carries IFF_LOOPBACK, so it
        // does not count.
        found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

std::string Device::UniqueIdentifier() {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    const auto dataPath = DataPathLocked(st);
    if (!st.identifier.empty() && st.identifierFor == dataPath) return st.identifier;
    std::string machineId = ReadTrimmed(st.machineIdFile);
    std::string id = machineId.empty() ? std::string() : DigestOfMachineId(machineId);
    // Also taken when hashing fails. Without a data path either, the result is empty, and the
    // check above never reuses an empty identifier, so the next call starts over.
    if (id.empty()) id = StoredOrNewIdentifier(dataPath);
    st.identifier = id;
    st.identifierFor = dataPath;
    return id;
}

std::string Device::AppVersion() {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    return st.version.value_or(KELMIR_APP_VERSION);
}

void Device::SetAppVersionOverride(std::optional<std::string> version) {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    st.version = std::move(version);
}

std::filesystem::path Device::DataPath() {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    return DataPathLocked(st);
}

// An empty path brings back the default directory. The cached identifier needs no clearing,
// because UniqueIdentifier compares identifierFor with the current path.
void Device::SetDataPath(const std::filesystem::path& path) {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    st.dataPath = path;
    st.dataPathReady = false;
}

bool Device::IsNetworkReachable() {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    if (st.networkOverride) return *st.networkOverride;
    // Looking at the interfaces costs a system call; once a second is plenty.
    const auto now = std::chrono::steady_clock::now();
    // reachabilityKnown forces the first look; after that a result is reused until it is more than
    // one second old.
    if (!st.reachabilityKnown || now - st.reachabilityCheckedAt > std::chrono::seconds(1)) {
        st.reachable = InterfacesReachable();
        st.reachabilityKnown = true;
        st.reachabilityCheckedAt = now;
    }
    return st.reachable;
}

// Takes no lock itself: IsNetworkReachable locks the mutex, and one thread must not lock a
// std::mutex twice.
NetworkReachability Device::InternetReachability() {
    return IsNetworkReachable() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                : NetworkReachability::NotReachable;
}

void Device::SetNetworkOverride(std::optional<bool> reachable) {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    st.networkOverride = reachable;
}

void Device::SetMachineIdFile(const std::filesystem::path& path) {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    st.machineIdFile = path;
    // The cache is keyed by data path only, so a new machine id file would otherwise go unnoticed.
    st.identifier.clear();
}

}  // namespace Kelmir::Engine
