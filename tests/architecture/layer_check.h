// LayerCheck: holds the includes of a tree against a layer table. Every finding names the file and
// line: an include the table does not allow, a file no row covers, an include of a project file not
// written from the repository root, and each circle of folders that include each other.
// Thread safety: stateless.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/architecture/include_scanner.h"
#include "tests/architecture/layer_table.h"

namespace Kelmir::Architecture {

class LayerCheck {
public:
    // Tells whether a repository-relative path is a file of the tree. An include that names no
    // file of the tree, from the root or beside the including file, is an installed header.
    using Exists = std::function<bool(const std::string& path)>;

    static std::vector<std::string> Run(const LayerTable& table, const std::vector<IncludeLine>& includes,
                                        const Exists& exists);
};

}  // namespace Kelmir::Architecture
