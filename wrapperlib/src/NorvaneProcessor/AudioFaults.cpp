/*
 * Carries faults from the audio thread to the log without locking or writing text where they
 * happen. There is one record of atomics for each kind of fault: the raising methods store the
 * details in it and then publish them by adding to a packed count and amount. LogPending later
 * takes each record, looks up the kind's row in a constant table and lets the row's writer build
 * the text. Raises of one kind between two drains add up in the count, but share one set of
 * details, where the later values replace the earlier ones.
 */
#include "NorvaneProcessor/AudioFaults.h"

#include "CLog.h"
#include "Params/InstrumentParamDescArray.h"

#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

namespace {

// The audio thread may only touch atomics that never fall back to a lock.
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free &&
              std::atomic<const char*>::is_always_lock_free && std::atomic<std::int32_t>::is_always_lock_free);

// One 64-bit word holds the amount in its low 40 bits and the count in the 24 bits above, so a
// single atomic operation changes or takes both. Two raises with amounts 100 and 28 add up to 2 *
// 2^40 + 128, which Take splits into count 2 and amount 128. The amounts between two drains must
// total less than 2^40, as a larger sum would carry into the count.
constexpr unsigned kFaultAmountBits = 40;
constexpr std::uint64_t kOneAudioFault = std::uint64_t(1) << kFaultAmountBits;
constexpr std::uint64_t kFaultAmountMask = kOneAudioFault - 1;

// Declared ahead because the writer's type takes the line by reference, while the line itself
// holds a pointer to its writer.
struct AudioFaultLine;
using WriteFaultLine = bool (*)(CLog& log, const AudioFaultLine& line, const AudioFaults::Pending& pending);

// The line of each fault and how it is written. mText is the whole text, or the text before the
// first number or name (mMiddle follows it, then mMore after each further value), or the format of a
// printed line. A line written once per drain
// shows the total lost since the last; the others are written once per fault. The writers answer
// false when the log refused the line.
struct AudioFaultLine
{
    std::string_view mCategory;
    int mLevel = CLog::Error;
    const char* mText = "";
    const char* mMiddle = "";
    // Set this for rows that print mAmount: the amount is already the sum over the drain, and a
    // line per fault would repeat it.
    bool mOncePerDrain = false;
    // Null only in a row that was never filled in, which the static_assert after the table relies
    // on.
    WriteFaultLine mWrite = nullptr;
    std::array<const char*, 3> mMore{"", "", ""};
};

// A line raised with its position starts as a located log call's (NORVANE_LOG) does.
template <class... Parts>
bool WriteLine(CLog& log, const AudioFaultLine& line, const AudioFaultSite& site, const Parts&... parts)
{
    // The position is shown only when both file and function are known, in the form "file:line
    // [function] text"; otherwise the text stands alone.
    if (site.mFile != nullptr && site.mFunction != nullptr)
        return log.Log(line.mCategory, line.mLevel, ::Norvane::Detail::SourceFileName(site.mFile), ':', site.mLine,
                       " [", site.mFunction, "] ", parts...);
    return log.Log(line.mCategory, line.mLevel, parts...);
}

bool WriteFaultText(CLog& log, const AudioFaultLine& line, const AudioFaults::Pending& pending)
{
    return WriteLine(log, line, pending.mSite, line.mText);
}

bool WriteFaultLoss(CLog& log, const AudioFaultLine& line, const AudioFaults::Pending& pending)
{
    // Raises that lost 3 and 5 packets come out as one line that reports 8.
    return WriteLine(log, line, pending.mSite, line.mText, pending.mAmount, line.mMiddle);
}

bool WriteFaultNumber(CLog& log, const AudioFaultLine& line, const AudioFaults::Pending& pending)
{
    return WriteLine(log, line, pending.mSite, line.mText, pending.mShown[0], line.mMiddle);
}

bool WriteFaultNumbers(CLog& log, const AudioFaultLine& line, const AudioFaults::Pending& pending)
{
    return WriteLine(log, line, pending.mSite, line.mText, pending.mShown[0], line.mMiddle, pending.mShown[1]);
}

