// Line-by-line search for credential values in log output.
#include "tests/reliability/log_secret_scan.h"

#include <fstream>

namespace Kelmir::Testing {

// Empty values are kept here and skipped at scan time, so a test may pass a token it never
// received.
LogSecretScan::LogSecretScan(std::vector<std::string> secretValues) : secrets(std::move(secretValues)) {}

// Both Scan overloads end here. A line with two different secrets gives two hits, one secret
// repeated in a line gives one. An empty secret must be skipped, since find would match it in
// every line.
std::vector<LogSecretScan::Hit> LogSecretScan::ScanLines(const std::vector<std::string>& lines,
                                                         const std::string& source) const {
    std::vector<Hit> hits;
    for (const auto& line : lines)
        for (const auto& secret : secrets)
            if (!secret.empty() && line.find(secret) != std::string::npos)
                hits.push_back({source, secret, line});
    return hits;
}

std::vector<LogSecretScan::Hit> LogSecretScan::Scan(const LogRecorder& log) const {
    std::vector<std::string> lines;
    for (auto& [level, text] : log.Lines()) lines.push_back(std::move(text));
    return ScanLines(lines, "log");
}

std::vector<LogSecretScan::Hit> LogSecretScan::Scan(const std::filesystem::path& file) const {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    // Moving out of the line is fine, as getline erases its target before each read.
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    return ScanLines(lines, file.string());
}

std::string LogSecretScan::Describe(const std::vector<Hit>& hits) {
    std::string out;
    for (const auto& hit : hits) {
        // Only the line is cut, so a secret beyond character 300 is still named.
        out += hit.source + ": \"" + hit.secret + "\" in: " + hit.line.substr(0, 300) + "\n";
    }
    return out;
}

}  // namespace Kelmir::Testing
