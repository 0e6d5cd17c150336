/*
 * Prepares the process-wide device and log settings, then starts an App on the chosen data
 * directory. TestAppSetup is the first base, so testDataPath is already filled in when OptionsFor
 * reads it, and the overrides are undone after the App base is destroyed.
 */
#include "tests/support/core/test_app.h"

#include "engine/core/device.h"
#include "engine/core/log.h"

namespace Kelmir::Testing {

namespace Detail {

TestAppSetup::TestAppSetup(std::filesystem::path given) {
    // An empty path means a temporary directory owned by temp; a given path has no owner here and
    // is not deleted.
    if (given.empty()) {
        temp = std::make_unique<TempDir>();
        testDataPath = temp->Path();
    } else {
        testDataPath = std::move(given);
    }
    Engine::Log::SetConsole(false);
    Engine::Device::SetNetworkOverride(true);
}

TestAppSetup::~TestAppSetup() {
    Engine::Device::SetNetworkOverride(std::nullopt);
    Engine::Device::SetAppVersionOverride(std::nullopt);
    Engine::Device::SetDataPath({});
}

}  // namespace Detail

namespace {
Engine::App::Options OptionsFor(const std::filesystem::path& path) {
    Engine::App::Options options;
    options.dataPath = path;
    return options;
}
}  // namespace

TestApp::TestApp() : Detail::TestAppSetup({}), Engine::App(OptionsFor(testDataPath)) {}

TestApp::TestApp(std::filesystem::path given)
    : Detail::TestAppSetup(std::move(given)), Engine::App(OptionsFor(testDataPath)) {}

TestApp::~TestApp() = default;

bool TestApp::RunUntil(const std::function<bool()>& pred, int maxFrames, double delta) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        RunFrame(delta);
    }
    // The loop tests before each frame, so this last call catches a condition met by the final
    // frame.
    return pred();
}

}  // namespace Kelmir::Testing
