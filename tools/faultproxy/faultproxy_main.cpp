// ludo-faultproxy: the fault-injecting proxy as a program. Faults are set by flags at start and
// by commands on stdin, one a line, so a script can break the line while a client plays.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "tools/faultproxy/fault_proxy.h"

namespace {

using Kelmir::Tools::Direction;
using Kelmir::Tools::FaultProxy;

const char* const Help =
    "usage: ludo-faultproxy --target PORT [options]\n"
    "  --target PORT        the server's port on 127.0.0.1 (or HOST:PORT with a numeric address)\n"
    "  --port N             where the proxy listens on 127.0.0.1 (default 0: a free port)\n"
    "  --delay-ms N         hold every chunk N ms\n"
    "  --bandwidth N        at most N bytes per second per connection and direction\n"
    "  --random-cut S:A:B   cut each connection after A..B bytes, drawn with seed S\n"
    "  --reset              cuts send a reset instead of an orderly close\n"
    "Prints \"listening on 127.0.0.1:PORT\" once it serves. Commands on stdin:\n"
    "  cut | cut-up N | cut-down N | cut-mid N | stall [MS] | resume | delay MS | bandwidth N\n"
    "  random-cut S A B | refuse on|off | target [HOST:]PORT | clear | stats | quit\n";

// Accepts a whole non-negative number and nothing after it: "12x" stops at 2 of 3 characters and
// is refused. stoll throws on empty or too large text, which the catch turns into nullopt, so a
// missing argument looks like a bad one.
std::optional<long long> Number(const std::string& text) {
    try {
        size_t used = 0;
        long long value = std::stoll(text, &used);
        if (used != text.size() || value < 0) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

// "PORT" or "HOST:PORT".
bool ParseTarget(const std::string& text, std::string* host, uint16_t* port) {
    // Splits at the last colon, so the part after it has to be the port. The host text isn't
    // checked here; ConnectTo turns it into an address for each new connection.
    auto colon = text.rfind(':');
    std::string portText = colon == std::string::npos ? text : text.substr(colon + 1);
    auto value = Number(portText);
    // The range check comes before the cast to 16 bits, where 65536 would wrap to 0. The outputs
    // are left alone on failure, so main can take a target of 0 to mean that none was given.
    if (!value || *value < 1 || *value > 65535) return false;
    *host = colon == std::string::npos ? "127.0.0.1" : text.substr(0, colon);
    *port = static_cast<uint16_t>(*value);
    return true;
}

// Expects three numbers with colons between them, as in "7:1000:5000". The third getline takes the
// rest of the text, so a fourth field ends up in c and Number refuses it: "1:2:3:4" leaves "3:4".
// The outputs are written once all three are valid.
bool ParseRandom(const std::string& text, long long* seed, long long* min, long long* max) {
    std::stringstream in(text);
    std::string a, b, c;
    if (!std::getline(in, a, ':') || !std::getline(in, b, ':') || !std::getline(in, c)) return false;
    auto s = Number(a), lo = Number(b), hi = Number(c);
    if (!s || !lo || !hi) return false;
    *seed = *s;
    *min = *lo;
    *max = *hi;
    return true;
}

void PrintStats(const FaultProxy& proxy) {
    // Works on one copy taken under the proxy's lock, so the printed counters belong to the same
    // moment.
    auto s = proxy.Stats();
    std::printf("stats accepted=%lld refused=%lld cut=%lld closed=%lld open=%d up=%lld down=%lld held=%lld\n",
                static_cast<long long>(s.accepted), static_cast<long long>(s.refused),
                static_cast<long long>(s.cut), static_cast<long long>(s.closed), s.open,
                static_cast<long long>(s.bytesUpstream), static_cast<long long>(s.bytesDownstream),
                static_cast<long long>(s.held));
    // stdout is buffered when it goes to a pipe, so a script would otherwise wait for its reply.
    std::fflush(stdout);
}

// One stdin command; false on "quit".
bool Command(FaultProxy& proxy, const std::string& line) {
    // Missing words leave their strings empty, and words after the fourth are ignored.
    std::stringstream in(line);
    std::string verb, arg, arg2, arg3;
    in >> verb >> arg >> arg2 >> arg3;
    // Parsed up front for every verb. The branches that need a number test n, so "delay" without
    // one falls through to the error reply.
    auto n = Number(arg);
    bool ok = true;
    if (verb.empty()) return true;
    if (verb == "quit") return false;
    if (verb == "cut") {
        proxy.CutAll();
    } else if (verb == "cut-up" && n) {
        proxy.CutAfterBytes(Direction::Upstream, *n);
    } else if (verb == "cut-down" && n) {
        proxy.CutAfterBytes(Direction::Downstream, *n);
    } else if (verb == "cut-mid" && n) {
        proxy.CutMidChunk(*n);
    } else if (verb == "stall") {
        // -1 stalls until "resume"; "stall 500" ends by itself after 500 ms.
        proxy.Stall(n ? *n : -1);
    } else if (verb == "resume") {
        proxy.Resume();
    } else if (verb == "delay" && n) {
        proxy.SetDelayMs(*n);
    } else if (verb == "bandwidth" && n) {
        proxy.SetBandwidth(*n);
    } else if (verb == "random-cut" && n && Number(arg2) && Number(arg3)) {
        // arg2 and arg3 are parsed again here, after the condition has shown that both are valid.
        proxy.CutRandomly(static_cast<uint64_t>(*n), *Number(arg2), *Number(arg3));
    } else if (verb == "refuse" && (arg == "on" || arg == "off")) {
        proxy.SetRefuseNew(arg == "on");
    } else if (verb == "target") {
        std::string host;
        uint16_t port = 0;
        ok = ParseTarget(arg, &host, &port);
        if (ok) proxy.SetTarget(host, port);
    } else if (verb == "clear") {
        proxy.ClearFaults();
    } else if (verb == "stats") {
        PrintStats(proxy);
        // The stats line is the reply itself, so no "ok" follows.
        return true;
    } else {
        ok = false;
    }
    // Every command except "quit", "stats" and a blank line gets exactly one such line, so a
    // script can send a command and wait for the answer.
    std::printf(ok ? "ok\n" : "error: unknown command or bad value\n");
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host;
    uint16_t target = 0;
    uint16_t listenPort = 0;
    long long delay = 0, bandwidth = 0, seed = 0, randomMin = 0, randomMax = 0;
    bool reset = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Looks one argument ahead. For a last option the value is empty, which the parsers
        // refuse, so a forgotten value is reported as a bad option.
        std::string value = i + 1 < argc ? argv[i + 1] : "";
        bool good = true;
        if (arg == "--help" || arg == "-h") {
            std::cout << Help;
            return 0;
        } else if (arg == "--reset") {
            reset = true;
            // Skips the ++i at the end of the loop, because this flag has no value to step over.
            continue;
        } else if (arg == "--target") {
            good = ParseTarget(value, &host, &target);
        } else if (arg == "--port") {
            auto n = Number(value);
            // 0 is allowed, unlike for the target, and lets the system pick a port.
            good = n && *n <= 65535;
            if (good) listenPort = static_cast<uint16_t>(*n);
        } else if (arg == "--delay-ms" || arg == "--bandwidth") {
            auto n = Number(value);
            good = n.has_value();
            if (good) (arg == "--delay-ms" ? delay : bandwidth) = *n;
        } else if (arg == "--random-cut") {
            good = ParseRandom(value, &seed, &randomMin, &randomMax);
        } else {
            good = false;
        }
        if (!good) {
            std::cerr << "ludo-faultproxy: bad option " << arg << "\n" << Help;
            return 2;
        }
        // Steps over the value used by this option.
        ++i;
    }
    if (target == 0) {
        std::cerr << Help;
        return 2;
    }
    FaultProxy proxy(host, target);
    std::string error;
    if (!proxy.Start(&error, listenPort)) {
        std::cerr << "ludo-faultproxy: " << error << "\n";
        return 1;
    }
    // These run before the "listening" line is printed, so a script that waits for that line
    // connects with the faults already in place.
    proxy.SetDelayMs(delay);
    proxy.SetBandwidth(bandwidth);
    proxy.SetCutWithReset(reset);
    // Without --random-cut the maximum stays 0 and no random cut is set up.
    if (randomMax > 0) proxy.CutRandomly(static_cast<uint64_t>(seed), randomMin, randomMax);
    std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(proxy.Port()));
    std::fflush(stdout);
    bool quit = false;
    // quit is tested before getline, so no further line is read after "quit". When the input ends
    // instead, quit stays false and the proxy keeps serving.
    for (std::string line; !quit && std::getline(std::cin, line);) quit = !Command(proxy, line);
    if (!quit) {
        // No more commands (stdin closed or never open): keep serving until terminated.
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTERM);
        sigaddset(&stop, SIGINT);
        pthread_sigmask(SIG_BLOCK, &stop, nullptr);
        int signal = 0;
        sigwait(&stop, &signal);
    }
    proxy.Stop();
    return 0;
}
