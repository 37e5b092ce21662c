/*
 * Builds the presets, byte strings and streams that the state tests feed to the code under test.
 * MakeState gives a preset, ArchiveText turns it into archive text, Vst2State can frame such text
 * as a VST 2 state, and HostStream serves the bytes through IBStream. Reads, writes and seeks on a
 * HostStream share one position, and its limits shorten a call without making it fail, so a
 * shortfall shows in the returned counts and not in the result code.
 */
#pragma once

// Host-side streams for the plug-in state tests: an in-memory IBStream as hosts hand to getState
// and setState, which can be told to take or give fewer bytes than asked (a full disk, a cut
// connection, a host buffer of fixed size).

#include "Preset/PresetArchive.h"
#include "Preset/PresetData.h"

#include <pluginterfaces/base/ibstream.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace StateTestSupport {

// Meant to live in the scope that creates it: reference counting is kept up for the interface but
// does not end the object's life.
class HostStream final : public Steinberg::IBStream
{
public:
    // Both limits are per call, and by default they are too large to shorten anything.
    explicit HostStream(std::string bytes = {}, std::size_t maxWrite = std::numeric_limits<std::size_t>::max(),
                        std::size_t maxRead = std::numeric_limits<std::size_t>::max())
        : mBytes(std::move(bytes))
        , mMaxWrite(maxWrite)
        , mMaxRead(maxRead)
    {
    }
    virtual ~HostStream() = default;

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        // A position at or past the end gives 0 available bytes; the comparison comes first
        // because the unsigned subtraction would otherwise wrap to a huge number.
        const std::size_t available = mPosition < mBytes.size() ? mBytes.size() - mPosition : 0;
        // A negative numBytes is raised to 0 before the cast, which would otherwise turn it into a
        // very large size.
        const std::size_t count = std::min({static_cast<std::size_t>(std::max(numBytes, 0)), available, mMaxRead});
        std::memcpy(buffer, mBytes.data() + mPosition, count);
        mPosition += count;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<Steinberg::int32>(count);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) override
    {
        const std::size_t count = std::min(static_cast<std::size_t>(std::max(numBytes, 0)), mMaxWrite);
        // Grows the buffer only when the write reaches past its end, so writing in the middle
        // overwrites bytes and keeps the rest. A gap left by an earlier seek is filled with zeros.
        if (mBytes.size() < mPosition + count)
            mBytes.resize(mPosition + count);
        std::memcpy(mBytes.data() + mPosition, buffer, count);
        mPosition += count;
        if (numBytesWritten != nullptr)
            *numBytesWritten = static_cast<Steinberg::int32>(count);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        // A mode other than set or current counts from the end: with 10 bytes, a pos of -3 leads
        // to 7.
        const Steinberg::int64 base = mode == kIBSeekSet   ? 0
                                      : mode == kIBSeekCur ? static_cast<Steinberg::int64>(mPosition)
                                                           : static_cast<Steinberg::int64>(mBytes.size());
        // A target before the start is refused with the position and *result untouched. A target
        // past the end is accepted; reads there give 0 bytes.
        if (base + pos < 0)
            return Steinberg::kResultFalse;
        mPosition = static_cast<std::size_t>(base + pos);
        if (result != nullptr)
            *result = static_cast<Steinberg::int64>(mPosition);
        return Steinberg::kResultOk;
    }
    // Unlike the optional count and result pointers of the other calls, pos is written without a
    // check and must not be null.
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override
    {
        *pos = static_cast<Steinberg::int64>(mPosition);
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        // On a match the macro adds a reference, sets obj and returns, so the lines after the two
        // checks run only for an unknown interface.
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::IBStream)
        QUERY_INTERFACE(iid, obj, Steinberg::IBStream::iid, Steinberg::IBStream)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mReferences; }
    // Reaching zero deletes nothing, so a HostStream on the stack can be handed to code that adds
    // and releases references.
    Steinberg::uint32 PLUGIN_API release() override { return --mReferences; }

    const std::string& Bytes() const { return mBytes; }
    std::size_t Position() const { return mPosition; }
    void SetPosition(std::size_t position) { mPosition = position; }

private:
    std::string mBytes;
    std::size_t mPosition = 0;
    std::size_t mMaxWrite;
    std::size_t mMaxRead;
    std::atomic<Steinberg::uint32> mReferences{1};
};

// A small preset with float and data values.
inline Norvane::JuceNorvaneLib::PresetData MakeState(const std::string& name, float cutoff)
{
    Norvane::JuceNorvaneLib::PresetData preset;
    preset.mId.mName = name;
    preset.mId.mBank = "User";
    preset.mId.mInstrument = 2;
    preset.mParamValues = {{"Cutoff", cutoff}, {"Resonance", 0.25f}, {"Osc1 Wave", 0.0f}};
    // The explicit length keeps all three bytes; built from the bare literal, the string would end
    // at the zero byte after the first one. Data values therefore have to survive the archive as
    // binary.
    preset.mDataParamValues = {{"Sequence", std::string("\x01\x00\xff", 3)}};
    return preset;
}

inline std::string ArchiveText(const Norvane::JuceNorvaneLib::PresetData& preset)
{
    // Archives a copy, so the caller's preset stays as it was and can be compared with what is
    // read back.
    std::ostringstream out;
    Norvane::JuceNorvaneLib::PresetData copy = preset;
    Norvane::JuceNorvaneLib::WritePresetDataArchive(out, copy);
    return std::move(out).str();
}

// Highest byte first: 8 becomes 00 00 00 08. The braces list four characters, so zero bytes are
// kept and the length is 4 for any value.
inline std::string BigEndian32(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A VST 2 state as the plug-in's VST 2 form and VST 3 wrappers save it: "VstW" header, then a
// "CcnK" block of kind `magic` ("FBCh" bank or "FPCh" program) with the chunk. `declaredSize`
// replaces the chunk's size field when given.
inline std::string Vst2State(const std::string& magic, const std::string& chunk, bool withVstW,
                             std::int64_t declaredSize = -1)
{
    // Any magic other than "FBCh" takes the program layout, "FxBk" included.
    const bool bank = magic == "FBCh";
    std::string block = "CcnK" + BigEndian32(0) + magic + BigEndian32(bank ? 2 : 1) + BigEndian32(0x54525333) +
                        BigEndian32(1) + BigEndian32(1);
    // The fields so far take 28 bytes. A bank adds 4 + 124 and a program 28, so after the 4-byte
    // size field the chunk starts at 160 or 60; the "VstW" header moves either by 16.
    block += bank ? BigEndian32(0) + std::string(124, '\0') : std::string(28, '\0');
    // A negative declaredSize means the chunk's real size, so 0 can still be declared. With
    // 0x7fffffff the field claims far more bytes than follow.
    block += BigEndian32(static_cast<std::uint32_t>(declaredSize >= 0 ? declaredSize : std::int64_t(chunk.size())));
    block += chunk;
    if (!withVstW)
        return block;
    return "VstW" + BigEndian32(8) + BigEndian32(1) + BigEndian32(0) + block;
}

} // namespace StateTestSupport
