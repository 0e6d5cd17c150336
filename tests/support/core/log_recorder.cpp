/*
 * Collects log lines through a sink registered for the recorder's lifetime, and answers questions
 * about them. The sink and the readers share one list, and they take the same mutex because lines
 * may be added while a test reads.
 */
#include "tests/support/core/log_recorder.h"

namespace Kelmir::Testing {

LogRecorder::LogRecorder() {
    // The sink captures this, so the object must stay at one address and the destructor must
    // remove the sink before the members die.
    sinkId = Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex);
        lines.emplace_back(level, std::string(text));
    });
}

LogRecorder::~LogRecorder() {
    Engine::Log::RemoveSink(sinkId);
}

bool LogRecorder::Contains(std::string_view text) const {
    std::lock_guard lock(mutex);
    for (auto& [level, line] : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

bool LogRecorder::Contains(Engine::LogLevel wanted, std::string_view text) const {
    std::lock_guard lock(mutex);
    for (auto& [level, line] : lines)
        if (level == wanted && line.find(text) != std::string::npos) return true;
    return false;
}

int LogRecorder::Count(Engine::LogLevel wanted) const {
    std::lock_guard lock(mutex);
    int n = 0;
    for (auto& [level, line] : lines)
        if (level == wanted) ++n;
    return n;
}

std::vector<std::pair<Engine::LogLevel, std::string>> LogRecorder::Lines() const {
    // Hands out a copy, so the caller can loop over it without holding the lock.
    std::lock_guard lock(mutex);
    return lines;
}

std::string LogRecorder::Dump() const {
    std::lock_guard lock(mutex);
    std::string out;
    for (auto& [level, line] : lines) out += std::string("[") + Engine::ToString(level) + "] " + line + "\n";
    return out;
}

void LogRecorder::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

}  // namespace Kelmir::Testing
