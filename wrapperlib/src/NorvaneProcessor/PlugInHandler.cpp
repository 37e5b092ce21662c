/*
 * Runs an audio engine from a dynamic library behind its versioned processor interface and
 * converts parameter values between the host's and the engine's scales. The usual order is
 * LoadLibrary, CreateHandler, Initialize, SetUp, Process and Terminate; Initialize fills the
 * parameter maps, mInfo and the rebufferizer that the later calls read. Process hands a host block
 * to the rebufferizer along with ProcessEngineBlock, the callback that renders one engine block.
 * The interface version kept in mInfo decides which entry point is called and which record fields
 * may be touched. Host-side ids are the engine's ids plus a base, which is taken off on the way in
 * and added on the way out.
 */
#include "NorvaneProcessor/PlugInHandler.h"
#include "UserFolder.h"

#include "NorvaneProcessor/AudioFaults.h"
#include "NorvaneProcessor/MultiPlugInHandler.h"
#include "NorvaneProcessor/PrePlugInHandler.h"

#include "CException.h"
#include "CLog.h"
#include "DynamicLibrary.h"
#include "IPerformanceManager.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace Norvane::WrapperLib {

using namespace Processor;

namespace {

constexpr float kDefaultMinSampleRate = 44100.0f;
constexpr float kDefaultMaxSampleRate = 384000.0f;
// Exclusive limit: SetUp and SetFixedBlockSize both refuse 4096 itself, so 4095 is the largest
// size accepted.
constexpr std::int32_t kMaxEngineBlockSize = 4096;

CLog& Logger()
{
    return CSingleton<CLog>::GetInstance();
}

// The engine's work runs with denormals flushed; the caller's environment comes back after it.
// (The platform stand-in for the system's default environment with SSE denormals disabled.)
class FlushDenormalsScope
{
public:
    FlushDenormalsScope()
    {
        std::fegetenv(&mSaved);
        std::fesetenv(FE_DFL_ENV);
#if defined(__SSE__) || defined(__x86_64__)
        // Sets flush-to-zero and denormals-are-zero on top of the default environment. It has to
        // follow fesetenv, which would otherwise reset these bits.
        _mm_setcsr(_mm_getcsr() | 0x8040u);
#endif
    }
    ~FlushDenormalsScope() { std::fesetenv(&mSaved); }
    FlushDenormalsScope(const FlushDenormalsScope&) = delete;
    FlushDenormalsScope& operator=(const FlushDenormalsScope&) = delete;

private:
    std::fenv_t mSaved;
};

void SilenceOutputs(NorvaneProcessData& data)
{
    if (!data.mOutputs || data.mFrameCount <= 0)
        return;
    // A channel may have no buffer, so each pointer is tested on its own.
    for (std::uint32_t c = 0; c < data.mOutputChannelCount; ++c)
        if (data.mOutputs[c])
            std::fill_n(data.mOutputs[c], data.mFrameCount, 0.0f);
}

// The interface versions grow by appending: the version the processor declares promises its layout.
template <class T>
T* As(IProcessor* processor)
{
    // The cast is unchecked. Callers must have compared the interface version first, or the call
    // goes through a vtable slot the engine doesn't have.
    return static_cast<T*>(processor);
}

using ProcessEntry = bool (*)(IProcessor* processor, NorvaneProcessData* data);
// These adapters give the differently named process methods one signature, so Process can pick the
// entry once and use it for all engine blocks of the host block.
bool EntryV2(IProcessor* p, NorvaneProcessData* d) { return As<IProcessor_V2>(p)->ProcessV2(d); }
bool EntryV3(IProcessor* p, NorvaneProcessData* d) { return As<IProcessor_V3>(p)->ProcessV3(d); }
bool EntryV4(IProcessor* p, NorvaneProcessData* d) { return As<IProcessor_V4>(p)->ProcessV4(d); }
bool EntryV6(IProcessor* p, NorvaneProcessData* d) { return As<IProcessor_V6>(p)->ProcessV6(d); }
bool EntryV8(IProcessor* p, NorvaneProcessData* d) { return As<IProcessor_V8>(p)->Process(d); }

struct BlockContext
{
    // Added to the engine's ids to form the ids in the host block: with base 1000, host id 1003 is
    // the engine's 3.
    std::uint32_t mBase = 0;
    IProcessor* mProcessor = nullptr;
    ProcessEntry mEntry = nullptr;
};

struct ValueContext
{
    IProcessor* mProcessor = nullptr;
    std::uint32_t mBase = 0;
};

// Callback through which the rebufferizer reads current values. The id it gets includes the base,
// and a failed read counts as 0 whatever the engine left in the variable.
float ReadEngineParameter(void* context, std::int32_t id)
{
    const auto& values = *static_cast<ValueContext*>(context);
    float value = 0.0f;
    if (!values.mProcessor->GetParameter(id - static_cast<std::int32_t>(values.mBase), &value))
        return 0.0f;
    return value;
}

// Renders one engine block in a fixed order: BeginBlock, parameter changes, AfterParameters, MIDI,
// audio, then the output values. The context must be the BlockContext that PlugInHandler::Process
// sets up.
bool ProcessEngineBlock(void* context, NorvaneProcessData& block, float, float)
{
    const auto& run = *static_cast<BlockContext*>(context);
    const FlushDenormalsScope flushDenormals;
    auto* engine = As<IProcessor_V2>(run.mProcessor);
    engine->BeginBlock();
    for (std::uint32_t i = 0; i < block.mParameterPointCount; ++i)
    {
        const NorvaneParameterPoint& point = block.mParameterPoints[i];
        // Has to be tested before the comparison below: cast to unsigned, -1 becomes 4294967295
        // and would pass as an id above the base.
        if (point.mIndex == -1)
        {
            AudioFaults::Shared().Raise(AudioFault::EngineParamIdMinusOne, point.mIndex);
            continue;
        }
        // Ids below the base don't belong to this engine and are passed over without a report.
        if (static_cast<std::uint32_t>(point.mIndex) < run.mBase)
            continue;
        engine->SetParameter(point.mIndex - static_cast<std::int32_t>(run.mBase), point.mValue);
    }
    engine->AfterParameters();
    for (std::uint32_t i = 0; i < block.mMidiEventCount; ++i)
        engine->ProcessMidiEvent(&block.mMidiEvents[i].mMidiWord);
    const bool result = run.mEntry(run.mProcessor, &block);

    ParameterChange* values = nullptr;
    std::int32_t count = 0;
    const bool gotValues = engine->GetOutputValues(&values, &count);
    // Reset even when the engine reports nothing, so that a count from earlier isn't taken for new
    // values.
    block.mOutputValueCount = 0;
    if (gotValues && block.mOutputValues && values && count > 0)
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            // The values not yet copied are reported as lost: when the engine has 5 more than fit,
            // the count raised is 5.
            if (block.mOutputValueCount >= ProcessDataWithBuffers::kMaxOutputValues)
            {
                PlugInHandler::LogEngineOutputOverflow(static_cast<std::uint32_t>(count - i));
                break;
            }
            // The base is added to a copy, which leaves the engine's own array with the engine's
            // ids.
            ParameterChange value = values[i];
            value.mIndex += static_cast<std::int32_t>(run.mBase);
            block.mOutputValues[block.mOutputValueCount++] = value;
        }
    }
    return result;
}

