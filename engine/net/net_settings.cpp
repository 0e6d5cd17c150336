#include "engine/net/net_settings.h"

#include <atomic>
#include <mutex>

namespace Kelmir::Engine::Net {
namespace {
std::mutex caMutex;
std::string extraCaFile;
std::atomic<std::size_t> maxWebSocketMessageBytes{4 * 1024 * 1024};
std::atomic<std::size_t> maxResponseBytes{8 * 1024 * 1024};
std::atomic<long long> connectTimeoutMs{10000};
std::atomic<long long> idleTimeoutMs{30000};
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

void NetSettings::SetUploadStallTimeout(std::chrono::milliseconds timeout) {
    uploadStallTimeoutMs = timeout.count();
}
std::chrono::milliseconds NetSettings::UploadStallTimeout() {
    return std::chrono::milliseconds(uploadStallTimeoutMs.load());
}

}  // namespace Kelmir::Engine::Net
