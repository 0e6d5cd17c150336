// LogSecretScan: looks through log lines and log files for credential values a test used (a
// session token, a game token, a one-time code) and reports every line that shows one.
// Thread safety: none needed; call from the test's thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/core/log_recorder.h"

namespace Kelmir::Testing {

class LogSecretScan {
public:
    struct Hit {
        std::string source;  // "log" or the file's path
        std::string secret;
        std::string line;
    };

    explicit LogSecretScan(std::vector<std::string> secrets);

    // Every recorded line holding a secret.
    std::vector<Hit> Scan(const LogRecorder& log) const;
    // Every line of the file holding a secret; a missing file holds none.
    std::vector<Hit> Scan(const std::filesystem::path& file) const;
    std::vector<Hit> ScanLines(const std::vector<std::string>& lines, const std::string& source) const;

    // One hit a line, for failure messages; the secret is named, the line cut to 300 characters.
    static std::string Describe(const std::vector<Hit>& hits);

private:
    std::vector<std::string> secrets;
};

}  // namespace Kelmir::Testing
