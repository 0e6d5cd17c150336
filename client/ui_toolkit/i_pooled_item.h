// IPooledItem: what a row of a PooledScrollView implements, beside its Engine::Component base.
// Thread safety: main thread only.
#pragma once

#include <memory>

#include "client/ui_toolkit/poolable_base.h"

namespace Kelmir::UI::Utilities {

class IPooledItem {
public:
    virtual ~IPooledItem() = default;
    // Binds the record and makes the row active; the view never activates a bound row itself.
    virtual void SetData(const std::shared_ptr<PoolableBase>& data) = 0;
    // The row's tap action, bound to the row's own button; the view never calls it.
    virtual void OnClicked() = 0;
};

}  // namespace Kelmir::UI::Utilities
