// Ref<T>: a checked, non-owning handle to a GameObject or Component. It reads as empty once the
// target is freed, so a field like `Ref<Text> titleTxt;` never dangles.
// Thread safety: main thread only (the target lives on the main thread).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/object.h"

namespace Kelmir::Engine {

// Thrown by Ref<T>::operator-> and operator* on an empty handle. The frame loop catches it at the
// hook that used the handle, logs it and carries on with the next hook.
class MissingReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The type-erased face of every Ref<>, used by the template copier and the automation driver.
class RefBase {
public:
    virtual ~RefBase() = default;

    Object* Target() const { return alive.expired() ? nullptr : target; }
    bool Empty() const { return Target() == nullptr; }
    void Reset() {
        target = nullptr;
        alive.reset();
    }
    // Points this handle at `object` when its type fits; returns false (and leaves the handle
    // unchanged) otherwise.
    virtual bool Retarget(Object* object) = 0;

protected:
    RefBase() = default;
    void Assign(Object* object) {
        target = object;
        alive = object ? object->AliveToken() : std::weak_ptr<void>();
    }

private:
    Object* target = nullptr;
    std::weak_ptr<void> alive;
};

template <class T>
class Ref final : public RefBase {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> points at a GameObject or a Component");

public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Assign(object); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) {
        Assign(other.get());
    }
    Ref(const Ref& other) : RefBase() { Assign(other.get()); }
    Ref& operator=(const Ref& other) {
        Assign(other.get());
        return *this;
    }
    Ref& operator=(T* object) {
        Assign(object);
        return *this;
    }

    T* get() const { return static_cast<T*>(Target()); }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }

    bool Retarget(Object* object) override {
        if (object == nullptr) {
            Reset();
            return true;
        }
        auto* typed = dynamic_cast<T*>(object);
        if (!typed) return false;
        Assign(typed);
        return true;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* Checked() const {
        T* p = get();
        if (!p) throw MissingReferenceError("a reference field is empty or its target was destroyed");
        return p;
    }
};

}  // namespace Kelmir::Engine
