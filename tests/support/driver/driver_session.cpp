// DriverSession: driver commands and waits shared by the end-to-end tests.
#include "tests/support/driver/driver_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <thread>

namespace Kelmir::Testing {

using nlohmann::json;

// A refused command is recorded as a test failure, but the test goes on and the caller still gets
// the answer.
json DriverSession::Call(json command) {
    json answer = client.Call(command);
    EXPECT_TRUE(answer.value("ok", false)) << command.dump() << " -> " << answer.dump();
    return answer;
}

namespace {
// Calls the client directly, not DriverSession::Call, so asking about an object that does not
// exist yet is a plain no and does not fail the test.
json Query(DriverClient& client, const char* cmd, const json& target) {
    json command = target;
    command["cmd"] = cmd;
    return client.Call(command);
}
}  // namespace

bool DriverSession::Found(const json& target) {
    return Query(client, "find", target).value("found", false);
}

bool DriverSession::Active(const json& target) {
    json answer = Query(client, "active", target);
    // Both fields are needed and both default to false, so an error answer or a lost connection
    // reads as not active.
    return answer.value("ok", false) && answer.value("active", false);
}

bool DriverSession::Interactable(const json& target) {
    json answer = Query(client, "interactable", target);
    return answer.value("ok", false) && answer.value("interactable", false);
}

// An empty result can mean empty text or a failed query; the two look the same here.
std::string DriverSession::Text(const json& target) {
    return Query(client, "text", target).value("text", "");
}

void DriverSession::Step(int frames) {
    client.Call({{"cmd", "step"}, {"frames", frames}, {"delta", StepSeconds}});
}

// Steps three frames before the first check, so done() is never asked about the starting state.
// The limit is real time, not game time. A refused step ends the wait at once, for instance when
// the program has exited.
bool DriverSession::StepUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (!client.Call({{"cmd", "step"}, {"frames", 3}, {"delta", StepSeconds}}).value("ok", false))
            return false;
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return false;
}

void DriverSession::Screenshot(const std::string& name) {
    Call({{"cmd", "screenshot"}, {"path", name}});
}

// ASSERT_TRUE returns from this function alone, so the caller carries on after a failed sign-in
// unless it checks for one. The function ends with the tap on the sign-in button and does not wait
// for what follows.
void DriverSession::SignIn(const std::string& mobile) {
    ASSERT_TRUE(StepUntil([&] {
        return Active({{"ref", "SplashPage.GetStartedButton"}});
    })) << "the splash page never offered Get Started";
    Call({{"cmd", "tap"}, {"handler", "SplashPage.OnGetStarted"}});
    ASSERT_TRUE(StepUntil([&] {
        return Active({{"ref", "LoginPage.mobileNumber"}});
    })) << "the login page never showed";
    Call({{"cmd", "type"}, {"ref", "LoginPage.mobileNumber"}, {"text", mobile}});
    Call({{"cmd", "toggle"}, {"ref", "LoginPage.acceptToggle"}});
    Call({{"cmd", "toggle"}, {"ref", "LoginPage.tncToggle"}});
    Call({{"cmd", "tap"}, {"handler", "LoginPage.OnOTPSignInButtonClick"}});
}

bool DriverSession::InMatch() {
    return Found({{"path", "Ludo/GameplayCanvas"}});
}

bool DriverSession::PlayToResult(const std::string& resultPath, std::chrono::seconds limit,
                                 const std::function<void(int)>& afterOwnMove) {
    return PlayUntil([&] { return Active({{"path", resultPath}}); }, limit, afterOwnMove);
}

