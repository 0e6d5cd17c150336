// StaticFiles: files the service serves as they are (the static folder's pages, banners and
// avatars; uploaded pictures), typed by their extension.
// Thread safety: pure functions; reads the file on every call.
#pragma once

#include <filesystem>
#include <string>

#include "server/net/http_response.h"

namespace Kelmir::Server {

class StaticFiles {
public:
    // The file `relative` names below `root`. Every part of the name is letters, digits, '.', '_'
    // or '-' and starts with no dot, so no name leaves the folder or reaches a hidden file.
    static HttpResponse ServeUnder(const std::filesystem::path& root, const std::string& relative);
    // One file; "not found" unless it is a regular file.
    static HttpResponse Serve(const std::filesystem::path& file);
};

}  // namespace Kelmir::Server
