// Reading the desktop host's configuration from a file and flags.
#include "desktop/desktop_host_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

namespace Kelmir::Desktop {

namespace {

// Copies one key of the object into `out`, whose type decides what JSON is accepted. A missing or
// null key counts as success and leaves `out` alone, which is how defaults and earlier settings
// survive a partial file. On a type mismatch the conversion throws before the assignment, so `out`
// keeps its old value.
template <class T>
bool Take(const nlohmann::json& object, const char* key, T& out, std::string* error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    try {
        out = it->get<T>();
        return true;
    } catch (const std::exception&) {
        if (error) *error = std::string("config: \"") + key + "\" has the wrong type";
        return false;
    }
}

}  // namespace

bool DesktopHostConfig::LoadFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        if (error) *error = "config: cannot read " + file.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text yields a discarded value, so bad syntax and a
    // non-object such as `[1]` are refused by the same check.
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        if (error) *error = "config: " + file.string() + " is not a JSON object";
        return false;
    }
    // The paths are read through strings seeded with their current values, so a key missing from
    // the file writes the same path back.
    std::string install = installPath.string(), analytics = analyticsFile.string(), ca = caFile.string();
    // The chain stops at the first key of the wrong type, so `error` names that key. Keys before
    // it have already been stored; a false result does not mean the configuration is unchanged.
    bool ok = Take(json, "baseUrl", baseUrl, error) && Take(json, "isLogsEnabled", isLogsEnabled, error) &&
              Take(json, "environment", environment, error) && Take(json, "appType", appType, error) &&
              Take(json, "locationState", locationState, error) && Take(json, "latitude", latitude, error) &&
              Take(json, "longitude", longitude, error) &&
              Take(json, "locationDenied", locationDenied, error) &&
              Take(json, "headless", headless, error) && Take(json, "devOtpOutbox", devOtpOutbox, error) &&
              Take(json, "otpPollMs", otpPollMs, error) && Take(json, "otpTimeoutMs", otpTimeoutMs, error) &&
              Take(json, "checkoutPollMs", checkoutPollMs, error) &&
              Take(json, "checkoutTimeoutMs", checkoutTimeoutMs, error) &&
              Take(json, "updateSha256", updateSha256, error) && Take(json, "installPath", install, error) &&
              Take(json, "analyticsFile", analytics, error) &&
              Take(json, "hasVibrator", hasVibrator, error) && Take(json, "caFile", ca, error);
    installPath = install;
    analyticsFile = analytics;
    caFile = ca;
    return ok;
}

bool DesktopHostConfig::ApplyArgs(int argc, const char* const* argv, std::string* error) {
    // The config file first, so that flags given beside it win.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--config") {
            if (i + 1 >= argc) {
                if (error) *error = "--config needs a file";
                return false;
            }
            // Several files load in argument order, each over the one before.
            if (!LoadFile(argv[i + 1], error)) return false;
        }
    }
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument as the value, whatever it looks like, and advances the loop's
        // own `i` past it. For `--logs off` at 1 and 2, `i` becomes 2 here and the loop goes on at
        // 3.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                if (error) *error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--config") {
            // Already loaded by the first pass; the file name is skipped so it is not matched as a
            // flag.
            ++i;
        } else if (arg == "--base-url") {
            if (!value(baseUrl)) return false;
        } else if (arg == "--logs") {
            if (!value(v)) return false;
            // The comparison is exact: `OFF` or `no` leaves logging on.
            isLogsEnabled = v != "off" && v != "false" && v != "0";
        } else if (arg == "--app-type") {
            if (!value(appType)) return false;
        } else if (arg == "--environment") {
            if (!value(environment)) return false;
        } else if (arg == "--location") {
            if (!value(locationState)) return false;
            // Between this and `--location-denied`, the later flag wins. The coordinates keep
            // their configured values.
            locationDenied = false;
        } else if (arg == "--location-denied") {
            locationDenied = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--no-otp-outbox") {
            devOtpOutbox = false;
        } else if (arg == "--update-sha256") {
            if (!value(updateSha256)) return false;
        } else if (arg == "--install-path") {
            if (!value(v)) return false;
            installPath = v;
        } else if (arg == "--analytics-file") {
            if (!value(v)) return false;
            analyticsFile = v;
        } else if (arg == "--ca-file") {
            if (!value(v)) return false;
            caFile = v;
        }
    }
    return true;
}

}  // namespace Kelmir::Desktop
