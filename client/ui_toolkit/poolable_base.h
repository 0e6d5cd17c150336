// PoolableBase: the common base of every record a PooledScrollView shows (tournaments, leaderboard
// entries, history rows, transactions). Rows get the record through this base and cast it back to
// the type they show. Header-only, so the record headers can derive from it without a link
// dependency. Thread safety: plain data.
#pragma once

#include <memory>
#include <vector>

namespace Kelmir::UI::Utilities {

class PoolableBase {
public:
    virtual ~PoolableBase() = default;
};

// The data list of a PooledScrollView; shared, because after LoadData the view works on the
// caller's list itself.
using PoolableList = std::vector<std::shared_ptr<PoolableBase>>;

}  // namespace Kelmir::UI::Utilities
