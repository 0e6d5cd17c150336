// Reading the #include lines of the tree.
#include "tests/architecture/include_scanner.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace Kelmir::Architecture {

// Finds quoted includes in two steps: ScanTree walks a directory and reads each matching file
// whole, then hands its text to ScanText, which matches it line by line against one regular
// expression. Lines are counted from 1, and text inside block comments is matched like any other.
// ScanTree joins the results and sorts them, so the order does not depend on how the file system
// lists its entries.
std::vector<IncludeLine> IncludeScanner::ScanText(const std::string& file, std::string_view text) {
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<IncludeLine> found;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::smatch match;
        if (std::regex_search(line, match, quoted)) found.push_back({file, number, match[1].str()});
    }
    return found;
}

std::vector<IncludeLine> IncludeScanner::ScanTree(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    static const std::vector<std::string> extensions{".h", ".hpp", ".c", ".cc", ".cpp"};
    std::vector<IncludeLine> found;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string name = it->path().filename().string();
        if (it->is_directory() && (name.starts_with(".") || name == "build")) {
            // Without this call the iterator would still descend into the folder, since `continue`
            // skips only the entry itself.
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        if (std::find(extensions.begin(), extensions.end(), it->path().extension().string()) ==
            extensions.end())
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto file = fs::relative(it->path(), root).generic_string();
        auto includes = ScanText(file, text.str());
        found.insert(found.end(), includes.begin(), includes.end());
    }
    // std::tie compares the file first and the line second, so a.h:9 comes before b.h:2.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return found;
}

}  // namespace Kelmir::Architecture
