#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// A registered table of factories: XML tags to widget makers, action names to action makers,
// signature pairs to signal-adapter builders. Entries are added once, at start-up or on first use,
// and then only looked up; a key is registered at most once (the first entry stays). With a
// transparent Hash and Equal (NameHash, std::equal_to<>), text keys are found through views.
//
// Thread: filled and read on one thread, or filled before other threads read it.
template <class Key, class Factory, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class FactoryRegistry
{
public:
    // False when the key is present already; the first factory stays.
    bool Register(Key key, Factory factory)
    {
        return mTable.try_emplace(std::move(key), std::move(factory)).second;
    }

    // The factory registered under the key, or null.
    template <class K>
    const Factory* Find(const K& key) const
    {
        const auto it = mTable.find(key);
        return it == mTable.end() ? nullptr : &it->second;
    }

    std::size_t Size() const { return mTable.size(); }

    template <class Visitor>
    void ForEach(Visitor&& visitor) const
    {
        for (const auto& [key, factory] : mTable)
            visitor(key, factory);
    }

private:
    std::unordered_map<Key, Factory, Hash, Equal> mTable;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
