/*
 * Checks how Device derives its identifier, version, data path and reachability, and how App reads
 * its data directory from arguments. The identifier comes from a machine id file, or from a file
 * in the data directory when there is no machine id. Device keeps the file path and the computed
 * identifier as program-wide state, so tests redirect the path through a fixture that puts it back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "engine/core/app.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/core/test_app.h"

using namespace Kelmir::Engine;
using Kelmir::Testing::TempDir;
using Kelmir::Testing::TestApp;

namespace {

// Points Device at a temporary file for the lifetime of the object. An id of "" leaves a file with
// nothing but a newline, which stands for a machine without an id.
struct MachineIdFixture {
    TempDir dir;
    std::filesystem::path file = dir.Path() / "machine-id";
    explicit MachineIdFixture(const std::string& id) {
        // The stream is a temporary, so the file is flushed and closed before Device is told about
        // it.
        std::ofstream(file) << id << "\n";
        Device::SetMachineIdFile(file);
    }
    // Runs before `dir` is destroyed, so Device never keeps a path into a deleted directory.
    ~MachineIdFixture() { Device::SetMachineIdFile("/etc/machine-id"); }
};

TEST(Device, IdentifierIsAStableDigestOfTheMachineId) {
    TestApp app;
    const std::string machineId = "0123456789abcdef0123456789abcdef";
    std::string first;
    {
        MachineIdFixture fixture(machineId);
        first = Device::UniqueIdentifier();
        EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
        EXPECT_NE(first, machineId);  // the machine id itself never leaves
        EXPECT_EQ(Device::UniqueIdentifier(), first);
    }
    // The same id in a different temporary directory: an equal result shows that the content
    // counts and not the path. Setting the file also drops the cache, so the value is computed
    // anew.
    MachineIdFixture again(machineId);
    EXPECT_EQ(Device::UniqueIdentifier(), first);
    MachineIdFixture other("fedcba9876543210fedcba9876543210");
    EXPECT_NE(Device::UniqueIdentifier(), first);
}

TEST(Device, WithoutAMachineIdOneIdentifierIsMadeAndKeptInTheDataDirectory) {
    TempDir data;
    MachineIdFixture fixture("");
    std::string first;
    {
        TestApp app(data.Path());
        first = Device::UniqueIdentifier();
        EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
        EXPECT_TRUE(std::filesystem::exists(data.Path() / "device_id"));
    }
    Device::SetMachineIdFile(fixture.file);  // drops the cached value
    // A second run on the same data directory. With the cache gone and still no machine id, the
    // match must come from the device_id file.
    TestApp app(data.Path());
    EXPECT_EQ(Device::UniqueIdentifier(), first);
}

TEST(Device, VersionDataDirectoryReachabilityAndLogFile) {
    TestApp app;
    EXPECT_TRUE(std::regex_match(Device::AppVersion(), std::regex(R"(\d+\.\d+\.\d+)")));
    Device::SetAppVersionOverride("0.0.9");
    EXPECT_EQ(Device::AppVersion(), "0.0.9");

    EXPECT_EQ(Device::DataPath(), app.DataPath());
    Log::Info("hello from the test");
    // The app is still running here, so the line has to reach the file without waiting for
    // shutdown.
    std::ifstream log(app.DataPath() / "logs" / "client.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("hello from the test"), std::string::npos);

    EXPECT_TRUE(Device::IsNetworkReachable());  // test apps start reachable
    Device::SetNetworkOverride(false);
    EXPECT_FALSE(Device::IsNetworkReachable());
    EXPECT_EQ(Device::InternetReachability(), NetworkReachability::NotReachable);
    Device::SetNetworkOverride(std::nullopt);
    Device::IsNetworkReachable();  // the real interfaces: any answer, no failure

    // The value may follow as its own argument, as here, or after an equals sign, as below; the
    // flag in front of it must not disturb the parsing.
    const char* argv[] = {"client", "--verbose", "--data-dir", "/tmp/a"};
    EXPECT_EQ(App::Options::FromArgs(4, argv).dataPath, "/tmp/a");
    const char* argv2[] = {"client", "--data-dir=/tmp/b"};
    EXPECT_EQ(App::Options::FromArgs(2, argv2).dataPath, "/tmp/b");
}

}  // namespace
