// The layer check: allowed edges, covered files, and circles between folders.
#include "tests/architecture/layer_check.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace Kelmir::Architecture {

namespace {

// Turns a list of include lines into readable findings. Run looks up the table row on each side of
// an include, reports what the table does not allow, and records an edge between the two rows.
// FindCircles then walks those edges depth first, so its findings follow the ones tied to a single
// include. Run's input order matters: the first include seen for a pair of rows is the one quoted
// in a circle.
std::string Where(const IncludeLine& include) {
    return include.file + ":" + std::to_string(include.line) + ": ";
}

// Keeps the trailing slash so a file name can be appended directly: "engine/core/log.h" gives
// "engine/core/", and a file at the root gives an empty string.
std::string FolderOf(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Circles in the graph of folders that include each other, each named once by its edges.
void FindCircles(const std::map<std::string, std::map<std::string, IncludeLine>>& edges,
                 std::vector<std::string>& findings) {
    // A node not met yet reads as 0, because operator[] inserts a zero for a missing key.
    std::map<std::string, int> state;  // 1 on the current path, 2 done
    std::vector<std::string> path;
    std::set<std::string> reported;
    std::function<void(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        auto it = edges.find(node);
        if (it != edges.end()) {
            for (const auto& [next, example] : it->second) {
                if (state[next] == 1) {
                    // A neighbour still on the current path closes a circle, which runs from its
                    // position to the end of the path; nodes before it only led there and are left
                    // out.
                    auto from = std::find(path.begin(), path.end(), next);
                    std::vector<std::string> circle(from, path.end());
                    std::string key, text = "include circle: ";
                    for (const auto& member : circle) key += member + " ";
                    if (!reported.insert(key).second) continue;
                    for (size_t i = 0; i < circle.size(); ++i) {
                        const auto& a = circle[i];
                        // The modulo joins the last member back to the first, so a path of a, b
                        // yields a -> b, b -> a. Both at() calls find their entry, because every
                        // such pair was followed as an edge.
                        const auto& b = circle[(i + 1) % circle.size()];
                        const auto& line = edges.at(a).at(b);
                        text += (i ? ", " : "") + a + " -> " + b + " (" + line.file + ":" +
                                std::to_string(line.line) + ")";
                    }
                    findings.push_back(text);
                } else if (state[next] == 0) {
                    visit(next);
                }
            }
        }
        // The node leaves the path before it is marked done, so a later branch reaching it neither
        // sees a circle nor walks it again.
        path.pop_back();
        state[node] = 2;
    };
    for (const auto& [node, targets] : edges)
        if (state[node] == 0) visit(node);
}

}  // namespace

std::vector<std::string> LayerCheck::Run(const LayerTable& table, const std::vector<IncludeLine>& includes,
                                         const Exists& exists) {
    std::vector<std::string> findings;
    std::set<std::string> uncovered;
    std::map<std::string, std::map<std::string, IncludeLine>> edges;  // folder -> folder -> first line
    for (const auto& include : includes) {
        if (!exists(include.target)) {
            // A target missing from the root but present beside the including file is reported;
            // one found in neither place is taken for an installed header and skipped.
            if (exists(FolderOf(include.file) + include.target))
                findings.push_back(Where(include) + "\"" + include.target +
                                   "\" is a project file: include it from the repository root");
            continue;
        }
        std::string from = table.NodeOf(include.file);
        std::string to = table.NodeOf(include.target);
        if (from.empty()) {
            // The set limits this finding to one per file, at its first include that names a
            // project file.
            if (uncovered.insert(include.file).second)
                findings.push_back(Where(include) + "no row of the layer table covers this file");
            continue;
        }
        if (to.empty()) {
            findings.push_back(Where(include) + "\"" + include.target +
                               "\": no row of the layer table covers it");
            continue;
        }
        if (from == to) continue;
        // emplace leaves an existing entry alone, which keeps the first include for the pair.
        // Recording comes before the permission check, so a forbidden include can still appear in
        // a circle.
        edges[from].emplace(to, include);
        if (!table.MayInclude(from, to))
            findings.push_back(Where(include) + "\"" + include.target + "\": " + from + " may not include " +
                               to);
    }
    FindCircles(edges, findings);
    return findings;
}

}  // namespace Kelmir::Architecture
