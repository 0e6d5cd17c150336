// Home start-up time, headless: the reference service runs on loopback; one client run signs the
// development account in so that a login is stored, then every measured run starts the client
// on that data directory and steps frames until the home page has drawn a frame showing the
// balance. Prints each run and the median.
//   bench_home_start [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using Kelmir::Testing::DriverClient;
using nlohmann::json;
using namespace std::chrono_literals;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

bool Active(DriverClient& client, const json& target) {
    json cmd = target;
    cmd["cmd"] = "active";
    json a = client.Call(cmd);
    return a.value("ok", false) && a.value("active", false);
}

std::string Text(DriverClient& client, const json& target) {
    json cmd = target;
    cmd["cmd"] = "text";
    return client.Call(cmd).value("text", "");
}

bool StepUntil(DriverClient& client, const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (!client.Call({{"cmd", "step"}, {"frames", 1}}).value("ok", false)) return false;
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

bool HomeShowsBalance(DriverClient& client) {
    std::string label = Text(client, {{"ref", "HomePage.amountLbl"}});
    return Active(client, {{"ref", "HomePage.amountLbl"}}) &&
           label.find_first_of("0123456789") != std::string::npos;
}

std::vector<std::string> Args(const Kelmir::Server::Testing::ServerProcess& server,
                              const std::string& dataDir) {
    return {"--clock",    "manual",         "--data-dir", dataDir,
            "--base-url", server.ApiBase(), "--location", "Maharashtra"};
}

bool StoreLogin(const Kelmir::Server::Testing::ServerProcess& server, const std::string& dataDir) {
    DriverClient client;
    if (!client.Launch(LUDO_CLIENT, Args(server, dataDir))) return false;
    if (!StepUntil(client, [&] { return Active(client, {{"ref", "SplashPage.GetStartedButton"}}); }))
        return false;
    client.Call({{"cmd", "tap"}, {"handler", "SplashPage.OnGetStarted"}});
    if (!StepUntil(client, [&] { return Active(client, {{"ref", "LoginPage.mobileNumber"}}); })) return false;
    client.Call({{"cmd", "type"}, {"ref", "LoginPage.mobileNumber"}, {"text", "9999999999"}});
    client.Call({{"cmd", "toggle"}, {"ref", "LoginPage.acceptToggle"}});
    client.Call({{"cmd", "toggle"}, {"ref", "LoginPage.tncToggle"}});
    client.Call({{"cmd", "tap"}, {"handler", "LoginPage.OnOTPSignInButtonClick"}});
    bool home = StepUntil(client, [&] { return HomeShowsBalance(client); });
    client.Shutdown();
    return home;
}

// Seconds from launching the client to the first drawn frame after the balance appeared.
double HomeRun(const Kelmir::Server::Testing::ServerProcess& server, const std::string& dataDir) {
    DriverClient client;
    auto start = Clock::now();
    if (!client.Launch(LUDO_CLIENT, Args(server, dataDir))) {
        std::fprintf(stderr, "client: %s\n", client.LastError().c_str());
        return -1;
    }
    if (!StepUntil(client, [&] { return HomeShowsBalance(client); })) return -1;
    // The step that set the label has drawn; one more frame makes sure the balance is on screen.
    client.Call({{"cmd", "step"}, {"frames", 1}});
    double elapsed = Seconds(start);
    client.Shutdown();
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Kelmir::Testing::TempDir dir;
    Kelmir::Server::Testing::ServerProcess server;
    Kelmir::Server::Testing::ServerOptions options;
    options.extraArgs = {"--current-version", LUDO_APP_VERSION};
    if (!server.Start(options)) {
        std::fprintf(stderr, "server: %s\n", server.Error().c_str());
        return 1;
    }
    const std::string dataDir = (dir.Path() / "client").string();
    if (!StoreLogin(server, dataDir)) {
        std::fprintf(stderr, "the first run could not sign in\n");
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        double t = HomeRun(server, dataDir);
        if (t < 0) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return 1;
        }
        std::printf("  run %d: %8.1f ms\n", i + 1, t * 1000);
        times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "process start with a stored login -> home page drawn with its balance (headless, loopback "
        "service)\n");
    std::printf("  median of %d runs: %8.1f ms\n", runs, times[times.size() / 2] * 1000);
    return 0;
}