// Versions 5, 7 and 9 share the process method of the version before them. Any other number gives
// null, on which Process falls back to ProcessV1.
ProcessEntry EntryForVersion(std::int32_t version)
{
    switch (version)
    {
    case 2: return EntryV2;
    case 3: return EntryV3;
    case 4:
    case 5: return EntryV4;
    case 6:
    case 7: return EntryV6;
    case 8:
    case 9: return EntryV8;
    default: return nullptr;
    }
}

} // namespace

// ---- loading ----------------------------------------------------------------------------------

PlugInFactories PlugInHandler::LoadLibrary(DynamicLibrary& library, const std::string& path)
{
    // The entry points are foreign code, so whatever they throw ends here and the caller gets
    // empty factories. Objects from a library held earlier must be gone before the call, because
    // replacing it may unload their code.
    try
    {
        // The object has no public close: a fresh one in its place closes what it held.
        std::destroy_at(&library);
        std::construct_at(&library);

        Logger().Log("process", CLog::Notice, "Loading PlugIn ", path, "...");
        if (!IsReadableRegularFile(path))
        {
            Logger().Log("process", CLog::Error, "Library not found - Path = ", path);
            return {};
        }
        if (!library.LoadLib(path.c_str(), false))
        {
            Logger().Log("process", CLog::Error, "Library not loaded - Path = ", path, " Error : ",
                         library.GetLastError());
            return {};
        }
        Logger().Log("process", CLog::Info, "Loaded.");

        // Both lookups are made, but only the processor entry is required. A missing pre-processor
        // entry leaves mPreProcessor empty, which CreateHandler takes as a plug-in without that
        // stage.
        auto processorEntry = reinterpret_cast<GetProcessorFactoryFunction>(
            library.GetFunction(kGetProcessorFactoryName, false));
        auto preProcessorEntry = reinterpret_cast<GetProcessorFactoryFunction>(
            library.GetFunction(kGetPreProcessorFactoryName, false));
        if (!processorEntry)
        {
            Logger().Log("process", CLog::Error, "Factory Create Error : ", library.GetLastError());
            return {};
        }
        Logger().Log("process", CLog::Info, "Factory Create Ptr found.");

        PlugInFactories factories;
        if (preProcessorEntry)
            factories.mPreProcessor.reset(preProcessorEntry());
        factories.mProcessor.reset(processorEntry());
        // On this return the local factories object also releases a pre-processor factory that was
        // already created.
        if (!factories.mProcessor)
        {
            Logger().Log("process", CLog::Error, "ERROR : Factory could not be created");
            return {};
        }
        const IProcessorFactory& factory = *factories.mProcessor;
        // The fields are fixed arrays of 256 characters that may be filled to the end without a
        // terminator, so the length is bounded.
        const auto text = [](const char (&field)[256]) { return std::string(field, strnlen(field, sizeof(field))); };
        Logger().Log("process", CLog::Info, "Factory loaded");
        Logger().Log("process", CLog::Info, " -- Version : ", text(factory.mVersion));
        Logger().Log("process", CLog::Info, " -- Vendor  : ", text(factory.mVendor));
        Logger().Log("process", CLog::Info, " -- Name    : ", text(factory.mName));
        return factories;
    }
    catch (...)
    {
        Logger().Log("process", CLog::Error, "ERROR : exception caught");
        return {};
    }
}

