// Common base of GameObject and Component: identity plus the "alive" token that Ref<> watches.
// Thread safety: main thread only. Copying an Object gives the copy a token of its own.
#pragma once

#include <memory>

namespace Kelmir::Engine {

class Object {
public:
    virtual ~Object() = default;

    // Expires the moment this object is freed; Ref<> holds a weak copy.
    std::weak_ptr<void> AliveToken() const { return alive; }

protected:
    Object() = default;
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }

private:
    std::shared_ptr<void> alive = std::make_shared<char>(0);
};

}  // namespace Kelmir::Engine
