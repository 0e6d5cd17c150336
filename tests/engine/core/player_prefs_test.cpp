/*
 * Checks that stored preferences survive a restart and that a damaged file costs the stored values
 * but not the program. The lifetime of a TestApp stands for one run: constructing it loads the
 * file from its data directory and destroying it saves. Tests therefore use inner scopes to end
 * one run before the next begins on the same directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/core/player_prefs.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/core/test_app.h"

using namespace Kelmir::Engine;
using Kelmir::Testing::LogRecorder;
using Kelmir::Testing::TempDir;
using Kelmir::Testing::TestApp;

namespace {

// Replaces the whole file, in binary mode so that the bytes on disk are exactly those given.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

TEST(PlayerPrefs, ValuesSurviveARestartOfTheProgram) {
    TempDir dir;
    {
        TestApp app(dir.Path());
        PlayerPrefs::SetInt("IsGameSound", 1);
        PlayerPrefs::SetFloat("volume", 0.35f);
        // Tab and newline separate fields and entries in the file, so they and the backslash must
        // survive inside a value, as must a multi-byte UTF-8 character.
        PlayerPrefs::SetString("AuthToken", "abc\tdef\nline \\ \xE2\x82\xB9");
        PlayerPrefs::SetString("empty", "");
        PlayerPrefs::SetInt("gone", 7);
        PlayerPrefs::DeleteKey("gone");
        // Not saved by hand: leaving the program saves.
    }
    TestApp app(dir.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("IsGameSound"), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.35f);
    EXPECT_EQ(PlayerPrefs::GetString("AuthToken"), "abc\tdef\nline \\ \xE2\x82\xB9");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // Another type than stored, or a missing key: the default.
    EXPECT_EQ(PlayerPrefs::GetInt("AuthToken", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "dflt"), "dflt");

    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath().string() + ".tmp"));
    struct stat st {};
    ASSERT_EQ(::stat(PlayerPrefs::FilePath().c_str(), &st), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);                // it holds the session token
    PlayerPrefs::SetFilePath(PlayerPrefs::FilePath());  // read back from disk
    EXPECT_FALSE(PlayerPrefs::HasKey("IsGameSound"));
}

TEST(PlayerPrefs, ADamagedFileIsLoggedAndTreatedAsEmpty) {
    TempDir dir;
    std::string valid;
    {
        TestApp app(dir.Path());
        PlayerPrefs::SetInt("a", 1);
        PlayerPrefs::SetString("b", "two");
        // Saved by hand because the file is read while this run is still going.
        PlayerPrefs::Save();
        std::ifstream in(PlayerPrefs::FilePath(), std::ios::binary);
        valid.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto file = dir.Path() / "player_prefs";
    // The last line is "end", a tab, the entry count and a newline. With a one-digit count that is
    // six characters, so cutting four leaves "en".
    const std::string damaged[] = {
        "\x01\x02garbage",
        valid.substr(0, valid.size() - 4),  // cut off before its end line
        valid + "i\tlate\t1\n",             // something after the end line
        "kelmir-prefs 1\ni\ta\tnot-a-number\nend\t1\n",
        "kelmir-prefs 1\nend\t3\n",  // wrong count
    };
    for (const auto& text : damaged) {
        WriteFile(file, text);
        // Created before the app, because loading and its error happen while the app is being
        // constructed.
        LogRecorder log;
        TestApp app(dir.Path());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "is damaged")) << text;
        // Some of these texts still contain a good entry for "a": a damaged file is dropped as a
        // whole, not salvaged line by line.
        EXPECT_FALSE(PlayerPrefs::HasKey("a")) << text;
        PlayerPrefs::SetInt("a", 5);  // and the next save writes a sound file again
    }
    // Reads what the last damaged round saved on its way out.
    TestApp app(dir.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
}

}  // namespace