// The name the parameter has in its instrument; empty, as an unknown parameter's descriptor has,
// when the instrument or the parameter is not known.
std::string_view ParamNameOf(const AudioFaults::Pending& pending)
{
    // The instrument is stored only by the two RaiseNaming methods, so a row that prints a
    // parameter name needs its fault raised through one of them.
    const ParameterDescriptors* descriptors = FindParameterDescriptors(pending.mInstrument);
    if (descriptors == nullptr || pending.mParamId == -1)
        return {};
    // The id travels through the record as a signed number and is turned back here before its
    // internal bit is tested.
    const ParamId id = static_cast<ParamId>(pending.mParamId);
    const std::size_t count =
        IsInternalParamId(id) ? descriptors->GetNbInternalParams() : descriptors->GetNbVstParams();
    // Internal and host parameters are counted separately, so the index is checked against the
    // count of its own kind before the descriptor is fetched.
    if (ParamIndexOf(id) >= count)
        return {};
    return descriptors->GetDescriptor(ParamIndexOf(id) | (id & kInternalParamBit)).name;
}

bool WriteFaultParamName(CLog& log, const AudioFaultLine& line, const AudioFaults::Pending& pending)
{
    return WriteLine(log, line, pending.mSite, line.mText, ParamNameOf(pending), line.mMiddle);
}

// The name, then the numbers: a value conversion's "wrong value to map" lines.
bool WriteFaultNameAndNumbers(CLog& log, const AudioFaultLine& line, const AudioFaults::Pending& pending)
{
    const auto& shown = pending.mShown;
    // An empty second entry in mMore marks a row with two numbers. A row that fills it, such as
    // the one with "processor_int", prints the third number after it.
    if (*line.mMore[1] == '\0')
        return WriteLine(log, line, pending.mSite, line.mText, ParamNameOf(pending), line.mMiddle, shown[0],
                         line.mMore[0], shown[1]);
    return WriteLine(log, line, pending.mSite, line.mText, ParamNameOf(pending), line.mMiddle, shown[0],
                     line.mMore[0], shown[1], line.mMore[1], shown[2]);
}

bool WriteFaultEngineParamMissing(CLog& log, const AudioFaultLine& line, const AudioFaults::Pending& pending)
{
    // With the numbers 7 and 120, the name Cutoff and the text abc this reads "processor param id
    // 7 (Cutoff) not found on audio engine (map size is 120) 'abc'". A missing text is written as
    // an empty one between the quotes.
    return WriteLine(log, line, pending.mSite, line.mText, pending.mShown[0], line.mMiddle, ParamNameOf(pending),
                     line.mMore[0], pending.mShown[1], line.mMore[1],
                     pending.mText != nullptr ? pending.mText : "", line.mMore[2]);
}

bool WriteFaultNamedLoss(CLog& log, const AudioFaultLine& line, const AudioFaults::Pending& pending)
{
    // Shows both totals of the drain: two raises with 24 and 40 bytes give "2 (64 bytes)",
    // followed by the name of the parameter stored last.
    return WriteLine(log, line, pending.mSite, line.mText, pending.mCount, line.mMiddle, pending.mAmount,
                     line.mMore[0], ParamNameOf(pending));
}

bool WriteFaultInstrumentName(CLog& log, const AudioFaultLine& line, const AudioFaults::Pending& pending)
{
    // The instrument comes from the first shown number here, not from mInstrument as in
    // ParamNameOf.
    return WriteLine(log, line, pending.mSite, line.mText,
                     GetInstrumentName(static_cast<InstrumentId>(pending.mShown[0])), line.mMiddle);
}

bool PrintFaultNumbers(CLog&, const AudioFaultLine& line, const AudioFaults::Pending& pending)
{
    // The row's text is the format itself, so it must hold exactly two %lld; the casts give printf
    // that type whatever std::int64_t is on the platform. The output goes to standard output, past
    // the log and without the position.
    std::printf(line.mText, static_cast<long long>(pending.mShown[0]), static_cast<long long>(pending.mShown[1]));
    // Nothing can refuse the line here, so LogPending prints it once for each fault counted.
    return true;
}

