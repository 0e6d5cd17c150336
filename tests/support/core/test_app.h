// TestApp: an App on the manual clock for tests. It uses a fresh temporary data directory
// (removed afterwards) unless given one, keeps the console log quiet, and reports the network as
// reachable so that loopback tests do not depend on the machine's interfaces. Everything it
// changes process-wide is put back when it goes away.
// Thread safety: main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/app.h"
#include "tests/support/core/temp_dir.h"

namespace Kelmir::Testing {

namespace Detail {
// Set up before the App base (so the data directory exists when the App starts) and torn down
// after it (so the App can still save into it).
struct TestAppSetup {
    explicit TestAppSetup(std::filesystem::path given);
    ~TestAppSetup();
    std::unique_ptr<TempDir> temp;
    std::filesystem::path testDataPath;
};
}  // namespace Detail

class TestApp : private Detail::TestAppSetup, public Engine::App {
public:
    TestApp();
    // Uses `testDataPath` and leaves it in place (for tests that start a second App on it).
    explicit TestApp(std::filesystem::path testDataPath);
    ~TestApp() override;

    const std::filesystem::path& DataPath() const { return testDataPath; }

    // Runs frames of `delta` until pred() holds; false when `maxFrames` pass first.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 600, double delta = 1.0 / 60.0);
};

}  // namespace Kelmir::Testing
