// What the listener's own sources share: the asio and Beast names, the service strand and the
// guard around outside work. Included only by the .cpp files of this folder, so asio and Beast
// stay behind HttpListener and Scheduler.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "server/net/log_value.h"

namespace Kelmir::Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Work from outside must never take the service thread down.
template <typename F>
void Guarded(const char* what, F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Service: ") + what + " failed: " + LogValue(e.what(), 200));
    } catch (...) {
        Engine::Log::Error(std::string("Service: ") + what + " failed");
    }
}

// The service strand: every handler, endpoint callback, posted work and timer of the service runs
// on it, one at a time, whichever I/O thread picks it up.
using ServiceStrand = asio::strand<asio::io_context::executor_type>;

}  // namespace Kelmir::Server
