// The layer table's parser and queries.
#include "tests/architecture/layer_table.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace Kelmir::Architecture {

namespace {

// Parses the row text into a map from each row to the set of rows it may include, and answers
// queries from that map alone. Parse works in passes: it reads the rows, checks that each target
// has a row, closes the sets transitively, and fills in the star rows last. NodeOf then maps a
// path to its row, and MayInclude takes two such rows.
std::string Trim(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace

std::optional<LayerTable> LayerTable::Parse(std::string_view text, std::string* error) {
    std::map<std::string, std::vector<std::string>> direct;
    std::map<std::string, int> lineOf;
    std::set<std::string> everything;  // rows that may include anything
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    // Every parse error leaves through here; a null `error` drops the message but still yields an
    // empty optional.
    auto fail = [&](int at, const std::string& message) {
        if (error) *error = "line " + std::to_string(at) + ": " + message;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Trimming also removes the '\r' of CRLF text, so such a blank line is still seen as
        // empty.
        std::string row = Trim(line);
        if (row.empty() || row[0] == '#') continue;
        size_t colon = row.find(':');
        if (colon == std::string::npos) return fail(number, "a row is `node: nodes it builds on`");
        std::string node = Trim(std::string_view(row).substr(0, colon));
        if (node.empty()) return fail(number, "a row without a node");
        if (direct.count(node)) return fail(number, "`" + node + "` has two rows");
        std::istringstream rest(row.substr(colon + 1));
        std::vector<std::string> targets;
        for (std::string target; rest >> target;) {
            if (target == "*")
                everything.insert(node);
            else
                targets.push_back(target);
        }
        // A row with nothing after the colon is stored with an empty list: it is a valid row that
        // builds on no other.
        direct[node] = targets;
        lineOf[node] = number;
    }
    // This check waits until all rows are read, so a row may build on one listed further down.
    for (const auto& [node, targets] : direct)
        for (const auto& target : targets)
            if (!direct.count(target))
                return fail(lineOf[node], "`" + node + "` builds on `" + target + "`, which has no row");

    LayerTable table;
    // Depth-first closure; a row met again while it is being expanded closes a circle.
    std::map<std::string, int> state;  // 1 expanding, 2 done
    std::vector<std::string> path;
    std::string circle;
    std::function<bool(const std::string&)> expand = [&](const std::string& node) {
        if (state[node] == 2) return true;
        if (state[node] == 1) {
            // With rows `a: b` and `b: a`, the path is a, b when a is met again, and the text
            // becomes "a -> b -> a".
            auto from = std::find(path.begin(), path.end(), node);
            for (auto it = from; it != path.end(); ++it) circle += *it + " -> ";
            circle += node;
            return false;
        }
        state[node] = 1;
        path.push_back(node);
        // This creates an entry even for a row without targets, which NodeOf needs to find it. The
        // reference stays valid while the recursion adds entries, as std::map does not move its
        // elements.
        auto& reach = table.reach[node];
        for (const auto& target : direct[node]) {
            // The target is expanded first, so its own set is complete before it is merged into
            // this one.
            if (!expand(target)) return false;
            reach.insert(target);
            reach.insert(table.reach[target].begin(), table.reach[target].end());
        }
        path.pop_back();
        state[node] = 2;
        return true;
    };
    for (const auto& [node, targets] : direct)
        if (!expand(node)) return fail(lineOf[node], "rows build on each other in a circle: " + circle);
    // A star adds no edges to the walk above, so it cannot close a circle; here the row simply
    // receives every other row.
    for (const auto& node : everything)
        for (const auto& [other, targets] : direct)
            if (other != node) table.reach[node].insert(other);
    return table;
}

std::string LayerTable::NodeOf(std::string_view path) const {
    std::string best;
    for (const auto& [node, targets] : reach) {
        bool covers = path == node;
        // The character after the prefix decides: "engine/core/log" covers "engine/core/log.h"
        // because a dot follows, but not "engine/core/logger.h", where a 'g' does.
        if (path.size() > node.size() && path.substr(0, node.size()) == node) {
            char next = path[node.size()];
            // A header row ("engine/core/log") covers that header and its source, not a folder.
            covers = next == '/' || (next == '.' && path.find('/', node.size()) == std::string_view::npos);
        }
        // With rows "engine" and "engine/core", a file in engine/core goes to the longer one,
        // whatever the map order.
        if (covers && node.size() > best.size()) best = node;
    }
    return best;
}

bool LayerTable::MayInclude(const std::string& from, const std::string& to) const {
    // A row's own name is not in its set, so this case has to be answered first.
    if (from == to) return true;
    auto it = reach.find(from);
    return it != reach.end() && it->second.count(to) > 0;
}

std::vector<std::string> LayerTable::Nodes() const {
    std::vector<std::string> nodes;
    for (const auto& [node, targets] : reach) nodes.push_back(node);
    return nodes;
}

}  // namespace Kelmir::Architecture
