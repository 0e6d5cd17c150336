// PlayerPrefs: small stored settings (ints, floats, texts by key) in one file in the data
// directory. Changes live in memory until Save() (the App also saves on exit); a save writes a
// temporary file, flushes it to disk and renames it over the old one, so a crash leaves either
// the old or the new file, never half of one. A file that cannot be read is logged and treated as
// empty. Reading a key as another type than it was stored gives the default.
// Thread safety: main thread only.
#pragma once

#include <filesystem>
#include <string>

namespace Kelmir::Engine {

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file when anything changed; false (logged) when it could not be written.
    static bool Save();

    // Saves pending changes to the current file, then reads `path` (empty: memory only).
    static void SetFilePath(const std::filesystem::path& path);
    static std::filesystem::path FilePath();
};

}  // namespace Kelmir::Engine
