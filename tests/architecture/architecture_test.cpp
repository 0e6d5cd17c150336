// The layer table holds for every #include of the tree, and the check catches what it is for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/architecture/include_scanner.h"
#include "tests/architecture/layer_check.h"
#include "tests/architecture/layer_table.h"
#include "tests/architecture/namespace_check.h"

namespace Kelmir::Architecture {
namespace {

namespace fs = std::filesystem;

// Checks the source tree's includes and namespaces against two text tables, and then feeds the
// same checks small invented inputs to prove that they report what they should. The real tests
// read the tables and scan the tree under this root, while the planted tests supply include lines
// or source text of their own and compare the findings word for word. The path comes from a build
// definition, so the result does not depend on the working directory.
const fs::path Root = LUDO_SOURCE_DIR;

// Reads bytes unchanged. A file that cannot be opened gives an empty string and no error, so a
// lost document shows up later as failed searches in its text.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads the real layer table. When parsing fails, the reason is recorded as a test failure and an
// empty table is returned, so callers need not handle an empty optional.
LayerTable TreeTable() {
    std::string error;
    auto table = LayerTable::Parse(ReadFile(Root / "tests/architecture/layers.txt"), &error);
    EXPECT_TRUE(table) << error;
    return table ? *table : LayerTable{};
}

// Does the same for the namespace table: a parse error fails the test with its reason, and the
// caller continues with an empty table.
NamespaceTable TreeNamespaces() {
    std::string error;
    auto table = NamespaceTable::Parse(ReadFile(Root / "tests/architecture/namespaces.txt"), &error);
    EXPECT_TRUE(table) << error;
    return table ? *table : NamespaceTable{};
}

// Lists the direct subfolders of client in the form the tables use, such as client/lobby. Plain
// files and deeper folders are left out.
std::set<std::string> ClientFolders() {
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(Root / "client"))
        if (entry.is_directory()) folders.insert("client/" + entry.path().filename().string());
    return folders;
}

// Ends each finding with a newline, so expected texts need one too, and an empty list gives an
// empty string.
std::string Joined(const std::vector<std::string>& findings) {
    std::string text;
    for (const auto& finding : findings) text += finding + "\n";
    return text;
}

// A planted tree: the files that exist and the include lines written into them.
struct PlantedTree {
    // Paths from the repository root that count as existing. They stand in for the disk when the
    // check asks whether an include target is a project file.
    std::set<std::string> files;
    std::vector<IncludeLine> includes;

    // Marks both ends of the edge as existing files, so the target is judged as part of the
    // project. It returns the tree itself so that calls can be chained.
    PlantedTree& Include(const std::string& file, int line, const std::string& target) {
        files.insert(file);
        files.insert(target);
        includes.push_back({file, line, target});
        return *this;
    }
    // Runs the same check as the real tree does, with the set of planted files in place of a look
    // at the disk.
    std::vector<std::string> Check(const LayerTable& table) const {
        return LayerCheck::Run(table, includes,
                               [this](const std::string& path) { return files.count(path) > 0; });
    }
};

TEST(Architecture, EveryIncludeOfTheTreeFollowsTheLayerTable) {
    auto table = TreeTable();
    // The last argument tells the check which paths exist under the root. This is how a project
    // header is told apart from an installed one.
    auto findings = LayerCheck::Run(table, IncludeScanner::ScanTree(Root),
                                    [](const std::string& path) { return fs::is_regular_file(Root / path); });
    EXPECT_TRUE(findings.empty()) << Joined(findings);
}

TEST(Architecture, EverySourceFileHasARowAndEveryFolderRowIsDocumented) {
    auto table = TreeTable();
    for (auto it = fs::recursive_directory_iterator(Root); it != fs::recursive_directory_iterator(); ++it) {
        std::string name = it->path().filename().string();
        // Hidden folders and the build folder are pruned as a whole. Moving on without disabling
        // recursion would still enter them and demand rows for generated sources.
        if (it->is_directory() && (name.starts_with(".") || name == "build")) {
            it.disable_recursion_pending();
            continue;
        }
        auto ext = it->path().extension();
        if (!it->is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".cc"))
            continue;
        // Uses forward slashes on every platform, as the rows of the table do.
        auto file = fs::relative(it->path(), Root).generic_string();
        EXPECT_FALSE(table.NodeOf(file).empty()) << file << ": no row of the layer table covers this file";
    }
    // Folder rows (not single headers) stand in the architecture notes; top folders in the README.
    std::string notes = ReadFile(Root / "docs/ARCHITECTURE.md");
    std::string readme = ReadFile(Root / "README.md");
    for (const auto& node : table.Nodes()) {
        // A row can also name a single file without its extension, such as engine/core/log. Such a
        // row is no directory and needs no entry in the documents.
        if (!fs::is_directory(Root / node)) continue;
        // The backquotes on both sides make this a match of the whole name, so an entry for
        // client/match_controller does not count for client/match.
        EXPECT_NE(notes.find("`" + node + "`"), std::string::npos)
            << node << " has no row in docs/ARCHITECTURE.md";
        // A row without a slash is a top-level folder, which the README must list with a trailing
        // slash. The cmake folder is exempt from this.
        if (node.find('/') == std::string::npos && node != "cmake") {
            EXPECT_NE(readme.find("`" + node + "/`"), std::string::npos)
                << node << "/ is not in the README's layout";
        }
    }
}

