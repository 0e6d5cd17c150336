// DesktopHostConfig: what the desktop host answers with — the REST base address, logging and
// build type, the location (or a refusal), the development code outbox, update verification,
// and where analytics events go. Read from a JSON file (same keys as the fields) and/or flags.
// Thread safety: a plain value.
#pragma once

#include <filesystem>
#include <string>

namespace Kelmir::Desktop {

struct DesktopHostConfig {
    std::string baseUrl = "http://127.0.0.1:8080/api/v1/";
    bool isLogsEnabled = true;
    std::string environment = "development";
    std::string appType = "desktop";

    // Where the machine's batteries are described ("ObserveBattery"), and how often they are read
    // again for a change.
    std::filesystem::path powerSupplyDir = "/sys/class/power_supply";
    int batteryPollMs = 10000;

    std::string locationState = "Karnataka";
    double latitude = 12.9716;
    double longitude = 77.5946;
    // Answer location requests with "UserLocationDenied".
    bool locationDenied = false;

    // No window: the browser is never opened; a checkout address goes to the log for a test or a
    // person to pay in a browser.
    bool headless = false;
    // Read one-time codes from the reference service's loopback-only outbox.
    bool devOtpOutbox = true;
    int otpPollMs = 500;
    int otpTimeoutMs = 60000;
    // How often the order's status is asked for while a checkout is open, and for how long (a
    // little past the service's own expiry of an open order).
    int checkoutPollMs = 1000;
    int checkoutTimeoutMs = 35 * 60 * 1000;

    // An update is installed when its SHA-256 matches the digest the service published for it;
    // a build may also pin the one package it takes here (hex; empty: no pin). The program file
    // to replace (empty: the running program).
    std::string updateSha256;
    std::filesystem::path installPath;

    // Certificate authorities (PEM) trusted beside the system's, for a private deployment whose
    // certificate no public authority signed. Host names and certificates are verified either way.
    std::filesystem::path caFile;
    // SHA-256 (base64) of the public keys the service's certificate must carry, ';' between
    // several; empty: any certificate that verifies.
    std::string pinnedPublicKeys;

    // Analytics events, one JSON line each (empty: <data dir>/analytics.jsonl).
    std::filesystem::path analyticsFile;
    bool hasVibrator = true;

    // Reads a JSON object from `file` over the current values. False (with `error`) when the file
    // cannot be read or is not a JSON object; fields of the wrong type are refused the same way.
    bool LoadFile(const std::filesystem::path& file, std::string* error);
    // Flags: --config FILE, --base-url URL, --logs on|off, --app-type TYPE, --environment NAME,
    // --location STATE, --location-denied, --headless, --no-otp-outbox, --update-sha256 HEX,
    // --install-path FILE, --analytics-file FILE, --ca-file FILE, --pin-sha256 KEYS. Unknown flags are left
    // for others. False (with `error`) for a flag without its value or a config file that fails to load.
    bool ApplyArgs(int argc, const char* const* argv, std::string* error);
};

}  // namespace Kelmir::Desktop
