// What a listen address (the --host setting) reaches: only this machine (loopback), or every
// address of the machine (a wildcard). Text checks only, so the program's start-up can use them
// without the network library.
// Thread safety: pure functions.
#pragma once

#include <arpa/inet.h>

#include <string>
#include <string_view>

namespace Kelmir::Server {

// 127.0.0.0/8, ::1, their IPv4-mapped IPv6 forms and "localhost".
inline bool IsLoopbackHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    for (std::string_view mapped : {"::ffff:", "0:0:0:0:0:ffff:"})
        if (host.substr(0, mapped.size()) == mapped) host.remove_prefix(mapped.size());
    return host == "localhost" || host == "::1" || host == "0:0:0:0:0:0:0:1" || host.substr(0, 4) == "127.";
}

// 0.0.0.0 and :: listen on every address; neither is an address a client can be sent to.
inline bool IsWildcardHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host.empty() || host == "0.0.0.0" || host == "::" || host == "0:0:0:0:0:0:0:0";
}

// The host part of an address such as "http://host:port/path" ("[v6]" keeps its brackets off).
inline std::string UrlHost(std::string_view url) {
    size_t scheme = url.find("://");
    if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    if (size_t at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
    if (!url.empty() && url.front() == '[') return std::string(url.substr(1, url.find(']') - 1));
    return std::string(url.substr(0, url.find(':')));
}

// An IP address in the form the listener writes peers ("127.0.0.1", "::1"); empty when the text
// is no address.
inline std::string CanonicalAddress(const std::string& text) {
    unsigned char bytes[16];
    char out[INET6_ADDRSTRLEN];
    if (inet_pton(AF_INET, text.c_str(), bytes) == 1) return inet_ntop(AF_INET, bytes, out, sizeof out);
    if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) return inet_ntop(AF_INET6, bytes, out, sizeof out);
    return {};
}

}  // namespace Kelmir::Server