// Without a pre-processor factory this gives a plain handler. Otherwise the handlers share one
// pre-processor, created by the first call, and only that first handler is made active: of three
// created in a row the second and third just get the pointer. sharedPreProcessor keeps the
// ownership, so it has to outlive the handlers made with it.
std::unique_ptr<PlugInHandler> PlugInHandler::CreateHandler(const std::string& name, std::int32_t instrumentId,
                                                            const PlugInFactories& factories,
                                                            std::unique_ptr<PrePlugInHandler>& sharedPreProcessor,
                                                            PerformanceRecorder* recorder)
{
    if (!factories.mPreProcessor)
    {
        return std::make_unique<PlugInHandler>(name, instrumentId, factories.mProcessor.get(), recorder);
    }

    auto multi = std::make_unique<MultiPlugInHandler>(name, instrumentId, factories.mProcessor.get(), recorder);
    if (sharedPreProcessor)
        multi->SetPreProcessorHandler(sharedPreProcessor.get());
    else
    {
        sharedPreProcessor =
            std::make_unique<PrePlugInHandler>(name, instrumentId, factories.mPreProcessor.get(), recorder);
        multi->SetPreProcessorHandler(sharedPreProcessor.get());
        multi->SetPreProcessorActive(true);
    }
    return multi;
}

// ---- life cycle -------------------------------------------------------------------------------

PlugInHandler::PlugInHandler(std::string name, std::int32_t instrumentId, IProcessorFactory* factory,
                             PerformanceRecorder* recorder)
    : mName(std::move(name))
    , mKeptName(AudioFaults::KeepText(mName))
    , mInstrumentId(instrumentId)
    , mRecorder(recorder)
    , mFactory(factory)
{
    // These rates hold until CopyInfo replaces the whole record during initialization.
    mInfo.mMinSampleRate = kDefaultMinSampleRate;
    mInfo.mMaxSampleRate = kDefaultMaxSampleRate;
    // No factory means no processor. Construction still succeeds, and Initialize then logs the
    // error and returns false.
    if (factory)
        mProcessor.reset(factory->CreateProcessor());
}

PlugInHandler::~PlugInHandler()
{
    if (mInitialized)
    {
        // Named with its class because a destructor doesn't dispatch to overrides: the derived
        // part is already gone at this point.
        PlugInHandler::Terminate();
        Logger().Log("process", CLog::Info, "Dtor (call terminate) for plugins ", mName, "...");
    }
    // Members go first; the processor is released last, before the factory's library may close.
    mFeedbackPointers.clear();
    mFeedbackBuffers.clear();
}

bool PlugInHandler::Initialize(bool legacyRecord)
{
    // Init uses mProcessor without a test of its own, so the check belongs here. The base of 0
    // passed to it makes handler ids equal to engine ids.
    if (!mProcessor)
    {
        Logger().Log("process", CLog::Error, "Processor has not been initialized");
        return false;
    }
    return Init(0, legacyRecord);
}

// Initializes the engine, reads its parameter list and sizes the buffers. mInitialized is set in
// the last step only, so a first call that fails midway leaves the handler refusing to process.
bool PlugInHandler::Init(std::uint32_t base, bool legacyRecord)
{
    if (!mProcessor->Initialize(this))
    {
        Logger().Log("process", CLog::Error, "Processor init failed");
        return false;
    }
    const Info* engineInfo = mProcessor->GetInfo();
    const std::int32_t count = engineInfo ? engineInfo->mParameterNumber : 0;
    mParamInfos.clear();
    mParamIdsByName.clear();
    // A negative count would turn into a huge size, so it is raised to 0 first. The loop below
    // doesn't run for it either.
    mParamInfos.reserve(static_cast<std::size_t>(std::max(count, 0)));
    mParamIdsByName.reserve(static_cast<std::size_t>(std::max(count, 0)));
    mAllContinuous = true;

    bool duplicateName = false;
    for (std::int32_t index = 0; index < count; ++index)
    {
        ParameterNameRecord record;
        std::int32_t id = -1;
        if (!mProcessor->GetParameterNameAndId(index, &id, &record))
        {
            Logger().Log("process", CLog::Error, "ERROR : Processor Parameters info can not be accessed for idx ",
                         index);
            return false;
        }
        // One parameter with a value count is enough to end the shortcut by which ScaleParamValue
        // skips its lookup.
        if (record.mValueCount != 0)
            mAllContinuous = false;
        // Both maps are filled with the shifted id: engine id 3 with base 1000 is stored as 1003.
        const std::uint32_t engineId = static_cast<std::uint32_t>(id) + base;
        const std::string name(record.mName, strnlen(record.mName, sizeof(record.mName)));
        // With a repeated name the later entry wins, and the same holds for a repeated id below.
        // The name is cut at the array's size because it may lack a terminator.
        const auto [named, newName] = mParamIdsByName.insert_or_assign(name, engineId);
        if (!newName)
        {
            Logger().Log("process", CLog::Error, "Duplicate param name: ", name, ", idx: ", index,
                         ", paramId:", engineId);
            duplicateName = true;
        }
        const auto [known, newId] = mParamInfos.insert_or_assign(engineId, record);
        if (!newId)
            Logger().Log("process", CLog::Error, "Duplicate param id: ", engineId, " for param: ", name, ", idx: ",
                         index);
    }
    // Thrown only after the loop, so that the log shows every duplicate and not just the first. A
    // duplicate id alone is logged and tolerated.
    if (duplicateName)
        throw CException("[PluginHandler] Duplicate param name found in processor during initialisation", "Init",
                         __LINE__);
    if (count == 0)
        NORVANE_LOG("process", CLog::Error, "Condition failed  => inProcessor.GetInfo().mParameterNumber != 0\n",
                    "in file : ", Detail::SourceFileName(__FILE__), ':', __LINE__,
                    "\nERROR : inProcessor.GetInfo().mParameterNumber empty !");

    // Has to come before the buffers and the rebufferizer, which take mLayoutC and the interface
    // version from mInfo.
    CopyInfo(legacyRecord);

    const auto feedbackCount = static_cast<std::size_t>(mInfo.mLayoutC);
    mFeedbackBuffers.resize(feedbackCount);
    mFeedbackPointers.resize(feedbackCount);
    for (std::size_t c = 0; c < feedbackCount; ++c)
    {
        mFeedbackBuffers[c].resize(Rebufferizer::kMaxFrames, 0.0f);
        // The pointer is taken after the buffer has its final size; a later resize could move the
        // data and leave the pointer dangling.
        mFeedbackPointers[c] = mFeedbackBuffers[c].data();
    }

    // Lower versions are processed directly through ProcessV1 and need no rebuffering.
    if (mInfo.mInterfaceVersion >= 2 && !mRebufferizer.Init(mInfo, base))
    {
        Logger().Log("process", CLog::Error, "Rebufferizer init failed");
        return false;
    }
    mInitialized = true;
    return true;
}

