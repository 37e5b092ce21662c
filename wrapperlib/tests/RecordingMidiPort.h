#pragma once

// An in-process output port: the machine has no MIDI device, so the tests read back what the
// output side would have put on the wire. The record outlives the port and may be read while
// another thread sends.

#include "MidiOut/IMidiOutputPort.h"
#include "MidiOut/IMidiOutputPortFactory.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

using MidiBytes = std::vector<std::uint8_t>;

class MidiRecord
{
public:
    void Add(MidiBytes message)
    {
        {
            const std::lock_guard lock(mMutex);
            mMessages.push_back(std::move(message));
        }
        mChanged.notify_all();
    }
    std::vector<MidiBytes> Messages() const
    {
        const std::lock_guard lock(mMutex);
        return mMessages;
    }
    void Clear()
    {
        const std::lock_guard lock(mMutex);
        mMessages.clear();
    }
    // Waits for the event itself; the limit only keeps a broken build from hanging.
    bool WaitForCount(std::size_t count)
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(60), [&] { return mMessages.size() >= count; });
    }

    int mUnlocks = 0;
    int mLocks = 0;
    int mClosed = 0;
    // Whether the port may be locked now (another application may hold the device).
    bool mCanSpeak = false;

private:
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<MidiBytes> mMessages;
};

class RecordingMidiPort : public Norvane::WrapperLib::IMidiOutputPort
{
public:
    explicit RecordingMidiPort(std::shared_ptr<MidiRecord> record = std::make_shared<MidiRecord>())
        : mRecord(std::move(record))
    {
    }
    ~RecordingMidiPort() override { ++mRecord->mClosed; }

    bool LockPort() override
    {
        ++mRecord->mLocks;
        return true;
    }
    bool UnlockPort() override
    {
        ++mRecord->mUnlocks;
        return true;
    }
    bool SendDataNow(const juce::MidiMessage& message) override
    {
        const std::uint8_t* data = message.getRawData();
        mRecord->Add(MidiBytes(data, data + message.getRawDataSize()));
        return true;
    }
    bool SendBlockNow(const juce::MidiBuffer& buffer) override
    {
        for (const juce::MidiMessageMetadata event : buffer)
            SendDataNow(event.getMessage());
        return true;
    }
    bool SendSoftDisconnect() override { return true; }
    int GetLockState() override { return 1; }
    bool CanSpeak() override { return mRecord->mCanSpeak; }

    std::vector<MidiBytes> Messages() const { return mRecord->Messages(); }
    MidiRecord& Record() { return *mRecord; }

private:
    std::shared_ptr<MidiRecord> mRecord;
};

// Opens recording ports on every index it is asked for; names the index of each open.
class RecordingPortFactory : public Norvane::WrapperLib::IMidiOutputPortFactory
{
public:
    explicit RecordingPortFactory(std::shared_ptr<MidiRecord> record)
        : mRecord(std::move(record))
    {
    }
    std::unique_ptr<Norvane::WrapperLib::IMidiOutputPort> Create(int index) override
    {
        mOpenedIndices.push_back(index);
        if (mFail)
            return nullptr;
        return std::make_unique<RecordingMidiPort>(mRecord);
    }
    std::unique_ptr<Norvane::WrapperLib::IMidiOutputPort> Create(const std::string&) override { return nullptr; }
    std::string GetOpenErrorMessage(const std::string& name) override { return "cannot open " + name; }

    std::vector<int> mOpenedIndices;
    bool mFail = false;

private:
    std::shared_ptr<MidiRecord> mRecord;
};

// Hex text of a byte sequence, "F0 00 21 ..."; what a failed comparison shows.
inline std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes)
    {
        if (!text.empty())
            text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

} // namespace TestSupport
