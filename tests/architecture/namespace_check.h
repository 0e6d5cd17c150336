// NamespaceCheck: namespace = folder for the client. The table (namespaces.txt) gives each folder
// of `client/` the namespaces its files declare, or marks it as not yet converted:
//     client/board: Kelmir::Ludo::Gameplay::Board
//     except client/ui_toolkit: what is left to do there
// A converted folder's files declare only its namespaces, and a namespace it lists is declared by
// no file of another folder, so a name found in a file says which folder holds it. A declared
// namespace is the full name of a named `namespace … {` block, outer blocks included; anonymous
// blocks and aliases (`namespace Palette = Style::Palette;`) declare nothing, and a block that only
// wraps a listed namespace (`namespace Kelmir { namespace Native {`) holds nothing of its own.
// Thread safety: stateless functions; the table is immutable once parsed.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Kelmir::Architecture {

struct NamespaceLine {
    std::string file;    // repository-relative, '/'-separated
    int line = 0;        // 1-based
    std::string name;    // the full name, outer blocks included
    bool holds = false;  // whether the block holds more than other namespace blocks
};

struct NamespaceTable {
    std::map<std::string, std::set<std::string>> folders;  // a converted folder -> its namespaces
    std::map<std::string, std::string> exceptions;         // a folder not yet converted -> what is left

    // The table, or an error naming the line: a malformed row, a folder listed twice, a namespace on
    // two rows, an exception without its note.
    static std::optional<NamespaceTable> Parse(std::string_view text, std::string* error);
};

class NamespaceCheck {
public:
    // The named namespaces one file's text declares, comments and literals skipped.
    static std::vector<NamespaceLine> ScanText(const std::string& file, std::string_view text);
    // Every namespace declared by a .h or .cpp file under `root`/client.
    static std::vector<NamespaceLine> ScanClient(const std::filesystem::path& root);
    // The client folder a file belongs to (`client/board`), empty outside `client/`.
    static std::string FolderOf(std::string_view file);
    // The findings, one line each, naming file and line: a namespace outside its folder's row, a
    // namespace another folder owns, a folder with neither a row nor an exception.
    static std::vector<std::string> Run(const NamespaceTable& table, const std::vector<NamespaceLine>& lines,
                                        const std::set<std::string>& folders);
};

}  // namespace Kelmir::Architecture
