/*
 * Keeps process-wide network limits, timeouts and TLS key pins in file-local variables that
 * setters write and getters read. The two strings share one mutex and are handed out as copies,
 * while the numbers and the flag are independent atomics, so setting two of them is not one atomic
 * step. Pins are normalised when stored, which lets the key check compare them by plain equality.
 */
#include "engine/net/net_settings.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <atomic>
#include <mutex>
#include <sstream>

namespace Kelmir::Engine::Net {
namespace {
std::mutex caMutex;
std::string extraCaFile;
std::string pinnedKeys;  // base64 digests, ';' between them
std::atomic<std::size_t> maxWebSocketMessageBytes{4 * 1024 * 1024};
std::atomic<std::size_t> maxResponseBytes{8 * 1024 * 1024};
// Durations are held as millisecond counts so a plain atomic integer can carry them; the getters
// rebuild the chrono value.
std::atomic<long long> connectTimeoutMs{10000};
std::atomic<long long> idleTimeoutMs{30000};
std::atomic<bool> clearTextOffLoopback{false};
std::atomic<long long> uploadStallTimeoutMs{30000};
}  // namespace

void NetSettings::SetExtraCaFile(std::string path) {
    std::lock_guard lock(caMutex);
    extraCaFile = std::move(path);
}

std::string NetSettings::ExtraCaFile() {
    std::lock_guard lock(caMutex);
    return extraCaFile;
}

// Replaces the whole list: " sha256//AAA= ;;BBB=" is stored as "AAA=;BBB=". The new list is built
// before locking, so readers see either the old list or the complete new one.
void NetSettings::SetPinnedPublicKeys(std::string pins) {
    std::string normal;
    std::stringstream parts(pins);
    for (std::string pin; std::getline(parts, pin, ';');) {
        while (!pin.empty() && pin.front() == ' ') pin.erase(0, 1);
        while (!pin.empty() && pin.back() == ' ') pin.pop_back();
        // Must follow the trimming, because the prefix is only recognised at position 0.
        if (pin.rfind("sha256//", 0) == 0) pin.erase(0, 8);
        if (pin.empty()) continue;
        normal += (normal.empty() ? "" : ";") + pin;
    }
    std::lock_guard lock(caMutex);
    pinnedKeys = std::move(normal);
}

std::string NetSettings::PinnedPublicKeys() {
    std::lock_guard lock(caMutex);
    return pinnedKeys;
}

// An empty list means no pinning, so every key passes; otherwise one equal pin is enough.
bool NetSettings::MatchesPinnedKey(const unsigned char* spki, std::size_t size) {
    const std::string pins = PinnedPublicKeys();
    if (pins.empty()) return true;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(spki, size, digest);
    // The 32 digest bytes become 44 base64 characters plus the terminating NUL that ends the
    // string built below.
    unsigned char encoded[64] = {};
    EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
    const std::string mine(reinterpret_cast<const char*>(encoded));
    std::stringstream parts(pins);
    for (std::string pin; std::getline(parts, pin, ';');)
        if (pin == mine) return true;
    return false;
}

void NetSettings::SetClearTextOffLoopback(bool allowed) {
    clearTextOffLoopback = allowed;
}

bool NetSettings::ClearTextAllowedTo(std::string_view host) {
    if (clearTextOffLoopback) return true;
    // An IPv6 host may arrive in URL form, so "[::1]" is reduced to "::1".
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8, written as four decimal parts.
    if (host.substr(0, 4) != "127.") return false;
    int parts = 0, digits = 0;
    for (char c : host) {
        if (c == '.') {
            if (digits == 0) return false;
            ++parts, digits = 0;
        } else if (c >= '0' && c <= '9' && ++digits <= 3) {
        } else {
            return false;
        }
    }
    return parts == 3 && digits > 0;
}

void NetSettings::SetMaxWebSocketMessageBytes(std::size_t bytes) {
    maxWebSocketMessageBytes = bytes;
}
std::size_t NetSettings::MaxWebSocketMessageBytes() {
    return maxWebSocketMessageBytes;
}

void NetSettings::SetMaxResponseBytes(std::size_t bytes) {
    maxResponseBytes = bytes;
}
std::size_t NetSettings::MaxResponseBytes() {
    return maxResponseBytes;
}

void NetSettings::SetWebSocketConnectTimeout(std::chrono::milliseconds timeout) {
    connectTimeoutMs = timeout.count();
}
std::chrono::milliseconds NetSettings::WebSocketConnectTimeout() {
    return std::chrono::milliseconds(connectTimeoutMs.load());
}

void NetSettings::SetWebSocketIdleTimeout(std::chrono::milliseconds timeout) {
    idleTimeoutMs = timeout.count();
}
std::chrono::milliseconds NetSettings::WebSocketIdleTimeout() {
    return std::chrono::milliseconds(idleTimeoutMs.load());
}

// Stored as given, with no range check, and seen by the next read.
void NetSettings::SetUploadStallTimeout(std::chrono::milliseconds timeout) {
    uploadStallTimeoutMs = timeout.count();
}
std::chrono::milliseconds NetSettings::UploadStallTimeout() {
    return std::chrono::milliseconds(uploadStallTimeoutMs.load());
}

}  // namespace Kelmir::Engine::Net
