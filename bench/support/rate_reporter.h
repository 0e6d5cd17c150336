// RateReporter: Google Benchmark's console output, plus the items per second of every run kept
// by name, so a benchmark program can print ratios between its runs at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace Kelmir::Bench {

class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) perSecond[run.benchmark_name()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Items per second of the named run; 0 when it did not run.
    double Rate(const std::string& name) const {
        const auto it = perSecond.find(name);
        return it == perSecond.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> perSecond;
};

// Runs every benchmark the command line selects through `reporter`; false (nothing run) when the
// command line holds arguments the library does not know.
inline bool RunBenchmarks(int& argc, char** argv, RateReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

}  // namespace Kelmir::Bench