void PlugInHandler::CopyInfo(bool legacyRecord)
{
    const Info& info = *mProcessor->GetInfo();
    const std::int32_t version = info.mInterfaceVersion;
    Info_V6 copy;
    copy.mMinSampleRate = kDefaultMinSampleRate;
    copy.mMaxSampleRate = kDefaultMaxSampleRate;
    // For a legacy record or a version outside the supported range only these three fields are
    // read, since the layout of the rest isn't known. The other fields keep the defaults of
    // Info_V6, including mInterfaceVersion, which the later version checks go by.
    if (legacyRecord || version < 2 || version > kProcessorInterfaceVersion)
    {
        copy.mParameterNumber = info.mParameterNumber;
        copy.mLayoutA = info.mLayoutA;
        copy.mLayoutB = info.mLayoutB;
        mInfo = copy;
        return;
    }
    // Versions 6 and later hand out their whole record; older ones are read through the base record.
    const Info_V6* v6 = version >= 6 ? As<IProcessor_V6>(mProcessor.get())->GetInfoV6() : nullptr;
    const Info& base = v6 ? static_cast<const Info&>(*v6) : info;
    copy.mParameterNumber = base.mParameterNumber;
    copy.mLayoutA = base.mLayoutA;
    copy.mLayoutB = base.mLayoutB;
    copy.mLayoutC = base.mLayoutC;
    copy.mBlockSize = base.mBlockSize;
    copy.mInterfaceVersion = base.mInterfaceVersion;
    // Each field is read only from the version that introduced it. A version 4 or 5 engine has no
    // v6 record, so the base record is cast to the type its version promises.
    if (version >= 4)
        copy.mLayoutD = v6 ? v6->mLayoutD : static_cast<const Info_V4&>(info).mLayoutD;
    if (version >= 5)
        copy.mLayoutFlag = v6 ? v6->mLayoutFlag : static_cast<const Info_V5&>(info).mLayoutFlag;
    if (version >= 6 && v6)
        copy.mLayoutE = v6->mLayoutE;
    // Engines below version 9 don't state a rate range and keep the default of 44100 to 384000.
    if (version >= 9 && v6)
    {
        copy.mMinSampleRate = v6->mMinSampleRate;
        copy.mMaxSampleRate = v6->mMaxSampleRate;
    }
    mInfo = copy;
}

bool PlugInHandler::Terminate()
{
    if (!mInitialized)
    {
        Logger().Log("process", CLog::Error, "ERROR : Handler is not initialized, always call initialize first");
        return false;
    }
    // When the engine refuses, the handler stays initialized with its maps intact, so Terminate
    // can be called again.
    if (mProcessor && !mProcessor->Terminate())
        return false;
    mParamInfos.clear();
    mParamIdsByName.clear();
    mInitialized = false;
    return true;
}

// Counterpart of CopyInfo: puts mInfo into the engine's own record after SetUp has changed the
// block size. Engines below version 4 are left alone.
void PlugInHandler::WriteInfoBack()
{
    const std::int32_t version = mInfo.mInterfaceVersion;
    // The version 5 and version 6 records extend this one, so the same lambda fills the common
    // part of all three.
    const auto writeV4 = [this](Info_V4& record) {
        record.mParameterNumber = mInfo.mParameterNumber;
        record.mLayoutA = mInfo.mLayoutA;
        record.mLayoutB = mInfo.mLayoutB;
        record.mLayoutC = mInfo.mLayoutC;
        record.mBlockSize = mInfo.mBlockSize;
        record.mInterfaceVersion = mInfo.mInterfaceVersion;
        record.mLayoutD = mInfo.mLayoutD;
    };
    if (version == 4)
        writeV4(As<IProcessor_V4>(mProcessor.get())->mInfoV4);
    else if (version == 5)
    {
        Info_V5& record = As<IProcessor_V5>(mProcessor.get())->mInfoV5;
        writeV4(record);
        record.mLayoutFlag = mInfo.mLayoutFlag;
    }
    else if (version >= 6)
    {
        Info_V6* record = As<IProcessor_V6>(mProcessor.get())->GetInfoV6();
        if (!record)
            return;
        writeV4(*record);
        record->mLayoutFlag = mInfo.mLayoutFlag;
        record->mLayoutE = mInfo.mLayoutE;
        if (version >= 9)
        {
            record->mMinSampleRate = mInfo.mMinSampleRate;
            record->mMaxSampleRate = mInfo.mMaxSampleRate;
        }
    }
}

