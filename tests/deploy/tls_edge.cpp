/*
 * Builds a private test PKI with the openssl command line, rewrites the shipped nginx site to
 * loopback ports, and runs nginx on it as a child process. Prepare must come first: it creates the
 * certificate files and picks the ports that PublicUrl and Start read. Start then writes the
 * configuration, forks nginx and polls until its HTTPS listeners accept. Stop, also run by the
 * destructor, ends and reaps that child. Certificates, keys, configuration and logs all live in
 * dir_, and pid_ above zero means there is a child still to be reaped.
 */
#include "tests/deploy/tls_edge.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace Kelmir::Testing {

namespace {

// Binding to port 0 lets the kernel pick an unused port, which getsockname reads back. The socket
// is closed again so that nginx can bind the port later. Returns 0 on failure, which Prepare
// checks for.
uint16_t FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

bool Accepts(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// A file that cannot be opened reads as empty text, so a missing site file surfaces in Start as a
// failed replacement.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces `from` (which must be there) everywhere in `text`; false when it is missing, so a
// change to the shipped file that the test no longer matches fails loudly.
bool ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at == std::string::npos) return false;
    // The search resumes after the inserted text, so a replacement that itself contains `from` is
    // not matched again and the loop ends.
    for (; at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
    return true;
}

}  // namespace

TlsEdge::~TlsEdge() {
    Stop();
}

// The arguments pass through a shell unquoted, so callers quote values with spaces, as in
// '/CN=Ludo Test CA'. The cd lets them use bare file names, and openssl.log is overwritten by each
// run, so the error carries only the failing command's output.
bool TlsEdge::Openssl(const std::string& arguments) {
    const std::string command = "cd '" + dir_.string() + "' && openssl " + arguments + " > openssl.log 2>&1";
    if (std::system(command.c_str()) != 0) {
        error_ = "openssl " + arguments + ": " + ReadFile(dir_ / "openssl.log");
        return false;
    }
    return true;
}

bool TlsEdge::Prepare() {
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "localhost.ext") << "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
                                             "extendedKeyUsage=serverAuth\nsubjectAltName=DNS:localhost\n";
    std::ofstream(dir_ / "wrong.ext") << "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
                                         "extendedKeyUsage=serverAuth\nsubjectAltName=DNS:wrong.example\n";
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string ca = "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign";
    // Makes a key and a signing request, then has the authority sign it: name "server" leaves
    // server.key, server.csr and server.pem. The extensions are given at signing because openssl
    // does not copy them from the request by default.
    auto leaf = [&](const std::string& name, const std::string& cn, const std::string& authority,
                    const std::string& ext) {
        return Openssl("req " + key + " -keyout " + name + ".key -out " + name + ".csr -subj /CN=" + cn) &&
               Openssl("x509 -req -in " + name + ".csr -CA " + authority + ".pem -CAkey " + authority +
                       ".key -CAcreateserial -days 2 -out " + name + ".pem -extfile " + ext);
    };
    // Each refused certificate differs from the good one in a single respect: "foreign" has the
    // right host name but the other issuer, "wrong" the trusted issuer but another name. The chain
    // stops at the first failure, keeping its message in error_.
    bool ok =
        Openssl("req -x509 " + key + " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Ludo Test CA' " + ca) &&
        Openssl("req -x509 " + key + " -keyout other-ca.key -out other-ca.pem -days 2 -subj '/CN=Other CA' " +
                ca) &&
        leaf("server", "localhost", "ca", "localhost.ext") &&
        leaf("foreign", "localhost", "other-ca", "localhost.ext") &&
        leaf("wrong", "wrong.example", "ca", "wrong.ext");
    if (!ok) return false;
    port_ = FreePort(), redirect_ = FreePort(), otherCa_ = FreePort(), wrongHost_ = FreePort();
    return port_ && redirect_ && otherCa_ && wrongHost_;
}

std::string TlsEdge::PublicUrl(const std::string& instance) const {
    return "https://localhost:" + std::to_string(port_) + "/i/" + instance;
}

