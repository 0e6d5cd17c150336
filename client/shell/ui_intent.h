// UIIntent<T>: a read-only payload handed to a page when it is shown (a game id, a flag, a
// battle, a transaction). Pages receive the untyped base and ask for the type they take.
#pragma once

#include <string>
#include <utility>

namespace Kelmir::UI {

class UIIntentBase {
public:
    virtual ~UIIntentBase() = default;
    // "UIIntent" with the payload's kind, for logs (never the payload itself).
    virtual std::string Describe() const = 0;

    // The payload when this intent carries a T, else null.
    template <class T>
    const T* As() const;
};

template <class T>
class UIIntent final : public UIIntentBase {
public:
    explicit UIIntent(T data) : data(std::move(data)) {}
    const T& Data() const { return data; }
    std::string Describe() const override { return "UIIntent"; }

private:
    T data;
};

template <class T>
const T* UIIntentBase::As() const {
    auto* typed = dynamic_cast<const UIIntent<T>*>(this);
    return typed ? &typed->Data() : nullptr;
}

}  // namespace Kelmir::UI