// LogPending uses the fault's number as the index, so the rows must stand in the order of the
// AudioFault enumerators. Kinds with the same text still need a row each. The writer has to fit
// the way the fault is raised: WriteFaultNumbers, for instance, reads two values that Raise alone
// does not store.
constexpr std::array<AudioFaultLine, static_cast<std::size_t>(AudioFault::kCount)> kAudioFaultLines{{
    {"process", CLog::Error, "Trying to send param id -1 to engine", "", false, WriteFaultText},
    // Written under no category: the logger admits them as any category it was not told of.
    {"", CLog::Error, "Failed to push parameters from engine, queue is full. ", " packets lost.", true,
     WriteFaultLoss},
    {"", CLog::Error, "Failed to push Midi Output from engine, queue is full. ", " packets lost.", true,
     WriteFaultLoss},
    {"parameters", CLog::Error, "No more space available in the parameter output queue", "", false, WriteFaultText},
    {"parameters", CLog::Error, "No more space available in the parameter output queue", "", false, WriteFaultText},
    {"midi", CLog::Error, "Trying to access a midi output buffer for an unknown slot", "", false, WriteFaultText},
    {"", CLog::Error, "Data input (%lld) bigger than rebufferizer init (%lld)\n", "", false, PrintFaultNumbers},
    {"", CLog::Error, "Data output (%lld) bigger than rebufferizer init (%lld)\n", "", false, PrintFaultNumbers},
    {"", CLog::Error, "Data feedback (%lld) not equal to rebufferizer init (%lld)\n", "", false, PrintFaultNumbers},
    {"process", CLog::Warning, "PlugInsMixer : the requested buffer period is too high : ", ", rendered in parts",
     false, WriteFaultNumber},
    {"process", CLog::Error, "invalid processor slot id", "", false, WriteFaultText},
    {"midi", CLog::Error, "The engine requires ",
     " slot midi outputs, but ProcessDataWithBuffers supports a maximum of ", false, WriteFaultNumbers},
    {"message", CLog::Error, "you need to call setup first", "", false, WriteFaultText},
    {"process", CLog::Error,
     "This function be called from the audio thread, OR the audio thread ID is wrong which means another "
     "functions has been called from the wrong thread",
     "", false, WriteFaultText},
    {"midi", CLog::Error, "The engine requires ",
     " slot midi outputs, but ProcessDataWithBuffers supports a maximum of ", false, WriteFaultNumbers},
    {"process", CLog::Info, "nb of channels not supported: ", "", false, WriteFaultNumber},
    {"process", CLog::Info, "nb of aux channels not supported: ", "", false, WriteFaultNumber},
    {"process", CLog::Info, "no output bus ...", "", false, WriteFaultText},
    {"process", CLog::Error, "too many param messages in input, overflow, param ", " ignored", false,
     WriteFaultParamName},
    {"process", CLog::Error, "too many param messages in input, overflow, mappable param ", " ignored", false,
     WriteFaultParamName},
    {"message", CLog::Error, " GUI pushed an internal parameter for the wrong instrument", "", false, WriteFaultText},
    {"process", CLog::Error, "error paramid unknown", "", false, WriteFaultText},
    {"process", CLog::Error, "can't forward parameter ", " as it was not connected to a processor param", false,
     WriteFaultParamName},
    {"process", CLog::Error, "error when reading event", "", false, WriteFaultText},
    {"internal", CLog::Error, "out of range param id ", ". Deduced slot id :", false, WriteFaultNumbers},
    {"parameters", CLog::Error, "Failed to CreateParameterPacket for param : ", "", false, WriteFaultParamName},
    {"process", CLog::Error, "too many midi messages in input, overflow, some message are ignored", "", false,
     WriteFaultText},
    {"process", CLog::Error, "Wrong slot id in TearDownNorvaneProcessData: ", "", false, WriteFaultNumber},
    {"process", CLog::Error, "Wrong InstrumentId in TearDownNorvaneProcessData: ", "", false,
     WriteFaultInstrumentName},
    {"param", CLog::Error, "Too many feedback streams in the engine", "", false, WriteFaultText},
    {"process", CLog::Error, "overflow too many output messages", "", false, WriteFaultText},
    {"parameters", CLog::Error, "Audio Engine parameter not found on processor (ProcessorParamId =", ")", false,
     WriteFaultNumber},
    {"process", CLog::Warning, "PlugInsMixer: Statistics queue is full.", "", false, WriteFaultText},
    {"internal", CLog::Error, " The Pluginhandler is not initialized ", "", false, WriteFaultText},
    {"process", CLog::Error, "error paramid unknown", "", false, WriteFaultText},
    {"parameters", CLog::Error, "couldnot map", "", false, WriteFaultText},
    {"parameters", CLog::Error, "wrong value to map\n[LOG] ## desc_value_mapped = ",
     "\n[LOG] ## processor_values_size = ", false, WriteFaultNumbers},
    {"internal", CLog::Error, "processor param id ", " (", false, WriteFaultEngineParamMissing,
     {") not found on audio engine (map size is ", ") '", "'"}},
    {"parameters", CLog::Error, "wrong value to map\n[LOG] ## desc.mName = ", "\n[LOG] ## desc_value_mapped = ",
     false, WriteFaultNameAndNumbers, {"\n[LOG] ## inProcessorValueNb = ", "", ""}},
    {"parameters", CLog::Error, "wrong value to map\n[LOG] ## inDesc.mName = ",
     "\n[LOG] ## processor_values_size = ", false, WriteFaultNameAndNumbers,
     {"\n[LOG] ## processor_int = ", "\n[LOG] ## inProcessorValueNb = ", ""}},
    {"process", CLog::Error, "Engine output messages lost for want of room: ", " (",
     true, WriteFaultNamedLoss, {" bytes), the last of param ", "", ""}},
}};
// Rows left out at the end are filled with default values, whose writer is null, so looking at the
// last row finds a missing one. It cannot tell whether rows are in the right order.
static_assert(kAudioFaultLines.back().mWrite != nullptr, "a fault kind without its line");