// Edges planted into the real table: each row is a file, the header it includes, and the finding
// expected (empty: allowed).
struct PlantedEdge {
    const char* file;
    // The namespace test reuses this struct and puts the planted source text in this field instead
    // of a header path.
    const char* target;
    const char* finding;
};

TEST(Architecture, APlantedEdgeTheTableDoesNotAllowIsNamedByFileAndLine) {
    // clang-format off
    const PlantedEdge cases[] = {
        {"client/lobby/ui_planted.cpp", "desktop/scenes.h",          "client/lobby/ui_planted.cpp:7: \"desktop/scenes.h\": client/lobby may not include desktop"},
        {"client/shell/planted.cpp",    "desktop/desktop_host.h",    "client/shell/planted.cpp:7: \"desktop/desktop_host.h\": client/shell may not include desktop"},
        {"engine/ui/planted.cpp",       "client/shell/ui_toast.h",   "engine/ui/planted.cpp:7: \"client/shell/ui_toast.h\": engine/ui may not include client/shell"},
        {"engine/core/planted.cpp",     "engine/ui/text.h",          "engine/core/planted.cpp:7: \"engine/ui/text.h\": engine/core may not include engine/ui"},
        {"client/ui_toolkit/planted.h", "client/shell/ui_button.h",  "client/ui_toolkit/planted.h:7: \"client/shell/ui_button.h\": client/ui_toolkit may not include client/shell"},
        {"client/lobby/planted.cpp",    "client/wallet/ui_wallet.h", "client/lobby/planted.cpp:7: \"client/wallet/ui_wallet.h\": client/lobby may not include client/wallet"},
        {"client/match/planted.cpp",    "server/net/flood_guard.h", "client/match/planted.cpp:7: \"server/net/flood_guard.h\": client/match may not include server/net"},
        {"server/store/planted.cpp",    "engine/core/scene.h",       "server/store/planted.cpp:7: \"engine/core/scene.h\": server/store may not include engine/core"},
        {"server/game/planted.cpp",     "server/lobby/lobby_server.h", "server/game/planted.cpp:7: \"server/lobby/lobby_server.h\": server/game may not include server/lobby"},
        {"client/lobby/planted.cpp",    "client/shell/ui_toast.h",   ""},
        {"client/lobby/planted.cpp",    "engine/core/log.h",         ""},
        {"server/store/planted.cpp",    "engine/core/log.h",         ""},
        {"desktop/planted.cpp",         "client/lobby/lobby_pages.h", ""},
        {"tests/lobby/planted.cpp",     "desktop/scenes.h",          ""},
    };
    // clang-format on
    auto table = TreeTable();
    for (const auto& edge : cases) {
        auto findings = PlantedTree{}.Include(edge.file, 7, edge.target).Check(table);
        // Looks at the first character: an empty text means that the edge is allowed and there
        // must be no finding at all.
        if (*edge.finding)
            EXPECT_EQ(Joined(findings), std::string(edge.finding) + "\n")
                << edge.file << " -> " << edge.target;
        else
            EXPECT_TRUE(findings.empty()) << Joined(findings);
    }
}

