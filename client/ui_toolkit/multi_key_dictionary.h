// MultiKeyDictionary<K1, K2, V>: a map from K1 to maps from K2 to V. operator[](key1) gives the
// inner map, created empty on first use. Thread safety: none (like the standard maps).
#pragma once

#include <unordered_map>

template <class K1, class K2, class V>
class MultiKeyDictionary : public std::unordered_map<K1, std::unordered_map<K2, V>> {
public:
    bool ContainsKey(const K1& key1, const K2& key2) const {
        auto outer = this->find(key1);
        return outer != this->end() && outer->second.count(key2) > 0;
    }
    // The value under both keys, or nullptr.
    const V* TryGet(const K1& key1, const K2& key2) const {
        auto outer = this->find(key1);
        if (outer == this->end()) return nullptr;
        auto inner = outer->second.find(key2);
        return inner == outer->second.end() ? nullptr : &inner->second;
    }
};