bool TlsEdge::Start(const std::vector<std::pair<std::string, uint16_t>>& instances) {
    std::string site =
        ReadFile(std::filesystem::path(LUDO_SOURCE_DIR) / "deploy" / "nginx" / "ludo-site.conf");
    const std::string here = dir_.string() + "/";
    const std::string p = std::to_string(port_);
    bool ok = ReplaceAll(site, "ludo.example.com", "localhost") &&
              ReplaceAll(site, "    listen [::]:80;\n", "") &&
              ReplaceAll(site, "    listen [::]:443 ssl http2;\n", "") &&
              ReplaceAll(site, "listen 80;", "listen 127.0.0.1:" + std::to_string(redirect_) + ";") &&
              ReplaceAll(site, "listen 443 ssl http2;", "listen 127.0.0.1:" + p + " ssl http2;") &&
              ReplaceAll(site, "/etc/ludo/tls/fullchain.pem", here + "server.pem") &&
              ReplaceAll(site, "/etc/ludo/tls/privkey.pem", here + "server.key");
    // The shipped file names instances a and b on 8081 and 8082.
    const char* shippedPorts[] = {"8081", "8082"};
    // Order matters: entry 0 must be "a" and takes over 8081, entry 1 must be "b" and takes over
    // 8082. A list starting with "b" fails here.
    for (size_t i = 0; ok && i < instances.size() && i < 2; ++i) {
        ok = instances[i].first == std::string(1, static_cast<char>('a' + i)) &&
             ReplaceAll(site, std::string("127.0.0.1:") + shippedPorts[i],
                        "127.0.0.1:" + std::to_string(instances[i].second));
    }
    if (!ok || instances.size() != 2) {
        error_ = "the shipped site file no longer has the lines this test replaces";
        return false;
    }
    // The refusals: the same upstreams behind certificates a client must not accept.
    auto refusal = [&](uint16_t port, const std::string& name) {
        return "server {\n    listen 127.0.0.1:" + std::to_string(port) +
               " ssl;\n    server_name localhost;\n" + "    ssl_certificate " + here + name +
               ".pem;\n    ssl_certificate_key " + here + name +
               ".key;\n    location / { proxy_pass http://ludo_rest; }\n}\n";
    };
    const auto temp = dir_ / "nginx-temp";
    std::filesystem::create_directories(temp);
    // The workers (an unprivileged user when the test runs as root) write request bodies here.
    std::filesystem::permissions(temp, std::filesystem::perms::all);
    std::ofstream(dir_ / "site.conf") << site << refusal(otherCa_, "foreign") << refusal(wrongHost_, "wrong");
    // The pid file, log and temporary paths are all set under dir_, since nginx's built-in
    // locations may not be writable for an ordinary user.
    std::ofstream(dir_ / "nginx.conf")
        << "worker_processes 1;\npid " << here << "nginx.pid;\nerror_log " << here
        << "nginx-error.log warn;\nevents { worker_connections 512; }\nhttp {\n"
        << "    access_log off;\n    client_body_temp_path " << temp.string()
        << "/body;\n    proxy_temp_path " << temp.string() << "/proxy;\n"
        << "    fastcgi_temp_path " << temp.string() << "/fastcgi;\n"
        << "    uwsgi_temp_path " << temp.string() << "/uwsgi;\n"
        << "    scgi_temp_path " << temp.string() << "/scgi;\n"
        << "    include " << here << "site.conf;\n}\n";
    // An ordinary user's PATH often lacks /usr/sbin, so that location is tried first.
    const std::string nginx = std::filesystem::exists("/usr/sbin/nginx") ? "/usr/sbin/nginx" : "nginx";
    const std::string conf = (dir_ / "nginx.conf").string();
    // "daemon off;" keeps the nginx master as this direct child, so pid_ can be signalled and
    // waited for.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::execlp(nginx.c_str(), nginx.c_str(), "-p", dir_.c_str(), "-c", conf.c_str(), "-g", "daemon off;",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waits up to about 5 seconds (100 × 50 ms). Checking for an exited child first reports a
    // rejected configuration at once, with the log, instead of as a timeout.
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is already reaped, so Stop must not signal a pid the system may reuse.
            pid_ = -1;
            error_ = "nginx ended at start: " + Log();
            return false;
        }
        if (Accepts(port_) && Accepts(otherCa_) && Accepts(wrongHost_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // pid_ stays set here, so Stop or the destructor still ends the slow process.
    error_ = "nginx did not listen in time: " + Log();
    return false;
}

void TlsEdge::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);  // nginx's fast shutdown
    // Allows about 2 seconds (100 × 20 ms) for the shutdown before SIGKILL.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string TlsEdge::Log() const {
    return ReadFile(dir_ / "nginx-error.log");
}

}  // namespace Kelmir::Testing
