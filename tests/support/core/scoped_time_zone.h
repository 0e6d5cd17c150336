// ScopedTimeZone: the device's time zone (the process's TZ) set for one test and put back after,
// so that times shown "in the device's zone" have a known value. Header only.
// Thread safety: main thread only, with no other thread reading the zone meanwhile.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace Kelmir::Testing {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) {
        if (const char* before = std::getenv("TZ")) previous = before;
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous)
            setenv("TZ", previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous;
};

}  // namespace Kelmir::Testing