// Initialised at compile time, so a fault can be raised during start-up, and Shared needs no
// first-use check on the audio thread.
constinit AudioFaults gSharedAudioFaults;

} // namespace

AudioFaults& AudioFaults::Shared() noexcept
{
    return gSharedAudioFaults;
}

// The count grows with each call, while the details are overwritten, so a drain shows those stored
// last. The shown numbers, the text and the instrument are left as they were; the other raising
// methods set what they need of these before they call this one.
void AudioFaults::Raise(AudioFault fault, std::int32_t paramId, std::uint32_t amount, AudioFaultSite site) noexcept
{
    Record& record = mRecords[static_cast<std::size_t>(fault)];
    record.mParamId.store(paramId, std::memory_order_relaxed);
    // Stored unlocated too: a kind raised from a located and an unlocated place shows where the
    // last one came from, or nothing.
    record.mFile.store(site.mFile, std::memory_order_relaxed);
    // Only the pointers are kept, so the names must still exist when the fault is drained.
    record.mFunction.store(site.mFunction, std::memory_order_relaxed);
    record.mLine.store(site.mLine, std::memory_order_relaxed);
    // Published by the add: whoever takes the count sees what was stored before it.
    record.mCountAndAmount.fetch_add(kOneAudioFault + amount, std::memory_order_release);
}

void AudioFaults::RaiseShowing(AudioFault fault, std::int64_t first, std::int64_t second, AudioFaultSite site) noexcept
{
    // The values go in before the call to Raise, because its final add is what makes them visible
    // to Take. The third shown number is not touched.
    Record& record = mRecords[static_cast<std::size_t>(fault)];
    record.mShown[0].store(first, std::memory_order_relaxed);
    record.mShown[1].store(second, std::memory_order_relaxed);
    // No parameter and no amount belong to this fault: -1 makes ParamNameOf answer with an empty
    // name, and 0 adds only to the count.
    Raise(fault, -1, 0, site);
}

void AudioFaults::RaiseNaming(AudioFault fault, std::uint32_t instrument, std::uint32_t paramId,
                              AudioFaultSite site) noexcept
{
    // The parameter's name is not looked up here but when the line is written, which keeps the
    // descriptor search off the raising thread.
    mRecords[static_cast<std::size_t>(fault)].mInstrument.store(instrument, std::memory_order_relaxed);
    Raise(fault, static_cast<std::int32_t>(paramId), 0, site);
}

