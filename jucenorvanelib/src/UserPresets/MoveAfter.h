#pragma once

#include <algorithm>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// Where a drag that ends after an item puts what it carried: the moved items (those isMoved picks)
// stand together, in the order they had, right behind the item that stood at position before the
// move; position -1 puts them first. Every other item keeps its order. False, the list unchanged,
// for a position outside -1 .. size - 1.
template <class T, class IsMoved>
bool MoveAfter(std::vector<T>& items, IsMoved isMoved, int position)
{
    if (position < -1 || position >= static_cast<int>(items.size()))
        return false;
    const auto after = items.begin() + (position + 1);
    std::stable_partition(after, items.end(), isMoved);
    if (position >= 0)
        std::stable_partition(items.begin(), after, [&](const T& item) { return !isMoved(item); });
    return true;
}

} // namespace Norvane::JuceNorvaneLib