// Four includes go in and two findings must come out. The include written from the root is allowed
// and the installed header is ignored, so just the folder without a row and the include given
// relative to its neighbour are named.
TEST(Architecture, FilesOutsideEveryRowAndRelativeProjectIncludesAreFindings) {
    auto table = TreeTable();
    PlantedTree tree;
    tree.Include("client/newfolder/thing.cpp", 3, "engine/core/log.h");
    tree.Include("client/lobby/a.cpp", 4, "client/lobby/a.h");
    tree.includes.push_back({"client/lobby/a.cpp", 5, "a.h"});                // beside it, not from the root
    tree.includes.push_back({"client/lobby/a.cpp", 6, "nlohmann/json.hpp"});  // installed, not checked
    EXPECT_EQ(Joined(tree.Check(table)),
              "client/newfolder/thing.cpp:3: no row of the layer table covers this file\n"
              "client/lobby/a.cpp:5: \"a.h\" is a project file: include it from the repository root\n");
}

TEST(Architecture, FoldersThatIncludeEachOtherAreNamedAsACircle) {
    std::string error;
    // A table of two rows in which high may include low but not the other way round. It keeps this
    // test independent of the real table.
    auto table = LayerTable::Parse("low:\nhigh: low\n", &error);
    ASSERT_TRUE(table) << error;
    auto findings =
        PlantedTree{}.Include("high/a.cpp", 2, "low/b.h").Include("low/b.cpp", 9, "high/a.h").Check(*table);
    // The include from low to high is reported twice, once as a forbidden edge and once as part of
    // the circle. The allowed edge from high to low appears just in the circle, where each step
    // names the file and line that cause it.
    EXPECT_EQ(Joined(findings),
              "low/b.cpp:9: \"high/a.h\": low may not include high\n"
              "include circle: high -> low (high/a.cpp:2), low -> high (low/b.cpp:9)\n");
}

