/*
 * Creates a uniquely named directory and deletes it recursively on destruction.
 */
#include "tests/support/core/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace Kelmir::Testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelmir-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("TempDir: mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    if (keep) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace Kelmir::Testing
