// Drawing order of world-space pictures: the caller sorts by (layer, order) before drawing.
#pragma once

#include <algorithm>
#include <compare>
#include <vector>

namespace Kelmir::Engine::Gfx {

struct SortKey {
    int layer = 0;
    int order = 0;
    friend auto operator<=>(const SortKey&, const SortKey&) = default;
};

// Stable: items with equal keys keep the order they were given in (their hierarchy order).
template <typename T, typename KeyOf>
void SortByKey(std::vector<T>& items, KeyOf keyOf) {
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return keyOf(a) < keyOf(b); });
}

}  // namespace Kelmir::Engine::Gfx
