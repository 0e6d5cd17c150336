#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace Kelmir::Server {

// Open connections in total and per peer address. Sessions may end on any thread that drops
// the last reference, so the counts are locked; shared, so a session outliving the listener
// still has them.
class ConnectionCounter {
public:
    void SetLimits(int total, int perAddress) {
        std::lock_guard<std::mutex> lock(mutex_);
        total_ = total;
        perAddress_ = perAddress;
    }
    // A trusted proxy carries many players' connections: only the total cap holds it.
    bool TryTake(const std::string& address, bool proxy = false) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (open_ >= total_) return false;
        int& mine = byAddress_[address];
        if (mine >= perAddress_ && !proxy) {
            if (mine == 0) byAddress_.erase(address);
            return false;
        }
        ++mine;
        ++open_;
        return true;
    }
    void Release(const std::string& address) {
        std::lock_guard<std::mutex> lock(mutex_);
        --open_;
        auto it = byAddress_.find(address);
        if (it != byAddress_.end() && --it->second <= 0) byAddress_.erase(it);
    }
    int Open() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return open_;
    }

private:
    mutable std::mutex mutex_;
    int total_ = 0;
    int perAddress_ = 0;
    int open_ = 0;
    std::unordered_map<std::string, int> byAddress_;
};

}  // namespace Kelmir::Server
