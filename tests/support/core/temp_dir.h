// TempDir: a fresh directory under the system temp folder, removed with everything in it when the
// object goes away (unless Keep() was called). Thread safety: one owner.
#pragma once

#include <filesystem>

namespace Kelmir::Testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    void Keep() { keep = true; }

private:
    std::filesystem::path path;
    bool keep = false;
};

}  // namespace Kelmir::Testing