void AudioFaults::RaiseNaming(AudioFault fault, const Naming& naming, AudioFaultSite site) noexcept
{
    Record& record = mRecords[static_cast<std::size_t>(fault)];
    for (std::size_t i = 0; i < naming.mShown.size(); ++i)
        record.mShown[i].store(naming.mShown[i], std::memory_order_relaxed);
    // Stores the pointer, not the characters; KeepText supplies one that stays valid for a text
    // built at run time.
    record.mText.store(naming.mText, std::memory_order_relaxed);
    record.mInstrument.store(naming.mParam.mInstrument, std::memory_order_relaxed);
    Raise(fault, static_cast<std::int32_t>(naming.mParam.mId), naming.mAmount, site);
}

// Gives equal texts the same pointer. It locks and may allocate, so it belongs in preparation and
// not on the audio thread, and each distinct text adds to the set for good.
const char* AudioFaults::KeepText(std::string_view text)
{
    // Nodes of a set stay where they are: a text once kept is never moved or freed.
    static std::mutex mutex;
    // The transparent comparison lets find take the string_view directly, without building a
    // std::string for a text that is already kept.
    static std::set<std::string, std::less<>> kept;
    std::lock_guard lock(mutex);
    auto found = kept.find(text);
    if (found == kept.end())
        found = kept.emplace(text).first;
    return found->c_str();
}

bool AudioFaults::HasPending() const noexcept
{
    // Reads without clearing and without ordering, so it is only a hint whether a drain is
    // worthwhile; Take does the synchronised read. A raise that happens meanwhile may show up only
    // at the next call.
    for (const Record& record : mRecords)
        if (record.mCountAndAmount.load(std::memory_order_relaxed) != 0)
            return true;
    return false;
}

AudioFaults::Pending AudioFaults::Take(AudioFault fault) noexcept
{
    Record& record = mRecords[static_cast<std::size_t>(fault)];
    // Reading and clearing in one step puts each raise's count and amount into exactly one drain.
    // The acquire pairs with the release in Raise, so the details loaded below are at least as new
    // as the raises counted here.
    const std::uint64_t taken = record.mCountAndAmount.exchange(0, std::memory_order_acquire);
    Pending pending;
    pending.mCount = static_cast<std::uint32_t>(taken >> kFaultAmountBits);
    pending.mAmount = taken & kFaultAmountMask;
    // The details of an idle kind may be left over from an earlier drain, so they are not copied.
    if (pending.mCount == 0)
        return pending;
    pending.mParamId = record.mParamId.load(std::memory_order_relaxed);
    pending.mInstrument = record.mInstrument.load(std::memory_order_relaxed);
    pending.mSite = {record.mFile.load(std::memory_order_relaxed), record.mLine.load(std::memory_order_relaxed),
                     record.mFunction.load(std::memory_order_relaxed)};
    for (std::size_t i = 0; i < pending.mShown.size(); ++i)
        pending.mShown[i] = record.mShown[i].load(std::memory_order_relaxed);
    pending.mText = record.mText.load(std::memory_order_relaxed);
    return pending;
}

bool AudioFaults::LogPending()
{
    CLog& log = CSingleton<CLog>::GetInstance();
    bool any = false;
    // The lines come out in the order of the table, not in the order in which the faults happened.
    for (std::size_t kind = 0; kind < kAudioFaultLines.size(); ++kind)
    {
        const Pending pending = Take(static_cast<AudioFault>(kind));
        if (pending.mCount == 0)
            continue;
        // Set before anything is written: the result says that faults were taken, even if the log
        // refused their lines.
        any = true;
        const AudioFaultLine& line = kAudioFaultLines[kind];
        // Three raises of an ordinary kind give the same line three times, with the same details;
        // a kind marked once per drain gives one line with the totals.
        const std::uint32_t lines = line.mOncePerDrain ? 1 : pending.mCount;
        // A line the log refused (logging off, or the category below error) refuses the rest too.
        for (std::uint32_t i = 0; i < lines; ++i)
            if (!line.mWrite(log, line, pending))
                break;
    }
    return any;
}

} // namespace Norvane::WrapperLib
