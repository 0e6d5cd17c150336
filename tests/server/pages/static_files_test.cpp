// Files served as they are: typed by extension, and no name reaches outside the folder or a
// hidden file.
#include "server/pages/static_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace Kelmir::Server {
namespace {

namespace fs = std::filesystem;

// Checks what StaticFiles::ServeUnder answers for names below and outside a served folder. Every
// test gets a fresh tree from SetUp, with "site" as the served folder and one file beside it, and
// TearDown deletes it. One test expects status, type and body for good names, the other expects a
// plain 404 for the rest.
class StaticFilesTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders,
        // and the removal clears what an aborted run left.
        root_ = fs::temp_directory_path() / ("static_files_test_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "site" / "pages");
        Write(root_ / "site" / "pages" / "how_to_play.html", "<p>how</p>");
        Write(root_ / "site" / "banner.png", "png bytes");
        Write(root_ / "site" / "notes.bin", "raw");
        Write(root_ / "site" / ".secret", "hidden");
        Write(root_ / "outside.txt", "not served");
    }
    void TearDown() override { fs::remove_all(root_); }

    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    fs::path root_;
};

TEST_F(StaticFilesTest, ServesAFileBelowTheRootTypedByItsExtension) {
    struct Case {
        const char* name;
        const char* type;
        const char* body;
    };
    for (const Case& c : {Case{"pages/how_to_play.html", "text/html; charset=utf-8", "<p>how</p>"},
                          Case{"banner.png", "image/png", "png bytes"},
                          Case{"notes.bin", "application/octet-stream", "raw"}}) {
        HttpResponse answer = StaticFiles::ServeUnder(root_ / "site", c.name);
        EXPECT_EQ(answer.status, 200) << c.name;
        EXPECT_EQ(answer.contentType, c.type) << c.name;
        EXPECT_EQ(answer.body, c.body) << c.name;
    }
}

TEST_F(StaticFilesTest, ANameThatLeavesTheFolderOrIsHiddenOrMissingIsNotFound) {
    // The outside file and the hidden one do exist, so their 404 comes from refusing the name and
    // not from a file that is absent. "pages" exists too, but as a folder.
    for (const char* name : {"", "../outside.txt", "pages/../../outside.txt", ".secret",
                             "pages//how_to_play.html", "pages/how to play.html", "missing.png", "pages"}) {
        HttpResponse answer = StaticFiles::ServeUnder(root_ / "site", name);
        EXPECT_EQ(answer.status, 404) << name;
        EXPECT_EQ(answer.body, "not found") << name;
    }
}

}  // namespace
}  // namespace Kelmir::Server
