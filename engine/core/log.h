// The engine's log: three levels to the console and, once set, to a file in the data directory.
// Thread safety: every function may be called from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Kelmir::Engine {

enum class LogLevel { Plain, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Plain, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Switched off, nothing is written anywhere (sinks included), as on a release build.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // Console echo can be silenced (tests keep it off so CTest output stays readable).
    static void SetConsole(bool enabled);
    // Appends to this file from now on; an empty path closes it.
    static void SetFile(const std::filesystem::path& path);

    // Extra receivers (the test log recorder, the automation driver). Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Returns the text with the value of every credential key masked: "token", any key ending in
    // "token" or "Token", "otp", and the payout details "pan_no" and "account_no". Works on plain
    // JSON and on JSON escaped inside a string.
    static std::string MaskCredentials(std::string_view json);
};

const char* ToString(LogLevel level);

}  // namespace Kelmir::Engine
