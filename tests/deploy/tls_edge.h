// The deployment's edge for tests: a throw-away certificate authority and certificates made with
// openssl, and Debian's nginx run unprivileged on free loopback ports from the shipped site file
// (deploy/nginx/ludo-site.conf, its names, ports and paths replaced), so what the tests pass
// through is the configuration an operator installs. Beside the real edge it serves the same
// upstreams with a certificate of another authority and with one for another host name, for the
// refusals a client must make.
// Thread safety: one owner thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Kelmir::Testing {

class TlsEdge {
public:
    explicit TlsEdge(std::filesystem::path dir) : dir_(std::move(dir)) {}
    ~TlsEdge();
    TlsEdge(const TlsEdge&) = delete;
    TlsEdge& operator=(const TlsEdge&) = delete;

    // The authority, the edge's certificate for "localhost", one from another authority and one
    // for "wrong.example"; and the ports, so the instances can be told their public address
    // before the edge starts. False with Error() when openssl fails.
    bool Prepare();
    // Starts nginx in front of the instances (name, loopback port) and waits until it answers.
    bool Start(const std::vector<std::pair<std::string, uint16_t>>& instances);
    void Stop();

    uint16_t Port() const { return port_; }                    // HTTPS, the certificate clients trust
    uint16_t OtherAuthorityPort() const { return otherCa_; }   // same upstreams, a foreign CA
    uint16_t WrongHostPort() const { return wrongHost_; }      // same upstreams, "wrong.example"
    std::string PublicUrl(const std::string& instance) const;  // https://localhost:PORT/i/NAME
    std::filesystem::path CaFile() const { return dir_ / "ca.pem"; }
    const std::string& Error() const { return error_; }
    std::string Log() const;  // nginx's error log

private:
    bool Openssl(const std::string& arguments);
    std::filesystem::path dir_;
    uint16_t port_ = 0, redirect_ = 0, otherCa_ = 0, wrongHost_ = 0;
    int pid_ = -1;
    std::string error_;
};

}  // namespace Kelmir::Testing
