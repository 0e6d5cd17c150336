// Blocking loopback HTTP client over POSIX sockets.
#include "tests/server/support/loopback_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace Kelmir::Server::Testing {

// Sends one HTTP request over a fresh IPv4 loopback connection and reads the answer until the
// server closes it, then splits the bytes into status, headers and body. Failures are reported
// through status 0 instead of an exception, so callers check status first. The socket is closed on
// each path once it has been opened. A second function builds form bodies, whose content type the
// caller passes on as a request header.
LoopbackResponse LoopbackRequest(uint16_t port, const std::string& method, const std::string& target,
                                 const std::string& body, const HeaderList& headers, int timeoutMs,
                                 const std::string& source) {
    LoopbackResponse response;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return response;
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000. The limit
    // applies to each send or receive call, not to the whole exchange, and 0 would mean no limit.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (!source.empty()) {
        // The port stays 0, so the system picks a free one for the chosen address.
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (::inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            ::close(fd);
            return response;
        }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return response;
    }
    // "Connection: close" matters because the read loop below ends at the server's close; on a
    // kept-alive connection it would wait for the time-out.
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    bool hasType = false;
    for (const auto& [name, value] : headers) {
        request += name + ": " + value + "\r\n";
        // The match is case-sensitive, so a caller must spell the name exactly like this to
        // replace the JSON default.
        if (name == "Content-Type") hasType = true;
    }
    if (!hasType && !body.empty()) request += "Content-Type: application/json\r\n";
    request += "\r\n" + body;
    size_t sent = 0;
    while (sent < request.size()) {
        // One call may take just part of the bytes, hence the offset. MSG_NOSIGNAL turns a closed
        // peer into an error return instead of a SIGPIPE that would end the test program.
        ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may answer (413) and close before the whole body is in
        sent += static_cast<size_t>(n);
    }
    std::string raw;
    char buffer[16384];
    while (true) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // A close, an error and a time-out all end the loop; the length check further down tells a
        // short body from a full one.
        if (n <= 0) break;
        raw.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);

    size_t headerEnd = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.", 0) != 0 || headerEnd == std::string::npos) return response;
    // The status code follows the nine characters of "HTTP/1.1 ".
    response.status = std::atoi(raw.c_str() + 9);
    std::string head = raw.substr(0, headerEnd);
    // Lowering keeps the length, so offsets found in this copy also fit head, which keeps the
    // original case.
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    size_t type = lower.find("\r\ncontent-type:");
    if (type != std::string::npos) {
        // 15 is the length of the search text, line break included. If this is the last header,
        // end is npos and substr stops at the end of head.
        size_t start = type + 15;
        size_t end = head.find("\r\n", start);
        response.contentType = head.substr(start, end - start);
        response.contentType.erase(0, response.contentType.find_first_not_of(' '));
    }
    response.head = head;
    response.body = raw.substr(headerEnd + 4);
    size_t length = lower.find("\r\ncontent-length:");
    if (length != std::string::npos) {
        // Bytes past the stated length are dropped, and a shorter body sets status to 0. Without
        // this header the body is whatever came before the close.
        size_t expected = std::strtoul(head.c_str() + length + 17, nullptr, 10);
        if (response.body.size() < expected) response.status = 0;  // cut off
        response.body.resize(std::min(expected, response.body.size()));
    }
    return response;
}

MultipartBody BuildMultipart(const std::vector<std::pair<std::string, std::string>>& fields,
                             const std::string& fileField, const std::string& fileName,
                             const std::string& fileBytes) {
    // Nothing is escaped, so the boundary must not occur in a value or in the file. Delimiters in
    // the body carry two more leading hyphens than the header's boundary, and the last one also
    // ends in two.
    const std::string boundary = "----ludoTestBoundary7MA4YWxkTrZu0gW";
    MultipartBody out;
    out.contentType = "multipart/form-data; boundary=" + boundary;
    for (const auto& [name, value] : fields)
        out.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
                    value + "\r\n";
    if (!fileField.empty())
        out.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + fileField +
                    "\"; filename=\"" + fileName + "\"\r\nContent-Type: image/jpg\r\n\r\n" + fileBytes +
                    "\r\n";
    out.body += "--" + boundary + "--\r\n";
    return out;
}

}  // namespace Kelmir::Server::Testing
