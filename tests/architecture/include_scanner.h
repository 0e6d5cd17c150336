// IncludeScanner: the quoted #include lines of the project's C and C++ files, as the architecture
// test reads them. Angle-bracket includes (the standard library, installed packages) are not the
// project's and are left out.
// Thread safety: stateless.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Kelmir::Architecture {

struct IncludeLine {
    std::string file;    // repository-relative, '/'-separated
    int line = 0;        // 1-based
    std::string target;  // as written between the quotes
};

class IncludeScanner {
public:
    // The includes of one file's text.
    static std::vector<IncludeLine> ScanText(const std::string& file, std::string_view text);
    // Every .h, .hpp, .c, .cc and .cpp file under `root`, but the build trees and hidden folders.
    static std::vector<IncludeLine> ScanTree(const std::filesystem::path& root);
};

}  // namespace Kelmir::Architecture
