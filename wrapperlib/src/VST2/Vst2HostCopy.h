#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace Norvane::WrapperLib {

// What a VST2 host holds of each value, as far as the effect can know it: the value it last set,
// read or was told (audioMasterAutomate). A VST2 host learns of a value the effect changed only
// when told, and takes every such call as an edit of its project (some make it an undo step even
// for a value it holds): the effect tells it what it holds otherwise, and nothing more.
//
// After a state, the values it changed are owed to the host until it either sets them itself
// (a host that replays the values it saved, as text with fewer digits than a float: they change
// none of the state's) or makes its next call after the restore, when the effect tells it.
//
// Threads: any (a host sets and reads values from its audio thread as well); lock-free.
class Vst2HostCopy
{
public:
    // Values equal to the precision of a float written with six significant digits, the text a
    // host's project keeps: what it replays of a value is that value.
    static bool SameAsText(float a, float b);

    // Sized once, before the host sees the effect; the host holds nothing yet.
    void Resize(std::size_t count);

    void Set(std::size_t index, float value);
    void Read(std::size_t index, float value);
    void Told(std::size_t index, float value);

    // Whether the host holds, for this index, a value other than `now`; one that differs below the
    // precision of its text too, with evenBelowText (a host that keeps a copy of the values to set
    // them back wants them exact; one that saved them as text cannot hold them closer).
    struct Question
    {
        bool evenBelowText = false;
    };
    bool HoldsOtherThan(std::size_t index, float now, Question question) const;

    // Every value is as the state set it, until a value other than its own is set.
    void MarkRestored();
    bool IsRestored(std::size_t index) const;
    void ClearRestored(std::size_t index);

    // A value the host is to be told; setting it settles it.
    void Owe(std::size_t index);
    bool TakeOwed(std::size_t index);

private:
    struct Entry
    {
        std::atomic<float> value{0.0f};
        std::atomic<bool> known{false};
        std::atomic<bool> restored{false};
        std::atomic<bool> owed{false};
    };
    void Store(std::size_t index, float value);

    std::unique_ptr<Entry[]> mEntries;
    std::size_t mCount = 0;
};

} // namespace Norvane::WrapperLib
