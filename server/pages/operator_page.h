// The operator's support page: one HTML document, served by the service to callers on this
// machine only, that lists the open tickets and answers them through the operator operations.
// It is served with the checkout's framing and script rules: no other page may frame it, and
// only its own script, named by a fresh nonce, runs.
#pragma once

#include <string>

namespace Kelmir::Server {

std::string OperatorPageHtml(const std::string& nonce);
// The Content-Security-Policy of the page made with `nonce`; pictures load from this service's
// own origin and from `pictureOrigin` (the public address uploads are handed out under).
std::string OperatorPagePolicy(const std::string& nonce, const std::string& pictureOrigin);

}  // namespace Kelmir::Server
