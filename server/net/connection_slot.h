#pragma once

#include <memory>
#include <string>
#include <utility>

#include "server/net/connection_counter.h"

namespace Kelmir::Server {

// One counted connection; the count goes back when the session holding it ends.
class ConnectionSlot {
public:
    ConnectionSlot(std::shared_ptr<ConnectionCounter> counter, std::string address)
        : counter_(std::move(counter)), address_(std::move(address)) {}
    ~ConnectionSlot() { counter_->Release(address_); }
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;

private:
    std::shared_ptr<ConnectionCounter> counter_;
    std::string address_;
};

}  // namespace Kelmir::Server
