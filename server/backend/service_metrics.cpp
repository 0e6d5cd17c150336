/*
 * Counts REST requests and match events in memory and writes them out as Prometheus text.
 * ObserveRest turns a path into an operation label from a limited set, then files the request
 * under a latency bucket and a status class, while the match methods raise plain counters. Render
 * reads all of these under the same mutex, so the figures of one scrape fit together, and then
 * appends the gauges its caller passes in. The totals only grow and last as long as the object.
 */
#include "server/backend/service_metrics.h"

#include <charconv>
#include <system_error>

namespace Kelmir::Server {

namespace {

// Prometheus label values escape backslash, quote and newline.
std::string LabelValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        // A newline is replaced by the two characters \n, and the continue keeps the raw one out;
        // backslash and quote only get a backslash in front and are still appended below.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

// The shortest text that reads back as the same double ("0.0005", not "0.00050000000000000001").
std::string Number(double value) {
    char text[64];
    // to_chars ignores the locale and writes no terminating zero, so the string is built from the
    // returned end.
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "NaN";
}

void Header(std::string& out, std::string_view name, std::string_view help, std::string_view type) {
    out.append("# HELP ").append(name).append(" ").append(help).append("\n");
    out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

}  // namespace

// With status 200, "/api/v1/auth/login" gives "auth/login", "/static/a.js" gives "static" and "/"
// gives "root".
std::string ServiceMetrics::OperationOf(std::string_view path, int status) {
    if (status == 404) return "other";
    // rfind from position 0 tests only the start of the path; 8 is the length of the prefix.
    if (path.rfind("/api/v1/", 0) == 0) path.remove_prefix(8);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    static constexpr std::string_view ByFirstSegment[] = {"static/", "invoice/", "uploads/", "checkout/",
                                                          "operator/"};
    // The entries end in a slash so that "statics/a" does not match "static/"; the slash is cut
    // from the label.
    for (auto prefix : ByFirstSegment)
        if (path.rfind(prefix, 0) == 0) return std::string(prefix.substr(0, prefix.size() - 1));
    std::string name;
    // At most 64 characters are kept, and any outside the plain set becomes an underscore: "a?b"
    // gives "a_b".
    for (char c : path.substr(0, 64)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.';
        name += plain ? c : '_';
    }
    return name.empty() ? "root" : name;
}

void ServiceMetrics::ObserveRest(std::string_view path, int status, double seconds) {
    std::string operation = OperationOf(path, status);
    std::lock_guard lock(mutex_);
    // At the limit, operations already known keep their own label and only new ones are folded.
    // "other" may itself be added then, so the map holds at most 129 entries.
    if (rest_.size() >= MaxOperations && !rest_.count(operation)) operation = "other";
    Histogram& h = rest_[operation];
    // Bounds are inclusive, as Prometheus's "le" requires: 0.003 s and exactly 0.005 s both land
    // at index 3. Anything above 2.5 s fits no bucket and shows only in count and sum.
    size_t bucket = 0;
    while (bucket < LatencyBuckets.size() && seconds > LatencyBuckets[bucket]) ++bucket;
    if (bucket < LatencyBuckets.size()) ++h.buckets[bucket];
    ++h.count;
    h.sum += seconds;
    // Integer division gives the class: 204 counts under 2, 503 under 5.
    ++responses_[{operation, status / 100}];
}

void ServiceMetrics::MatchStarted() {
    std::lock_guard lock(mutex_);
    ++matchesStarted_;
}

void ServiceMetrics::MatchSettled() {
    std::lock_guard lock(mutex_);
    ++matchesSettled_;
}

void ServiceMetrics::EntryRefunded() {
    std::lock_guard lock(mutex_);
    ++entriesRefunded_;
}

std::string ServiceMetrics::Render(const std::vector<Gauge>& gauges) const {
    std::string out;
    {
        std::lock_guard lock(mutex_);
        Header(out, "ludo_rest_request_duration_seconds", "Time from a REST request read to its answer.",
               "histogram");
        for (const auto& [operation, h] : rest_) {
            const std::string label = "operation=\"" + LabelValue(operation) + "\"";
            // Prometheus expects each bucket to include the smaller ones, so stored 2, 0, 1 is
            // written as 2, 2, 3. The +Inf line uses count, which also covers requests slower than
            // the last bound.
            uint64_t cumulative = 0;
            for (size_t i = 0; i < LatencyBuckets.size(); ++i) {
                cumulative += h.buckets[i];
                out += "ludo_rest_request_duration_seconds_bucket{" + label + ",le=\"" +
                       Number(LatencyBuckets[i]) + "\"} " + std::to_string(cumulative) + "\n";
            }
            out += "ludo_rest_request_duration_seconds_bucket{" + label + ",le=\"+Inf\"} " +
                   std::to_string(h.count) + "\n";
            out += "ludo_rest_request_duration_seconds_sum{" + label + "} " + Number(h.sum) + "\n";
            out +=
                "ludo_rest_request_duration_seconds_count{" + label + "} " + std::to_string(h.count) + "\n";
        }
        Header(out, "ludo_rest_responses_total", "REST answers by operation and status class.", "counter");
        for (const auto& [key, count] : responses_)
            out += "ludo_rest_responses_total{operation=\"" + LabelValue(key.first) + "\",code=\"" +
                   std::to_string(key.second) + "xx\"} " + std::to_string(count) + "\n";
        Header(out, "ludo_matches_started_total", "Rooms whose seats filled and whose match began.",
               "counter");
        out += "ludo_matches_started_total " + std::to_string(matchesStarted_) + "\n";
        Header(out, "ludo_matches_settled_total", "Matches settled with a result.", "counter");
        out += "ludo_matches_settled_total " + std::to_string(matchesSettled_) + "\n";
        Header(out, "ludo_entries_refunded_total", "Entry fees given back (no opponent, left early, voided).",
               "counter");
        out += "ludo_entries_refunded_total " + std::to_string(entriesRefunded_) + "\n";
    }
    // The gauges belong to the caller, so they are written after the lock is released and do not
    // hold up recording.
    for (const auto& gauge : gauges) {
        Header(out, gauge.name, gauge.help, gauge.type);
        // Label text goes out as given, without LabelValue, so the caller must pass it already
        // escaped. An empty label leaves out the braces.
        for (const auto& [labels, value] : gauge.samples)
            out += gauge.name + (labels.empty() ? "" : "{" + labels + "}") + " " + Number(value) + "\n";
    }
    return out;
}

}  // namespace Kelmir::Server
