// A text field of a JSON record that may hold no value at all (written as null on the socket).
// Thread safety: a plain value type; no shared state.
#pragma once

#include <compare>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace Kelmir::Engine::Json {

// Reads like a std::string in client code: assigned from and converted to std::string, compared
// with texts, concatenated. A default-constructed Text has no value; it reads as "" but IsNull()
// tells the two apart, and a null Text never equals any string (not even "").
class Text {
public:
    Text() = default;
    Text(std::nullopt_t) {}
    Text(std::string value) : value_(std::move(value)), hasValue_(true) {}
    Text(std::string_view value) : value_(value), hasValue_(true) {}
    Text(const char* value) : value_(value ? value : ""), hasValue_(value != nullptr) {}

    Text& operator=(std::nullopt_t) {
        Reset();
        return *this;
    }

    bool IsNull() const { return !hasValue_; }
    bool HasValue() const { return hasValue_; }
    bool IsNullOrEmpty() const { return !hasValue_ || value_.empty(); }
    bool empty() const { return value_.empty(); }
    std::size_t size() const { return value_.size(); }
    const char* c_str() const { return value_.c_str(); }
    // The value, or "" when there is none.
    const std::string& str() const { return value_; }
    void Reset() {
        value_.clear();
        hasValue_ = false;
    }

    operator const std::string&() const { return value_; }
    operator std::string_view() const { return value_; }

    friend bool operator==(const Text& a, const Text& b) {
        return a.hasValue_ == b.hasValue_ && a.value_ == b.value_;
    }
    friend bool operator==(const Text& a, std::string_view b) { return a.hasValue_ && a.value_ == b; }
    friend bool operator==(const Text& a, const std::string& b) { return a.hasValue_ && a.value_ == b; }
    friend bool operator==(const Text& a, const char* b) {
        return b ? (a.hasValue_ && a.value_ == b) : !a.hasValue_;
    }
    // Orders like the texts, with "no value" first (so Text works as a map key).
    friend std::strong_ordering operator<=>(const Text& a, const Text& b) {
        if (a.hasValue_ != b.hasValue_)
            return a.hasValue_ ? std::strong_ordering::greater : std::strong_ordering::less;
        return a.value_.compare(b.value_) <=> 0;
    }

    friend std::string operator+(const Text& a, std::string_view b) {
        return std::string(a.value_).append(b);
    }
    friend std::string operator+(std::string_view a, const Text& b) {
        return std::string(a).append(b.value_);
    }
    friend std::string operator+(const Text& a, const char* b) { return a + std::string_view(b); }
    friend std::string operator+(const char* a, const Text& b) { return std::string_view(a) + b; }
    friend std::string operator+(const Text& a, const std::string& b) { return a + std::string_view(b); }
    friend std::string operator+(const std::string& a, const Text& b) { return std::string_view(a) + b; }
    friend std::string operator+(const Text& a, const Text& b) { return a + std::string_view(b.value_); }

    friend std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.value_; }

private:
    std::string value_;
    bool hasValue_ = false;
};

}  // namespace Kelmir::Engine::Json
