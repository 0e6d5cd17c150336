/*
 * Keeps typed settings in one in-memory map and mirrors them to a tab-separated text file. Getters
 * and setters touch only the map; setters and deletions mark it dirty, and Save turns a dirty map
 * into text and swaps it in for the old file. Changing the path saves to the old file first and
 * then replaces the whole map with what the new file holds. Loading is all or nothing: text that
 * Parse rejects leaves the map empty.
 */
#include "engine/core/player_prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include "engine/core/log.h"

namespace Kelmir::Engine {
namespace {

using Value = std::variant<int, float, std::string>;

// Parse rejects a file whose first line differs from this, so changing the text makes existing
// files load as empty.
constexpr const char* Header = "kelmir-prefs 1";

struct PrefsState {
    std::filesystem::path path;
    std::map<std::string, Value> values;
    bool dirty = false;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

// Escaped text holds no raw tab or newline, which Serialize uses as separators. The backslash is
// doubled so that a stored backslash followed by the letter t does not come back as a tab.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reverses Escape. On false, `out` may hold the part decoded so far, so callers must discard it.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape and counts as damage.
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

// Writes the header, one line per value and a closing count. A map holding only the float volume =
// 0.5 gives the header, then f, volume and 0.5 separated by tabs, then end and 1.
std::string Serialize(const std::map<std::string, Value>& values) {
    std::string out = std::string(Header) + "\n";
    for (auto& [key, value] : values) {
        char number[64];
        if (auto* i = std::get_if<int>(&value)) {
            std::snprintf(number, sizeof number, "%d", *i);
            out += "i\t" + Escape(key) + "\t" + number + "\n";
        } else if (auto* f = std::get_if<float>(&value)) {
            // Nine significant digits are enough to read back the same float: 0.1f is written as
            // 0.100000001.
            std::snprintf(number, sizeof number, "%.9g", static_cast<double>(*f));
            out += "f\t" + Escape(key) + "\t" + number + "\n";
        } else {
            out += "s\t" + Escape(key) + "\t" + Escape(std::get<std::string>(value)) + "\n";
        }
    }
    out += "end\t" + std::to_string(values.size()) + "\n";
    return out;
}

// Parses the whole file or nothing: a missing end line (a cut-off file) counts as damage.
bool Parse(const std::string& text, std::map<std::string, Value>& values) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != Header) return false;
    bool ended = false;
    while (std::getline(in, line)) {
        // The end line must be the last one; anything after it is damage.
        if (ended) return false;
        auto t1 = line.find('\t');
        if (t1 == std::string::npos) return false;
        std::string_view kind(line.data(), t1);
        if (kind == "end") {
            ended = true;
            // The count is checked against the distinct keys read, so a lost line fails here, and
            // so does a repeated key: two lines for one key leave one entry against a count of 2.
            if (line.substr(t1 + 1) != std::to_string(values.size())) return false;
            continue;
        }
        // Tabs inside a key are stored escaped, so the next raw tab is always the separator before
        // the value.
        auto t2 = line.find('\t', t1 + 1);
        if (t2 == std::string::npos) return false;
        std::string key, value;
        if (!Unescape(std::string_view(line).substr(t1 + 1, t2 - t1 - 1), key)) return false;
        if (!Unescape(std::string_view(line).substr(t2 + 1), value)) return false;
        try {
            size_t used = 0;
            if (kind == "i") {
                int v = std::stoi(value, &used);
                // stoi stops at the first character it cannot use: "12x" gives 12 with used = 2
                // against a size of 3, which is rejected.
                if (used != value.size()) return false;
                values[key] = v;
            } else if (kind == "f") {
                float v = std::stof(value, &used);
                if (used != value.size()) return false;
                values[key] = v;
            } else if (kind == "s") {
                values[key] = value;
            } else {
                return false;
            }
        } catch (const std::exception&) {
            // stoi and stof throw when there is no number at all or when it does not fit the type.
            return false;
        }
    }
    return ended;
}

void Load() {
    auto& st = State();
    // Cleared before the file is opened, so values from an earlier path never survive a missing or
    // damaged file.
    st.values.clear();
    st.dirty = false;
    if (st.path.empty()) return;
    std::ifstream in(st.path, std::ios::binary);
    if (!in) return;  // first run: nothing stored yet
    std::stringstream buffer;
    buffer << in.rdbuf();
    // Parsed into a separate map because Parse may fail after filling part of it.
    std::map<std::string, Value> values;
    if (!Parse(buffer.str(), values)) {
        Log::Error("PlayerPrefs: " + st.path.string() + " is damaged; starting with empty preferences");
        return;
    }
    st.values = std::move(values);
}

// write may take fewer bytes than offered: if 60 of 100 are accepted, the next call starts at
// offset 60 with 40 left. An interrupted call is repeated; a result of zero counts as failure, so
// the loop cannot spin without progress.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteAtomically(const std::filesystem::path& path, const std::string& data) {
    std::error_code ec;
    // The error code is not examined: if the directory is still missing, the open below fails and
    // reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    // Placed beside the target so that the rename stays within one directory.
    const std::string temp = path.string() + ".tmp";
    // The file holds the session token: readable by this user only.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is closed even when writing
    // failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is made durable through the directory.
    int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the new file is in place, so failing to open the directory does not fail the save.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

template <class T>
T GetAs(const std::string& key, T defaultValue) {
    auto& values = State().values;
    // Uses find rather than operator[], so that reading an unknown key does not add it.
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

// Replaces any earlier value, whatever its type, and marks the map dirty even when the value is
// the same.
void Set(const std::string& key, Value value) {
    auto& st = State();
    st.values[key] = std::move(value);
    st.dirty = true;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return GetAs<int>(key, defaultValue);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return GetAs<float>(key, defaultValue);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return GetAs<std::string>(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return State().values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    if (State().values.erase(key) > 0) State().dirty = true;
}

void PlayerPrefs::DeleteAll() {
    State().values.clear();
    State().dirty = true;
}

bool PlayerPrefs::Save() {
    auto& st = State();
    // With no path there is nowhere to write; that counts as success and leaves the dirty flag as
    // it was.
    if (!st.dirty || st.path.empty()) return true;
    if (!WriteAtomically(st.path, Serialize(st.values))) {
        Log::Error("PlayerPrefs: could not write " + st.path.string() + ": " + std::strerror(errno));
        return false;
    }
    // Cleared only after a successful write, so a later Save tries again after a failure.
    st.dirty = false;
    return true;
}

void PlayerPrefs::SetFilePath(const std::filesystem::path& path) {
    // Must run before the path changes, or pending values would go into the new file and overwrite
    // it.
    Save();
    State().path = path;
    Load();
}

std::filesystem::path PlayerPrefs::FilePath() {
    return State().path;
}

}  // namespace Kelmir::Engine