// Takes the block size from the engine, passes it to the rebufferizer and then sets the rate. The
// rate goes to the engine by address, so the caller may find it changed afterwards, and the result
// is the engine's own answer.
bool PlugInHandler::SetUp(float& sampleRate)
{
    if (!mInitialized)
    {
        Logger().Log("init", CLog::Error, "PlugInHandler : audio engine not yet initialized");
        return false;
    }
    if (mInfo.mInterfaceVersion >= 2)
    {
        // Asked without the rate: the engine renders 44-sample blocks at every rate, and its
        // interface takes none.
        const std::int32_t blockSize = As<IProcessor_V2>(mProcessor.get())->GetBlockSize();
        if (mInfo.mInterfaceVersion >= 4)
        {
            mInfo.mBlockSize = blockSize;
            WriteInfoBack();
        }
        // Returning here leaves the rebufferizer with its former block size and the engine without
        // the new rate.
        if (blockSize >= kMaxEngineBlockSize)
        {
            Logger().Log("process", CLog::Error, "New buffer size (", blockSize, ") is bigger than max allowed (",
                         kMaxEngineBlockSize, ")");
            return false;
        }
        mRebufferizer.SetBlockSize(blockSize);
        Logger().Log("process", CLog::Notice, "Changed rebufferized buffer size to ", mRebufferizer.GetBlockSize(),
                     " samples");
    }
    Logger().Log("process", CLog::Notice, "SetUpProcessing to audio engine, samplerate=", sampleRate);
    return mProcessor->SetSampleRate(&sampleRate);
}

// An empty size turns the fixed mode off, and 512 turns it on for blocks of 512. A size of 4096 or
// more is refused with false, and it switches the fixed mode off as well while keeping the old
// number.
bool PlugInHandler::SetFixedBlockSize(std::optional<std::uint32_t> size)
{
    if (size && *size >= static_cast<std::uint32_t>(kMaxEngineBlockSize))
    {
        mRebufferizer.SetFixedBlockSize(false, mRebufferizer.GetFixedBlockSize());
        return false;
    }
    mRebufferizer.SetFixedBlockSize(size.has_value(), size.value_or(0));
    return true;
}

void PlugInHandler::ResetBuffers()
{
    mRebufferizer.ResetBuffers();
}

// ---- the host block ---------------------------------------------------------------------------

bool PlugInHandler::Process(NorvaneProcessData& data)
{
    if (!mInitialized || !mProcessor)
    {
        // The outputs are cleared because the host may play whatever the buffers hold, even when
        // the call returns false.
        SilenceOutputs(data);
        return false;
    }
    const std::int32_t version = mInfo.mInterfaceVersion;
    const ProcessEntry entry = EntryForVersion(version);
    // This path passes the host block on whole: no rebuffering, no base and no collecting of
    // messages or MIDI afterwards.
    if (!entry)
        return mProcessor->ProcessV1(&data);

    // In fixed mode the size must match exactly: with 512 set, a block of 256 frames is silenced
    // and refused.
    if (mRebufferizer.IsFixedBlockSizeOn() &&
        static_cast<std::uint32_t>(data.mFrameCount) != mRebufferizer.GetFixedBlockSize())
    {
        Logger().Log("process", CLog::Error, "Standalone error: called setUpProcessing with a buffer size of ",
                     mRebufferizer.GetFixedBlockSize(), ", but called process with a buffer size of ",
                     data.mFrameCount, ".");
        SilenceOutputs(data);
        return false;
    }

    const std::uint32_t base = mRebufferizer.GetBase();
    auto* engine = As<IProcessor_V2>(mProcessor.get());
    // Data parameters go to the engine once per host block, ahead of all audio, while ordinary
    // parameter points travel through the rebufferizer to ProcessEngineBlock.
    if (data.mDataParameterChanges)
        for (std::uint32_t i = 0; i < data.mDataParameterChangeCount; ++i)
        {
            const DataParameterChange& change = data.mDataParameterChanges[i];
            if (static_cast<std::uint32_t>(change.mIndex) < base)
                continue;
            // The engine takes the size by address, so it gets a local copy and can't alter the
            // host's record.
            auto size = static_cast<std::int32_t>(change.mSize);
            engine->SetDataParameter(change.mIndex - static_cast<std::int32_t>(base), change.mData, &size);
        }

    // Both contexts live on this stack frame and are valid only during the rebufferizer call.
    ValueContext values{mProcessor.get(), base};
    BlockContext blocks{base, mProcessor.get(), entry};
    const bool result = mRebufferizer.Process(data, &values, ReadEngineParameter, &blocks, ProcessEngineBlock);

    DataParameterChange* messages = nullptr;
    std::int32_t messageCount = 0;
    // The host gets the engine's own array, not a copy, and the ids in it are shifted in place.
    // With base 0 there is nothing to shift.
    if (engine->GetDataParameterChanges(&messages, &messageCount))
    {
        data.mOutputMessages = messages;
        data.mOutputMessageCount = static_cast<std::uint32_t>(std::max(messageCount, 0));
        if (base != 0 && messages)
            for (std::uint32_t i = 0; i < data.mOutputMessageCount; ++i)
                messages[i].mIndex += static_cast<std::int32_t>(base);
    }

    // MIDI output is collected only when mLayoutFlag is 0; otherwise the MIDI fields of data stay
    // as they are.
    if (mInfo.mLayoutFlag != 0)
        return result;

    void* midi = nullptr;
    std::int32_t midiCount = 0;
    const bool gotMidi = engine->GetNotifications(&midi, &midiCount);
    data.mMidiOutputCount = 0;
    if (gotMidi && data.mMidiOutputEvents && midi && midiCount > 0)
    {
        const auto* events = static_cast<const NorvaneMidiEvent*>(midi);
        for (std::int32_t i = 0; i < midiCount; ++i)
        {
            // Same rule as for the output values: once the host's array is full, the remaining
            // events are counted as lost and dropped.
            if (data.mMidiOutputCount >= ProcessDataWithBuffers::kMaxMidiEvents)
            {
                LogEngineMidiOutputOverflow(static_cast<std::uint32_t>(midiCount - i));
                break;
            }
            data.mMidiOutputEvents[data.mMidiOutputCount++] = events[i];
        }
    }
    return result;
}

