/*
 * Flattens a configuration into an array indexed by controller, and hands finished tables to
 * lock-free readers through an atomic pointer. Writers take a mutex; a replaced table is retired
 * and freed only once the reader count has been seen at zero.
 */
#include "Midi/MidiLookupTable.h"

#include <thread>

namespace Norvane::JuceNorvaneLib {

void MidiLookupTable::Fill(Entries& entries, const MidiAssignmentConfig& config)
{
    // Clears leftovers first, so controllers without an assignment read as not present.
    entries.fill(Entry{});
    for (const auto& [index, assignment] : config.ccAssignments)
    {
        // Indexes outside the controller space cannot be looked up; the readers refuse them.
        if (index < 0 || index >= MidiAssignmentConfig::kNbAssignableControllers)
            continue;
        Entry& entry = entries[static_cast<std::size_t>(index)];
        entry.paramId = assignment.paramId;
        entry.takeoverMode = assignment.takeoverMode;
        entry.min = assignment.min;
        entry.max = assignment.max;
        entry.present = true;
        entry.isRelative = assignment.isRelative != 0;
        entry.ignore = assignment.ignore;
        entry.onlyIfChanged = assignment.onlyIfChanged;
    }
}

MidiAssignment MidiLookupTable::ToAssignment(const Entry& entry)
{
    if (!entry.present)
        return {};
    MidiAssignment answer;
    answer.paramId = entry.paramId;
    answer.found = true;
    // Range ends are stored in steps of 1/127: 0 gives 0.0 and 127 gives 1.0.
    answer.min = static_cast<float>(entry.min) / 127.0f;
    answer.max = static_cast<float>(entry.max) / 127.0f;
    answer.takeoverMode = entry.takeoverMode;
    answer.isRelative = entry.isRelative;
    answer.ignore = entry.ignore;
    answer.onlyIfChanged = entry.onlyIfChanged;
    return answer;
}

MidiLookupPublisher::MidiLookupPublisher()
{
    // Publishes an empty table at once, so readers have a valid pointer before the first
    // configuration arrives.
    Publish(std::make_unique<MidiLookupTable>());
}

MidiLookupPublisher::~MidiLookupPublisher() = default;

void MidiLookupPublisher::Publish(std::unique_ptr<const MidiLookupTable> table)
{
    std::lock_guard lock(mWriterMutex);
    // Must precede the counter check: in the reverse order, a reader could arrive after the zero
    // was seen and still pick up the old table.
    mTable.store(table.get(), std::memory_order_seq_cst);
    if (mOwned)
        mRetired.push_back(std::move(mOwned));
    mOwned = std::move(table);

    // A reader that starts after the store above sees the new table; once the counter is seen
    // at zero, no reader can still hold an older one.
    if (mReaders.load(std::memory_order_seq_cst) == 0)
    {
        mRetired.clear();
        return;
    }
    // With readers active, old tables simply wait for a later call, until more than kMaxRetired
    // have piled up; then the writer waits for a moment without readers.
    if (mRetired.size() <= kMaxRetired)
        return;
    while (mReaders.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    mRetired.clear();
}

std::size_t MidiLookupPublisher::GetRetiredCount() const
{
    std::lock_guard lock(mWriterMutex);
    return mRetired.size();
}

} // namespace Norvane::JuceNorvaneLib
