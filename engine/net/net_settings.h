// Process-wide settings of the network layer: trusted certificates, size limits and time-outs.
// Thread safety: every function may be called from any thread; a change applies to connections and
// requests started after it.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace Kelmir::Engine::Net {

class NetSettings {
public:
    // A PEM file of extra certificate authorities trusted beside the system store (empty: none).
    static void SetExtraCaFile(std::string path);
    static std::string ExtraCaFile();

    // Public keys the service's certificate must carry, beside passing verification: SHA-256 of
    // its SubjectPublicKeyInfo in base64, several separated by ';' (curl's "sha256//KEY" form is
    // taken too). Empty: any verified certificate. A deployment pins its key (and a spare) so a
    // certificate some other authority was tricked into issuing is refused as well.
    static void SetPinnedPublicKeys(std::string pins);
    static std::string PinnedPublicKeys();
    // Whether a certificate's SubjectPublicKeyInfo (DER) matches the pins; true when none are set.
    static bool MatchesPinnedKey(const unsigned char* spki, std::size_t size);

    // Clear text (http://, ws://) goes only to this machine (127.0.0.0/8, ::1, localhost): mobile
    // numbers, codes, tokens and payout details never cross a network unencrypted, whatever address
    // a configuration names. A developer may open it for a test bench of their own.
    static void SetClearTextOffLoopback(bool allowed);
    static bool ClearTextAllowedTo(std::string_view host);
    static constexpr const char* ClearTextRefused =
        "Refused to send in clear text to another machine; the service must be reached over https";

    // Largest inbound WebSocket message; a larger one fails the connection. Default 4 MiB.
    static void SetMaxWebSocketMessageBytes(std::size_t bytes);
    static std::size_t MaxWebSocketMessageBytes();

    // Largest web response body; a larger one fails the request with "Response too large".
    // Default 8 MiB.
    static void SetMaxResponseBytes(std::size_t bytes);
    static std::size_t MaxResponseBytes();

    // Time allowed for a WebSocket to resolve, connect, shake hands (TLS and upgrade). Default 10 s.
    static void SetWebSocketConnectTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds WebSocketConnectTimeout();

    // A WebSocket that hears nothing for this long is dropped; a keep-alive ping goes out after half
    // of it. Default 30 s.
    static void SetWebSocketIdleTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds WebSocketIdleTimeout();

    // An upload during which no byte goes out and none of its answer comes in for this long has
    // stalled, and its sender fails it (a slow line that still moves is left to finish). Counted
    // on the engine's clock by the sender, from WebRequests' activity reports. Default 30 s.
    static void SetUploadStallTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds UploadStallTimeout();
};

}  // namespace Kelmir::Engine::Net