// This class drives a single processor, so this and the other pre-processor methods below answer
// that there is none, or do nothing.
bool PlugInHandler::ProcessPreProcessor(NorvaneProcessData&)
{
    return false;
}

// Needs no handler instance, which lets the free function ProcessEngineBlock call it.
void PlugInHandler::LogEngineOutputOverflow(std::uint32_t lost)
{
    AudioFaults::Shared().Raise(AudioFault::EngineOutputValuesLost, -1, lost);
}

void PlugInHandler::LogEngineMidiOutputOverflow(std::uint32_t lost)
{
    AudioFaults::Shared().Raise(AudioFault::EngineMidiOutputLost, -1, lost);
}

// ---- parameters -------------------------------------------------------------------------------

const ParamInfoMap& PlugInHandler::GetParamInfoMap(ProcessorTarget) const
{
    // The target is ignored, because with one processor there is only one map.
    return mParamInfos;
}

// Returns the id with the base already added, or nothing for an unknown name.
std::optional<std::uint32_t> PlugInHandler::FindParamId(const std::string& name) const
{
    const auto found = mParamIdsByName.find(name);
    if (found == mParamIdsByName.end())
        return std::nullopt;
    return found->second;
}

bool PlugInHandler::SetParameter(const ParameterDescriptor& descriptor, float value)
{
    if (!mInitialized || !mProcessor)
        return false;
    return mProcessor->SetParameter(descriptor.mEngineIndex, value);
}

bool PlugInHandler::GetParameter(std::uint32_t id, float& value)
{
    if (!mInitialized || !mProcessor)
        return false;
    return mProcessor->GetParameter(static_cast<std::int32_t>(id), &value);
}

// The size is passed on by address, so the caller sees whatever the engine writes to it. An
// uninitialized handler returns false and leaves it untouched.
bool PlugInHandler::SetDataParameter(std::uint32_t id, const void* bytes, std::int32_t& size)
{
    if (!mInitialized || !mProcessor)
        return false;
    return mProcessor->SetDataParameter(static_cast<std::int32_t>(id), bytes, &size);
}

bool PlugInHandler::GetDataParameter(std::uint32_t id, void* buffer, std::int32_t& size)
{
    if (!mInitialized || !mProcessor)
        return false;
    return mProcessor->GetDataParameter(static_cast<std::int32_t>(id), buffer, &size);
}

bool PlugInHandler::IsPreProcessorParam(std::uint32_t) const
{
    return false;
}

bool PlugInHandler::SendParameterPacket(const NorvaneParameterPoint& point)
{
    if (!mInitialized || !mProcessor)
        return false;
    // The engine's answer is dropped. The result tells whether the id was registered with
    // AddWatchedParam, so false doesn't mean that the value was refused.
    mProcessor->SetParameter(point.mIndex, point.mValue);
    return mWatched.contains(static_cast<std::uint32_t>(point.mIndex));
}

std::optional<std::uint32_t> PlugInHandler::FindPreProcessorParamId(const std::string&) const
{
    return std::nullopt;
}

void PlugInHandler::SetSharedParamBinding(std::uint32_t preProcessorId, std::uint32_t processorId)
{
    // Binding the same pre-processor id again replaces the earlier target.
    mSharedBindings.insert_or_assign(preProcessorId, processorId);
}

bool PlugInHandler::IsPreProcessorActive() const
{
    return false;
}

std::uint32_t PlugInHandler::GetPreProcessorValueCount(std::uint32_t) const
{
    return 0;
}

void PlugInHandler::SetPreProcessorHandler(PrePlugInHandler*)
{
}

void PlugInHandler::SetPreProcessorActive(bool)
{
}

void PlugInHandler::AddImmediatePreProcessorParam(std::uint32_t)
{
}

void PlugInHandler::AddWatchedParam(std::uint32_t id)
{
    mWatched.insert(id);
}

const std::unordered_map<std::uint32_t, std::uint32_t>& PlugInHandler::GetSharedParamBindings() const
{
    return mSharedBindings;
}

// ---- value conversion -------------------------------------------------------------------------

