// Start-up time, headless: from starting the client process to the first drawn frame that shows
// the splash page of "Init" (stepped through the automation driver), beside the time an empty SDL
// program needs to draw one frame. Prints the medians of several runs and their ratio.
//   bench_startup [runs]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/driver/driver_client.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Runs the floor program and returns the seconds until it printed "drawn"; -1 on failure.
double FloorRun(const std::string& program) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {program.c_str(), nullptr};
    auto start = Clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) return -1;
    std::string text;
    char buffer[64];
    double elapsed = -1;
    pollfd fd{out[0], POLLIN, 0};
    while (poll(&fd, 1, 10000) > 0) {
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.find("drawn") != std::string::npos) {
            elapsed = Seconds(start);
            break;
        }
    }
    close(out[0]);
    waitpid(pid, nullptr, 0);
    return elapsed;
}

// Seconds from launching the client to the first frame drawn with the splash page up; -1 on failure.
double ClientRun(const std::string& program, const std::filesystem::path& dataDir) {
    Kelmir::Testing::DriverClient client;
    auto start = Clock::now();
    if (!client.Launch(program, {"--clock", "manual", "--data-dir", dataDir.string(), "--base-url",
                                 "http://127.0.0.1:9/api/v1/"})) {
        std::fprintf(stderr, "client: %s\n", client.LastError().c_str());
        return -1;
    }
    for (int frame = 0; frame < 20; ++frame) {
        if (!client.Call({{"cmd", "step"}, {"frames", 1}}).value("ok", false)) return -1;
        auto found = client.Call({{"cmd", "find"}, {"path", "Init/AuthCanvas/Pages/SplashPage"}});
        if (found.value("found", false) && found.value("active", false)) {
            double elapsed = Seconds(start);
            client.Shutdown();
            return elapsed;
        }
    }
    return -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    auto dataDir = std::filesystem::temp_directory_path() / ("bench_startup_" + std::to_string(getpid()));
    std::vector<double> floor, client;
    for (int i = 0; i < runs; ++i) {
        double f = FloorRun(LUDO_SDL_FLOOR);
        double c = ClientRun(LUDO_CLIENT, dataDir);
        if (f < 0 || c < 0) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return 1;
        }
        floor.push_back(f);
        client.push_back(c);
    }
    std::filesystem::remove_all(dataDir);
    double f = Median(floor), c = Median(client);
    std::printf("start-up to first drawn splash frame (headless, median of %d runs)\n", runs);
    std::printf("  empty SDL program, one frame: %8.1f ms\n", f * 1000);
    std::printf("  ludo-client splash page:      %8.1f ms\n", c * 1000);
    std::printf("  ratio client / floor:         %8.1f x\n", c / f);
    return 0;
}
