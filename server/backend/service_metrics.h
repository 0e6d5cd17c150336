// What an operator's monitoring reads off a running service, in Prometheus's text format
// (`GET /metrics`): REST latency per operation, matches started, settled and refunded, and the
// gauges the program hands in when it renders (open sockets, rooms, ledger totals, drops).
// Thread safety: every function may be called from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Kelmir::Server {

class ServiceMetrics {
public:
    // Upper bounds of the latency buckets, in seconds (the last bucket, +Inf, is implied).
    static constexpr std::array<double, 12> LatencyBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                           0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    // Distinct operation labels kept; further ones count as "other", so a scan of made-up paths
    // cannot grow the service's memory or the scrape.
    static constexpr size_t MaxOperations = 128;

    // One REST request to `path` (as the client wrote it, "/api/v1/auth/login") answered with
    // `status` after `seconds`.
    void ObserveRest(std::string_view path, int status, double seconds);
    void MatchStarted();
    void MatchSettled();
    void EntryRefunded();

    // A value known only when rendering (open sockets, rooms, ledger totals).
    struct Gauge {
        std::string name;  // "ludo_open_connections"
        std::string help;
        std::string type = "gauge";
        std::vector<std::pair<std::string, double>> samples;  // label text ("reason=\"REFUND\"") or "", value
    };
    std::string Render(const std::vector<Gauge>& gauges) const;

    // The label an operation is counted under: the path without the API prefix, files and pages
    // under their first segment ("static", "invoice"), unknown ones (404) as "other".
    static std::string OperationOf(std::string_view path, int status);

private:
    struct Histogram {
        std::array<uint64_t, LatencyBuckets.size()> buckets{};  // not cumulative; summed on render
        uint64_t count = 0;
        double sum = 0;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Histogram> rest_;
    std::map<std::pair<std::string, int>, uint64_t> responses_;  // operation, status class (2, 4, 5)
    uint64_t matchesStarted_ = 0;
    uint64_t matchesSettled_ = 0;
    uint64_t entriesRefunded_ = 0;
};

}  // namespace Kelmir::Server
