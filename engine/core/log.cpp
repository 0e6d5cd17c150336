/*
 * While logging is enabled, sends messages to the console, an open file and the registered sinks,
 * all under one mutex. Write passes the text on unchanged; MaskCredentials is a separate step for
 * a caller to apply beforehand. It scans once from left to right and hides the values of keys that
 * IsCredentialKey accepts, telling plain quotes from escaped ones.
 */
#include "engine/core/log.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>

namespace Kelmir::Engine {
namespace {

struct LogState {
    std::mutex mutex;
    bool enabled = true;
    bool console = true;
    std::ofstream file;
    std::map<int, Log::Sink> sinks;
    int nextSinkId = 1;
};

LogState& State() {
    static LogState state;
    return state;
}

bool IsCredentialKey(std::string_view key) {
    std::string lower;
    lower.reserve(key.size());
    for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Account numbers and PANs are not secrets, but they are never written to a log either.
    if (lower == "otp" || lower == "pan_no" || lower == "account_no") return true;
    // Matches by ending: "accessToken" and "token" count, "tokens" does not.
    return lower.size() >= 5 && lower.compare(lower.size() - 5, 5, "token") == 0;
}

// A quote in the text is either a plain '"' or an escaped '\"' (JSON inside a JSON string).
// Returns the length of the quote at position i, or 0.
size_t QuoteAt(std::string_view s, size_t i, bool escaped) {
    if (escaped) return (i + 1 < s.size() && s[i] == '\\' && s[i + 1] == '"') ? 2 : 0;
    return (i < s.size() && s[i] == '"') ? 1 : 0;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Plain:
            return "log";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enum.
    return "log";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    if (!st.enabled) return;
    if (st.console) {
        auto& out = level == LogLevel::Plain ? std::cout : std::cerr;
        out << '[' << ToString(level) << "] " << text << '\n';
    }
    if (st.file.is_open()) {
        st.file << '[' << ToString(level) << "] " << text << '\n';
        // Flushed after each message so that a crash of the program right after still leaves it in
        // the file.
        st.file.flush();
    }
    // Sinks run in order of id while the mutex is held, so a sink must not call Log itself: the
    // thread would wait for its own lock.
    for (auto& [id, sink] : st.sinks) sink(level, text);
}

void Log::SetEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().enabled = enabled;
}

bool Log::IsEnabled() {
    std::lock_guard lock(State().mutex);
    return State().enabled;
}

void Log::SetConsole(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().console = enabled;
}

void Log::SetFile(const std::filesystem::path& path) {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    // An open ofstream cannot be opened again. With an empty path, closing is all that happens and
    // file logging stops.
    if (st.file.is_open()) st.file.close();
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    st.file.open(path, std::ios::app);
}

int Log::AddSink(Sink sink) {
    auto& st = State();
    std::lock_guard lock(st.mutex);
    int id = st.nextSinkId++;
    st.sinks.emplace(id, std::move(sink));
    return id;
}

// Waits for a running Write, so once this returns the sink is not called again. An unknown id does
// nothing.
void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

// For example, {"accessToken":"abc"} becomes {"accessToken":"***"}: the name is read up to its
// closing quote, a colon follows, the key matches, and the value is skipped.
std::string Log::MaskCredentials(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        // Look for a key: a quoted name followed by a colon.
        bool escaped = s[i] == '\\';
        size_t q = QuoteAt(s, i, escaped);
        if (q == 0) {
            out += s[i++];
            continue;
        }
        size_t nameStart = i + q;
        size_t j = nameStart;
        while (j < s.size() && !QuoteAt(s, j, escaped) && s[j] != '"' && s[j] != '\\') ++j;
        size_t endQ = QuoteAt(s, j, escaped);
        if (endQ == 0) {
            // The name broke off, so the text so far is copied and the scan resumes at the
            // character that stopped it.
            out.append(s.substr(i, j - i));
            i = j;
            continue;
        }
        std::string_view name = s.substr(nameStart, j - nameStart);
        size_t k = j + endQ;
        while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
        if (k >= s.size() || s[k] != ':' || !IsCredentialKey(name)) {
            // Ordinary text values also leave here, since they look like a name with no colon
            // after it.
            out.append(s.substr(i, j + endQ - i));
            i = j + endQ;
            continue;
        }
        ++k;
        while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
        out.append(s.substr(i, k - i));
        size_t vq = QuoteAt(s, k, escaped);
        if (vq) {
            // A text value: skip to its closing quote, honouring escapes inside it.
            size_t v = k + vq;
            while (v < s.size() && !QuoteAt(s, v, escaped)) {
                // In plain text a backslash takes the next character with it, so the quote in a\"b
                // does not end the value.
                if (!escaped && s[v] == '\\')
                    ++v;
                else if (escaped && s[v] == '\\' && v + 1 < s.size() && s[v + 1] == '\\')
                    ++v;
                ++v;
            }
            out.append(s.substr(k, vq));
            out += "***";
            if (v < s.size()) out.append(s.substr(v, vq));
            // A backslash at the very end can carry v past the text, hence the guard above and the
            // limit here.
            i = std::min(s.size(), v + vq);
        } else {
            // A number or literal: null stays visible (it carries no secret), anything else is masked.
            size_t v = k;
            while (v < s.size() && s[v] != ',' && s[v] != '}' && s[v] != ']' && s[v] != '\\' &&
                   !std::isspace(static_cast<unsigned char>(s[v])))
                ++v;
            std::string_view literal = s.substr(k, v - k);
            if (literal == "null" || literal.empty())
                out.append(literal);
            else
                out += "***";
            i = v;
        }
    }
    return out;
}

}  // namespace Kelmir::Engine
