// A TCP proxy on 127.0.0.1 that sits between a client and a server and breaks the line on
// command: added delay, cuts (now, after N bytes, in the middle of the next server chunk, at
// random), stalls and a bandwidth limit. Tests drive it to prove that both ends survive a bad
// network; the ludo-faultproxy program exposes the same controls on stdin.
// Thread safety: every public method may be called from any thread; the proxy forwards on a
// thread of its own, started by Start and ended by Stop (or the destructor).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Kelmir::Tools {

enum class Direction { Upstream, Downstream };  // client -> server, server -> client

struct FaultProxyStats {
    int64_t accepted = 0;       // client connections taken
    int64_t refused = 0;        // client connections closed because the target did not answer
    int64_t cut = 0;            // connections cut by a fault (not closed by either end)
    int64_t closed = 0;         // connections that ended because one end closed
    int64_t bytesUpstream = 0;  // bytes delivered to the server
    int64_t bytesDownstream = 0;
    int64_t held = 0;  // bytes read but not yet delivered (delay, stall, bandwidth)
    int open = 0;      // connections open now
};

class FaultProxy {
public:
    FaultProxy(std::string targetHost, uint16_t targetPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    // Listens on 127.0.0.1:listenPort (0 = a port the system picks) and starts forwarding.
    bool Start(std::string* error, uint16_t listenPort = 0);
    void Stop();
    uint16_t Port() const;

    // New connections go to this target (a restarted server on another port); open ones stay.
    void SetTarget(std::string host, uint16_t port);

    // Every chunk is held this long before it is passed on, in both directions.
    void SetDelayMs(int64_t ms);
    // Bytes per second per connection and direction; 0 = unlimited.
    void SetBandwidth(int64_t bytesPerSecond);
    // Nothing is passed on until Resume (or until ms have passed); bytes keep being read and held.
    void Stall(int64_t ms = -1);
    void Resume();
    // Cut faults close both sockets of a connection. With reset the client sees a reset (RST)
    // instead of an orderly end of stream.
    void SetCutWithReset(bool reset);
    // Closes every open connection now.
    void CutAll();
    // The connection that carries the next `bytes` bytes in this direction is cut right after them.
    // One shot; a new call replaces the previous one.
    void CutAfterBytes(Direction direction, int64_t bytes);
    // The next chunk from the server is passed on only up to `bytes` (at most its size minus one),
    // then its connection is cut: the client receives a frame cut in the middle. One shot.
    void CutMidChunk(int64_t bytes);
    // Each new connection is cut after a number of bytes (both directions counted) drawn from
    // [minBytes, maxBytes] with this seed; maxBytes 0 turns it off.
    void CutRandomly(uint64_t seed, int64_t minBytes, int64_t maxBytes);
    // New connections are accepted and closed at once, as if nothing listened behind the proxy.
    void SetRefuseNew(bool refuse);
    // Back to a clean line: no delay, stall, limit or pending cut.
    void ClearFaults();

    FaultProxyStats Stats() const;
    // Blocks until `predicate` holds for the stats or timeoutMs passes (a watchdog for tests).
    bool WaitFor(const std::function<bool(const FaultProxyStats&)>& predicate, int64_t timeoutMs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Kelmir::Tools
