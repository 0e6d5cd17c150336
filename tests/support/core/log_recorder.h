// LogRecorder: captures every log line (with its level) while it lives.
// Thread safety: lines may arrive from any thread; read them on the test's thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace Kelmir::Testing {

class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    // True when some line contains `text` (at `level`, when given).
    bool Contains(std::string_view text) const;
    bool Contains(Engine::LogLevel level, std::string_view text) const;
    int Count(Engine::LogLevel level) const;
    std::vector<std::pair<Engine::LogLevel, std::string>> Lines() const;
    // Every line as "[level] text", one per line, for failure messages.
    std::string Dump() const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<std::pair<Engine::LogLevel, std::string>> lines;
    int sinkId = 0;
};

}  // namespace Kelmir::Testing
