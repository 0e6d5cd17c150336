// LayerTable: which folder of the tree may include which. Each row names a node (a folder, or one
// header without its extension) and the nodes it builds on; what a node may include is its own
// files and, transitively, everything the nodes it builds on may include. A file belongs to the
// longest row naming it or a folder above it. The text form, one row a line:
//     engine/json: engine/core
//     tests: *            (may include anything)
// Blank lines and lines starting with '#' are skipped.
// Thread safety: immutable once parsed.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Kelmir::Architecture {

class LayerTable {
public:
    // The table, or an error naming the line: a malformed row, a row built on a node without a row,
    // a node listed twice, or rows that build on each other in a circle.
    static std::optional<LayerTable> Parse(std::string_view text, std::string* error);

    // The row a repository-relative path belongs to; empty when no row covers it.
    std::string NodeOf(std::string_view path) const;
    // Whether files of `from` may include files of `to` (both rows of this table).
    bool MayInclude(const std::string& from, const std::string& to) const;
    std::vector<std::string> Nodes() const;

private:
    std::map<std::string, std::set<std::string>> reach;  // a row -> every row it may include
};

}  // namespace Kelmir::Architecture