// Plays with a fixed policy: roll when the roll button can be pressed, otherwise tap the first
// active token, otherwise just let frames pass. Unlike StepUntil, running out of time fails the
// test by itself.
bool DriverSession::PlayUntil(const std::function<bool()>& done, std::chrono::seconds limit,
                              const std::function<void(int)>& afterOwnMove) {
    int moves = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // Checked before acting, so nothing more is tapped once the goal is reached.
        if (done()) return true;
        if (Interactable({{"handler", "GameplayPlayerUI.OnRollDiceButton"}})) {
            Call({{"cmd", "tap"}, {"handler", "GameplayPlayerUI.OnRollDiceButton"}});
        } else if (Found({{"ref", "LudoBoardManager.activeTokens"}, {"index", 0}})) {
            Call({{"cmd", "tap"}, {"ref", "LudoBoardManager.activeTokens"}, {"index", 0}});
            ++moves;
            // The callback gets the running count, starting at 1, after the tap but before the
            // frames that play it out.
            if (afterOwnMove) afterOwnMove(moves);
        }
        Step(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "not done within the time limit after " << moves
                  << " own moves; the program's log ends:\n"
                  << OutputTail();
    return false;
}

// Walks back over lines + 1 newlines, because the first one found normally ends the last line.
// With "a\nb\nc\n" and 2 lines it stops at the newline after a and returns "b\nc\n". Output with
// fewer lines is returned whole, and an unfinished last line comes on top of the count.
std::string DriverSession::OutputTail(size_t lines) const {
    const std::string output = client.Output();
    size_t at = output.size();
    for (size_t n = 0; n <= lines && at > 0; ++n) {
        at = output.rfind('\n', at - 1);
        if (at == std::string::npos) return output;
    }
    return output.substr(at + 1);
}

namespace {
bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A run of 64 hexadecimal digits that is not a SHA-256 digest named as one, nor a match's dice
// seed (the game's "serverSeed" or the history's "server_seed"): the client only ever sees the
// server seed once the match is over and it is public.
bool ShowsToken(const std::string& line) {
    for (size_t i = 0; i < line.size();) {
        if (!IsHex(line[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < line.size() && IsHex(line[end])) ++end;
        // The 24 characters before the run are enough to hold a field name with its quotes and
        // colon, such as "server_seed":", which excuses the run.
        const size_t before = i > 24 ? i - 24 : 0;
        const std::string named = line.substr(before, i - before);
        // Longer runs count too, not just those of exactly 64 digits.
        if (end - i >= 64 && named.find("sha256") == std::string::npos &&
            named.find("serverSeed") == std::string::npos && named.find("server_seed") == std::string::npos)
            return true;
        // Continues after the whole run, so its tail is not judged again as a shorter one.
        i = end;
    }
    return false;
}

// The name ends a URL path ("/auth/verify-otp "): it names the endpoint, and what follows the
// path (the call's timing, say) is not its value. A query or a body after it is still read.
bool EndsUrlPath(const std::string& line, size_t at, size_t length) {
    const size_t after = at + length;
    // A name followed by a question mark or a slash is not excused, so a value in a query is still
    // examined.
    if (after < line.size() && !std::isspace(static_cast<unsigned char>(line[after]))) return false;
    size_t start = at;
    while (start > 0 && !std::isspace(static_cast<unsigned char>(line[start - 1]))) --start;
    // The word holding the name must contain "://" before it. When there is none, find returns
    // npos, which is never below at, so the result is false.
    return line.find("://", start) < at;
}

// "otp" or "OTP" followed within a few characters by a whole number of 4 to 6 digits.
bool ShowsCode(const std::string& line) {
    for (const char* name : {"otp", "OTP", "Otp"})
        for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
            // Skips this occurrence alone; a later one in the same line is still examined.
            if (EndsUrlPath(line, at, 3)) continue;
            // The number has to begin within 12 characters of the name, though it may run past
            // that window.
            const size_t from = at + 3, to = std::min(line.size(), from + 12);
            for (size_t i = from; i < to; ++i) {
                // Starts at the first digit of a run, so the tail of a longer number is not taken
                // for a code.
                if (!IsDigit(line[i]) || (i > 0 && IsDigit(line[i - 1]))) continue;
                size_t end = i;
                while (end < line.size() && IsDigit(line[end])) ++end;
                const bool glued = end < line.size() && std::isalnum(static_cast<unsigned char>(line[end]));
                // "otp: 123456" is reported. "otp: 1234567" is too long, and in "otp 1200ms" the
                // letters glued to the number mark it as a measurement.
                if (end - i >= 4 && end - i <= 6 && !glued) return true;
                i = end;
            }
        }
    return false;
}
}  // namespace

std::vector<std::string> DriverSession::CredentialLines() const {
    return CredentialLinesIn(client.Output());
}

// Splits the text at newlines and keeps the lines that trip either check.
std::vector<std::string> DriverSession::CredentialLinesIn(const std::string& output) {
    std::vector<std::string> found;
    for (size_t start = 0; start < output.size();) {
        size_t end = output.find('\n', start);
        // A last line without a newline is checked as well.
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        // The checks see the full line; the cut to 300 characters applies to what is returned.
        if (ShowsToken(line) || ShowsCode(line)) found.push_back(line.substr(0, 300));
        start = end + 1;
    }
    return found;
}

}  // namespace Kelmir::Testing