bool PlugInHandler::CreateParameterPacket(const ParameterDescriptor& descriptor, AudioFaultParam param,
                                          NorvaneParameterPoint& point, float normalised)
{
    // Index and offset are filled before the checks, so after a false return the point has its
    // index but mValue hasn't been written.
    point.mIndex = descriptor.mEngineIndex;
    point.mSampleOffset = 0;
    if (!mInitialized)
    {
        AudioFaults::Shared().Raise(AudioFault::EngineNotInitialised, -1, 0, NORVANE_AUDIO_FAULT_SITE);
        return false;
    }
    const ParamInfoMap& infos = GetParamInfoMap(descriptor.mProcessorTarget);
    const auto found = infos.find(static_cast<std::uint32_t>(point.mIndex));
    if (found == infos.end())
    {
        AudioFaults::Shared().RaiseNaming(
            AudioFault::EngineParamMissing,
            {param, {point.mIndex, static_cast<std::int64_t>(infos.size()), 0}, mKeptName}, NORVANE_AUDIO_FAULT_SITE);
        return false;
    }
    // A parameter the engine lists without a name is refused just like a missing one.
    if (found->second.mName[0] == '\0')
    {
        AudioFaults::Shared().Raise(AudioFault::UnnamedEngineParam, -1, 0, NORVANE_AUDIO_FAULT_SITE);
        return false;
    }
    float value = normalised;
    // A value that can't be mapped raises a fault but doesn't stop the packet: the normalised
    // value, which the scaling stores first, is sent instead.
    if (!ScaleParamValueToIProcessor(descriptor, found->second.mValueCount, value, normalised, param))
        AudioFaults::Shared().Raise(AudioFault::EngineValueUnmapped, -1, 0, NORVANE_AUDIO_FAULT_SITE);
    point.mValue = value;
    return true;
}

namespace {
std::uint32_t ItemCount(const ParameterDescriptor& descriptor)
{
    return descriptor.mItemList ? static_cast<std::uint32_t>(descriptor.mItemList->mTexts.size()) : 0;
}
// True when the list gives its own engine value for each item. With automatic values the item's
// position is the engine value.
bool HasOwnEngineValues(const ParameterDescriptor& descriptor)
{
    return descriptor.mItemList && !descriptor.mItemList->mAutomaticValues;
}
} // namespace

bool PlugInHandler::ScaleParamValueToIProcessor(const ParameterDescriptor& descriptor, std::uint32_t engineValueCount,
                                                float& engineValue, float normalised, AudioFaultParam param)
{
    // Stored first, so each false return below still leaves a defined value. normalised is passed
    // by value, which allows ScaleParamValue to use one variable for input and output.
    engineValue = normalised;
    if (!descriptor.mDiscrete)
        return true;
    const std::int64_t n = ItemCount(descriptor);
    std::int64_t item = 0;
    if (n > 0)
    {
        // Splits 0 to 1 into n equal parts: with 4 items, 0.5 gives item 2, and 1.0 gives 4, which
        // is brought back to 3. The float is limited before the cast because converting one out of
        // range is undefined, and NaN becomes item 0.
        const float scaled = static_cast<float>(n) * normalised;
        item = std::isnan(scaled) ? 0 : static_cast<std::int64_t>(std::clamp(scaled, -1.0f, static_cast<float>(n)));
        item = std::clamp<std::int64_t>(item, 0, n - 1);
    }
    if (HasOwnEngineValues(descriptor))
    {
        const auto& mapped = descriptor.mItemList->mValues;
        if (item >= static_cast<std::int64_t>(mapped.size()))
        {
            AudioFaults::Shared().RaiseShowing(AudioFault::ItemValueMissing, item,
                                               static_cast<std::int64_t>(mapped.size()));
            return false;
        }
        // From here item is an engine value: with the list values 0, 5 and 9, item 1 turns into 5.
        item = mapped[static_cast<std::size_t>(item)];
    }
    // The engine's own count has priority; when it is 0, the number of items stands in. If both
    // are 0, the test below fails for item 0 and the function returns false.
    const std::int64_t count = engineValueCount != 0 ? engineValueCount : n;
    if (item >= count)
    {
        AudioFaults::Shared().RaiseNaming(AudioFault::ItemBeyondEngineValues, {param, {item, count, 0}},
                                          NORVANE_AUDIO_FAULT_SITE);
        return false;
    }
    // Spreads the values over 0 to 1 with both ends included: value 5 of 11 gives 5 / 10 = 0.5. A
    // single value would divide by 0, so it is set to 0.
    engineValue = count == 1 ? 0.0f : static_cast<float>(item) / static_cast<float>(count - 1);
    return true;
}

float PlugInHandler::ScaleIProcessorValueToParam(const ParameterDescriptor& descriptor, std::uint32_t engineValueCount,
                                                 float engineValue, AudioFaultParam param)
{
    if (!descriptor.mDiscrete)
        return engineValue;
    const std::int64_t n = ItemCount(descriptor);
    const std::int64_t count = engineValueCount != 0 ? engineValueCount : n;
    std::int64_t engineIndex = 0;
    if (count > 0)
    {
        // Undoes the scaling above: for 11 values 0.5 gives 5.5 and so index 5, while 1.0 gives 11
        // and is limited to 10.
        const float scaled = static_cast<float>(count) * engineValue;
        engineIndex =
            std::isnan(scaled) ? 0 : static_cast<std::int64_t>(std::clamp(scaled, -1.0f, static_cast<float>(count)));
        engineIndex = std::clamp<std::int64_t>(engineIndex, 0, count - 1);
    }
    const bool ownValues = HasOwnEngineValues(descriptor);
    for (std::int64_t item = 0; item < n; ++item)
    {
        // A list with fewer values than texts gives -1 for the rest, which can't match because
        // engineIndex is never negative.
        const std::int64_t stands = ownValues ? (static_cast<std::size_t>(item) < descriptor.mItemList->mValues.size()
                                                     ? descriptor.mItemList->mValues[static_cast<std::size_t>(item)]
                                                     : -1)
                                              : item;
        // The first match wins, so of two items with the same engine value the lower one is
        // returned. With the list values 0, 5 and 9, index 5 is item 1 of 3 and gives 0.5.
        if (stands == engineIndex)
            return n == 1 ? 0.0f : static_cast<float>(item) / static_cast<float>(n - 1);
    }
    // No item stands for this engine value, or the list is empty: the fault records the numbers
    // involved and the parameter reads as 0.
    const std::size_t itemValues = descriptor.mItemList ? descriptor.mItemList->mValues.size() : 0;
    AudioFaults::Shared().RaiseNaming(
        AudioFault::EngineValueOfNoItem,
        {param, {static_cast<std::int64_t>(itemValues), engineIndex, static_cast<std::int64_t>(engineValueCount)}},
        NORVANE_AUDIO_FAULT_SITE);
    return 0.0f;
}

