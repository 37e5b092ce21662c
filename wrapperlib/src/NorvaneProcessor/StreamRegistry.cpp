/*
 * Gives each stream a handle and turns handles back into pointers, with one mutex around the
 * table. Add takes the first free place and packs place and generation together; Remove and Find
 * unpack them and act only when the generation still matches. Emptied entries stay in the table,
 * so places do not shift and generations carry on. FindBound reads a handle out of a parameter
 * value and passes it to Find.
 */
#include "NorvaneProcessor/StreamRegistry.h"

#include <cstring>

namespace Norvane::WrapperLib {

namespace {

// Low 16 bits: the entry's place plus one (0 is no stream); high 16 bits: its generation, so that
// a place used again does not answer to the handles of its earlier streams.
constexpr std::uint32_t kIndexMask = 0xFFFFu;

} // namespace

StreamRegistry::Handle StreamRegistry::Add(FeedbackStream& stream)
{
    const std::lock_guard lock(mMutex);
    std::size_t index = 0;
    while (index < mEntries.size() && mEntries[index].mStream != nullptr)
        ++index;
    if (index == mEntries.size())
    {
        // Place plus one must fit in 16 bits, so the table stops at 65535 entries.
        if (mEntries.size() >= kIndexMask)
            return kNoStream;
        mEntries.emplace_back();
    }
    Entry& entry = mEntries[index];
    entry.mStream = &stream;
    // The first stream in entry 0 gets 0x00010001, the next one there 0x00020001.
    ++entry.mGeneration;
    return (static_cast<Handle>(entry.mGeneration) << 16) | static_cast<Handle>(index + 1);
}

void StreamRegistry::Remove(Handle handle)
{
    const std::lock_guard lock(mMutex);
    const std::uint32_t place = handle & kIndexMask;
    if (place == 0 || place > mEntries.size())
        return;
    Entry& entry = mEntries[place - 1];
    if (entry.mGeneration == (handle >> 16))
        entry.mStream = nullptr;
}

FeedbackStream* StreamRegistry::Find(Handle handle) const
{
    const std::lock_guard lock(mMutex);
    const std::uint32_t place = handle & kIndexMask;
    if (place == 0 || place > mEntries.size())
        return nullptr;
    const Entry& entry = mEntries[place - 1];
    return entry.mGeneration == (handle >> 16) ? entry.mStream : nullptr;
}

FeedbackStream* StreamRegistry::FindBound(const ParamValue& value) const
{
    if (!value.IsData() || value.GetLength() != sizeof(std::uint64_t))
        return nullptr;
    std::uint64_t wide = 0;
    std::memcpy(&wide, value.GetData(), sizeof wide);
    // Refused, since the cast would cut it down to a different handle.
    if (wide > UINT32_MAX)
        return nullptr;
    return Find(static_cast<Handle>(wide));
}

} // namespace Norvane::WrapperLib
