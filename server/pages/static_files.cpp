/*
 * Turns a requested name or a path into a complete HTTP response. ServeUnder checks a name part by
 * part and passes the joined path to Serve, which reads the whole file into memory and picks the
 * content type from its extension. A refused name and a missing file give the same 404 answer.
 */
#include "server/pages/static_files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Kelmir::Server {

HttpResponse StaticFiles::ServeUnder(const std::filesystem::path& root, const std::string& relative) {
    std::stringstream parts(relative);
    std::string part;
    bool valid = !relative.empty();
    while (valid && std::getline(parts, part, '/')) {
        // An empty part comes from a leading or doubled slash, as in "a//b". Refusing a leading
        // dot also refuses "..", which would climb out of the root.
        valid = !part.empty() && part.front() != '.' &&
                std::all_of(part.begin(), part.end(), [](unsigned char c) {
                    // The parameter is unsigned char because isalnum is undefined for negative
                    // values other than EOF.
                    return std::isalnum(c) || c == '.' || c == '_' || c == '-';
                });
    }
    if (!valid) return {404, "text/plain", "not found"};
    return Serve(root / relative);
}

HttpResponse StaticFiles::Serve(const std::filesystem::path& file) {
    // With an error code the check reports a file system error as "not a regular file" and does
    // not throw.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return {404, "text/plain", "not found"};
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string ext = file.extension().string();
    // The comparison below is case-sensitive, so "A.PNG" keeps this general type.
    std::string type = "application/octet-stream";
    if (ext == ".jpg" || ext == ".jpeg")
        type = "image/jpeg";
    else if (ext == ".png")
        type = "image/png";
    else if (ext == ".svg")
        type = "image/svg+xml";
    else if (ext == ".html")
        type = "text/html; charset=utf-8";
    else if (ext == ".json")
        type = "application/json";
    else if (ext == ".txt")
        type = "text/plain; charset=utf-8";
    return {200, type, std::move(bytes)};
}

}  // namespace Kelmir::Server