// Converts the value in place. A continuous parameter needs no change and succeeds at once.
bool PlugInHandler::ScaleParamValue(const ParameterDescriptor& descriptor, AudioFaultParam param, float& value) const
{
    if (!descriptor.mDiscrete)
        return true;
    std::uint32_t count = 0;
    // When every engine parameter is continuous, the map lookup is skipped and count stays 0,
    // which makes the scaling use the item count. An id that isn't found has the same effect.
    if (descriptor.mProcessorTarget == ProcessorTarget::PreProcessor)
        count = GetPreProcessorValueCount(static_cast<std::uint32_t>(descriptor.mEngineIndex));
    else if (!mAllContinuous)
    {
        const auto found = mParamInfos.find(static_cast<std::uint32_t>(descriptor.mEngineIndex));
        count = found == mParamInfos.end() ? 0 : found->second.mValueCount;
    }
    return ScaleParamValueToIProcessor(descriptor, count, value, value, param);
}

bool PlugInHandler::UpdateAsyncLoadState()
{
    // The loading query exists from version 7 on; older engines count as not loading.
    if (mInfo.mInterfaceVersion < 7 || !mProcessor)
        return false;
    const bool loading = As<IProcessor_V7>(mProcessor.get())->IsAsyncLoading();
    // Only a change of state is acted on, so each load is timed and logged once. The duration runs
    // from the call that first saw it loading to the call that first saw it finished, so it is
    // only as fine as the polling.
    if (loading != mAsyncLoading)
    {
        const auto now = std::chrono::steady_clock::now();
        if (loading)
            mAsyncLoadStart = now;
        else
        {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - mAsyncLoadStart).count();
            Logger().Log("timing", CLog::Notice, mName, ": async load duration: ", ms, " ms.");
            if (mRecorder)
                mRecorder->AddValue((mName + ": async load duration").c_str(), "ms", static_cast<float>(ms));
        }
    }
    mAsyncLoading = loading;
    return loading;
}

// ---- engine reports ---------------------------------------------------------------------------

std::int32_t PlugInHandler::GetLatency() const
{
    // Engines below version 4 can't be asked, so their block size is taken as the latency.
    if (mProcessor && mInfo.mInterfaceVersion >= 4)
        return As<IProcessor_V4>(mProcessor.get())->GetLatency();
    return mInfo.mBlockSize;
}

std::int32_t PlugInHandler::ReadPlayedFrequencies(float* frequencies, std::int32_t capacity) const
{
    if (mFactory == nullptr || !mProcessor || !mInitialized)
        return -1;
    const std::int32_t count = mFactory->GetPlayedFrequencies(mProcessor.get(), frequencies, capacity);
    // A negative answer becomes -1, the same as for a missing engine. Otherwise the result never
    // exceeds the room given: 12 frequencies with a capacity of 8 return 8, and a negative
    // capacity returns 0.
    return count < 0 ? -1 : std::min(count, std::max(capacity, 0));
}

void PlugInHandler::Log(const char* text, std::int32_t kind)
{
    // Kind 1 is logged as a warning and 2 as an error; other numbers become notices. A null text
    // is logged as an empty one.
    const int level = kind == 1 ? CLog::Warning : (kind == 2 ? CLog::Error : CLog::Notice);
    Logger().Log("external", level, text ? text : "");
}

void PlugInHandler::DumpData(const void* bytes, std::int64_t size)
{
    const std::time_t now = std::time(nullptr);
    std::string stamp = std::ctime(&now);
    // The text from ctime has spaces and ends in a newline, neither of which is wanted in a file
    // name. It is exact to the second, so a dump within the same second goes to the same file and
    // replaces the earlier one.
    std::erase_if(stamp, [](char c) { return c == ' ' || c == '\n'; });
    const std::string file = stamp + ".dumplog";
    Logger().Log("external", CLog::Notice, "Dump data in file ", file);
    std::ofstream out(file, std::ios::trunc);
    if (!out.is_open())
    {
        Logger().Log("external", CLog::Error, "File failed to open", file);
        return;
    }
    if (bytes && size > 0)
    {
        const auto* text = static_cast<const char*>(bytes);
        // The data is written as text up to the first zero byte, with size as the upper limit: a
        // buffer of 100 with a zero at offset 10 writes 10 bytes. Null or empty data leaves an
        // empty file.
        out.write(text, static_cast<std::streamsize>(strnlen(text, static_cast<std::size_t>(size))));
    }
}

} // namespace Norvane::WrapperLib