// A row may name one that comes later: in the first case a names b before b has its row, and the
// complaint is the circle, not an unknown name. The error carries the number of the offending
// line.
TEST(Architecture, ATableThatIsNoLayeringIsRefused) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"a: b\nb: c\nc: a\n",  "line 1: rows build on each other in a circle: a -> b -> c -> a"},
        {"a: b\n",              "line 1: `a` builds on `b`, which has no row"},
        {"a:\nb: a\na:\n",      "line 3: `a` has two rows"},
        {"a b\n",               "line 1: a row is `node: nodes it builds on`"},
    };
    // clang-format on
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(LayerTable::Parse(text, &error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
}

TEST(Architecture, EveryNamespaceOfTheClientFollowsItsFolder) {
    // The list of real folders is passed as well, so a client folder that has no row in the table
    // is also a finding.
    auto findings = NamespaceCheck::Run(TreeNamespaces(), NamespaceCheck::ScanClient(Root), ClientFolders());
    EXPECT_TRUE(findings.empty()) << Joined(findings);
}

TEST(Architecture, APlantedNamespaceOutsideItsFolderIsNamedByFileAndLine) {
    // clang-format off
    const PlantedEdge cases[] = {
        // The old namespace in a converted folder (though it wraps the new one, it holds a class).
        {"client/support_chat/planted.cpp", "namespace Kelmir::UI {\nclass UIPlanted;\n}\n",
         "client/support_chat/planted.cpp:1: namespace Kelmir::UI is not one of client/support_chat's (Kelmir::UI::SupportChat)"},
        // A converted folder's namespace declared elsewhere, even in a folder not yet converted.
        {"client/lobby/planted.cpp", "namespace Kelmir::Networking::Lobby {\n}\n",
         "client/lobby/planted.cpp:1: namespace Kelmir::Networking::Lobby belongs to client/lobby_socket"},
        // Nested blocks count by their full name; the outer block of a listed namespace holds nothing.
        {"client/match_controller/planted.h",
         "namespace Kelmir::Ludo::Gameplay {\nnamespace Controller {\nstruct A {\n  int f() { return 1; }\n};\n}\nnamespace Board {\nstruct B;\n}\n}\n",
         "client/match_controller/planted.h:7: namespace Kelmir::Ludo::Gameplay::Board is not one of client/match_controller's (Kelmir::Ludo::Gameplay::Controller)"},
        // Anonymous blocks, aliases, using-directives, comments and texts declare nothing.
        {"client/support_chat/planted.cpp",
         "namespace Kelmir::UI::SupportChat {\nnamespace {\n}\nnamespace Palette = Style::Palette;\nusing namespace LobbyStyle;\n"
         "// namespace Kelmir::UI {\n/* namespace Kelmir::UI { */\nconst char* t = \"namespace Kelmir::UI {\";\nconst char* r = R\"x(namespace Kelmir::UI {)x\";\n}\n",
         ""},
        // A folder on the exception list is not held to a row yet.
        {"client/ui_toolkit/planted.h", "namespace Kelmir::Anything {\n}\n", ""},
    };
    // clang-format on
    auto table = TreeNamespaces();
    for (const auto& planted : cases) {
        // The folder list is left empty here, so the findings come from the planted text alone and
        // not from folders without rows.
        auto findings =
            NamespaceCheck::Run(table, NamespaceCheck::ScanText(planted.file, planted.target), {});
        if (*planted.finding)
            EXPECT_EQ(Joined(findings), std::string(planted.finding) + "\n") << planted.file;
        else
            EXPECT_TRUE(findings.empty()) << Joined(findings);
    }
    // A new folder gets a row of its own.
    EXPECT_EQ(Joined(NamespaceCheck::Run(table, {}, {"client/newfolder", "client/lobby"})),
              "client/newfolder: no row of the namespace table names this folder\n");
}

// A namespace belongs to one folder, because a shared one would leave its owner undecided. An
// exception must also say what is left to do, and a folder cannot have both a row and an
// exception.
TEST(Architecture, ANamespaceTableThatLetsTwoFoldersShareANameIsRefused) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"client/a: A::X\nclient/b: B A::X\n", "line 2: `A::X` is listed for `client/a` and `client/b`"},
        {"client/a: A\nexcept client/a: later\n", "line 2: `client/a` has two rows"},
        {"except client/a:\n",                "line 1: the exception `client/a` says nothing of what is left"},
        {"client/a:\n",                       "line 1: `client/a` lists no namespace"},
        {"client/a A::B\n",                   "line 1: a row is `folder: namespaces` or `except folder: what is left`"},
    };
    // clang-format on
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(NamespaceTable::Parse(text, &error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
}

// engine/core/log covers log.h and log.cpp but not log_sink.h, which falls back to engine/core: a
// row must match up to the end of a name and not merely its first letters. In the same way
// client/match does not claim files of client/match_controller. A path that no row covers gives an
// empty name.
TEST(Architecture, AFileBelongsToTheLongestRowThatCoversIt) {
    auto table = TreeTable();
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"engine/core/log.h",               "engine/core/log"},
        {"engine/core/log.cpp",             "engine/core/log"},
        {"engine/core/log_sink.h",          "engine/core"},
        {"client/match_controller/base_game_controller.h", "client/match_controller"},
        {"client/match/ludo_data_manager.h", "client/match"},
        {"client/host/host_channel.h",      "client/host/host_channel"},
        {"tests/support/core/test_app.h",   "tests"},
        {"docs/ARCHITECTURE.md",            ""},
    };
    // clang-format on
    for (const auto& [path, node] : cases) EXPECT_EQ(table.NodeOf(path), node) << path;
}

}  // namespace
}  // namespace Kelmir::Architecture
