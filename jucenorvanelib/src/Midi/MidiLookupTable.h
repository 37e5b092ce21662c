#pragma once

#include "Midi/MidiAssignmentConfig.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// What the audio thread needs of the two working configurations, laid out flat by controller
// index: an immutable copy built on the message thread after every change.
struct MidiLookupTable
{
    struct Entry
    {
        std::int32_t paramId = -1;
        std::int32_t takeoverMode = kTakeoverNone;
        std::uint8_t min = 0;
        std::uint8_t max = 127;
        bool present = false;
        bool isRelative = false;
        bool ignore = false;
        bool onlyIfChanged = false;
    };
    using Entries = std::array<Entry, MidiAssignmentConfig::kNbAssignableControllers>;

    Entries current;
    Entries fallback;
    bool currentNameEmpty = true;
    bool fallbackNameEmpty = true;
    // The fallback is one of the layouts that give way to a named current configuration.
    bool fallbackYields = false;
    bool fallbackReadonly = true;

    static void Fill(Entries& entries, const MidiAssignmentConfig& config);
    static MidiAssignment ToAssignment(const Entry& entry);
};

// Hands the newest MidiLookupTable to any number of readers without locks or allocation on
// their side. Readers announce themselves in a counter while they hold a table; a replaced
// table is freed by a later writer once it has seen the counter at zero after the swap, so a
// reader never loses its table and never frees one itself.
class MidiLookupPublisher
{
public:
    MidiLookupPublisher();
    ~MidiLookupPublisher();
    MidiLookupPublisher(const MidiLookupPublisher&) = delete;
    MidiLookupPublisher& operator=(const MidiLookupPublisher&) = delete;

    // Writers only (any thread; writers are serialised among themselves).
    void Publish(std::unique_ptr<const MidiLookupTable> table);

    // Holds the newest table for one lookup; wait-free.
    class Reader
    {
    public:
        explicit Reader(const MidiLookupPublisher& publisher) noexcept
            : mReaders(publisher.mReaders)
        {
            mReaders.fetch_add(1, std::memory_order_seq_cst);
            mTable = publisher.mTable.load(std::memory_order_seq_cst);
        }
        ~Reader() { mReaders.fetch_sub(1, std::memory_order_seq_cst); }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        const MidiLookupTable& operator*() const noexcept { return *mTable; }
        const MidiLookupTable* operator->() const noexcept { return mTable; }

    private:
        std::atomic<std::int32_t>& mReaders;
        const MidiLookupTable* mTable;
    };

    // Tables replaced but not yet freed (for tests and diagnostics).
    std::size_t GetRetiredCount() const;

private:
    // Beyond this many replaced tables a writer waits for a moment without readers.
    static constexpr std::size_t kMaxRetired = 8;

    mutable std::atomic<std::int32_t> mReaders{0};
    std::atomic<const MidiLookupTable*> mTable{nullptr};
    mutable std::mutex mWriterMutex;
    std::unique_ptr<const MidiLookupTable> mOwned;
    std::vector<std::unique_ptr<const MidiLookupTable>> mRetired;
};

} // namespace Norvane::JuceNorvaneLib
