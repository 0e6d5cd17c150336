// DriverSession: the steps end-to-end tests take through the automation driver on a client
// program — queries by reference, path or handler, frames stepped at a fixed delta until a
// condition holds, screenshots, the development sign-in and playing one's own turns to a result.
// Loopback I/O runs in real time beside the program's manual clock, so every wait has a
// wall-clock watchdog. Thread safety: one owner thread.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/driver/driver_client.h"

namespace Kelmir::Testing {

class DriverSession {
public:
    // Frames of 50 ms: drawing a frame in software takes about as long, so the client's clock
    // keeps pace with the service's real-time turn timers.
    static constexpr double StepSeconds = 0.05;

    DriverClient client;

    // Sends a command; a refused one is a test failure.
    nlohmann::json Call(nlohmann::json command);
    bool Found(const nlohmann::json& target);
    bool Active(const nlohmann::json& target);
    bool Interactable(const nlohmann::json& target);
    std::string Text(const nlohmann::json& target);
    void Step(int frames);
    // Steps frames until `done` holds; false after `limit` of wall-clock time.
    bool StepUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30));
    // Writes the current frame to `name` in the program's screenshot folder.
    void Screenshot(const std::string& name);

    // From the splash page through the login page; the desktop host reads the code from the
    // service's outbox and the code page verifies it on its own.
    void SignIn(const std::string& mobile);
    bool InMatch();
    // Plays the user's turns until `resultPath` is active: rolls when the dice waits, takes the
    // first pawn offered. `afterOwnMove` is told the count after each pawn taken. False after
    // `limit`.
    bool PlayToResult(const std::string& resultPath, std::chrono::seconds limit,
                      const std::function<void(int)>& afterOwnMove = nullptr);
    // The same play until `done` holds; false after `limit`.
    bool PlayUntil(const std::function<bool()>& done, std::chrono::seconds limit,
                   const std::function<void(int)>& afterOwnMove = nullptr);

    // The last `lines` lines of the program's output, for failure messages.
    std::string OutputTail(size_t lines = 60) const;
    // Lines of the program's output that show a credential in the clear: a session or game token
    // (64 hexadecimal digits; package digests aside) or a one-time code beside its name.
    std::vector<std::string> CredentialLines() const;
    // The same scan over any program output.
    static std::vector<std::string> CredentialLinesIn(const std::string& output);
};

}  // namespace Kelmir::Testing
