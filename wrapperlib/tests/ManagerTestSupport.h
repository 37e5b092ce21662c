/*
 * Builds the surroundings a processor manager needs in a test and takes them down again.
 * Constructing a ManagerWorld empties the two registries, so processors and parameters are added
 * only after it, and its destructor empties them once more for the next test. A processor
 * description carries a library path, and a ProbeHandle opened on that path reaches the probe of
 * that library. TestController supplies the answers, which a test changes by writing its public
 * members.
 */
#pragma once

// A world for the processor manager tests: fresh process-wide registries, processor descriptions
// that point at the small test engines, an instrument whose parameters name the engines'
// parameters, and a controller that answers from a table.

#include "NorvaneProcessor/IParametersModifier.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"
#include "TestEngineProbe.h"

#include "CSingleton.h"
#include "DynamicLibrary.h"
#include "LogTestSupport.h"

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ManagerTest {

using namespace Norvane;
using namespace Norvane::WrapperLib;

inline constexpr InstrumentId kInstrument = 2;

// The answers sit in plain public members without a lock. Only mSecondList is atomic, so it alone
// may be switched while another thread is asking.
class TestController : public IParametersModifier
{
public:
    std::optional<ParamValue> GetParamValue(const SlotData&, ParamId id) const override
    {
        const auto found = mValues.find(id);
        // An id without an entry answers 0.25, or nothing once mMissingIsDefault is false, so a
        // test can choose between a default and a missing value.
        if (found == mValues.end())
            return mMissingIsDefault ? std::optional<ParamValue>(ParamValue(0.25f)) : std::nullopt;
        return found->second;
    }
    bool IsParamChangePending(const SlotData&, ParamId id) const override { return mPending.contains(id); }
    std::optional<ParamId> GetReservedStateParamId(std::uint32_t, std::string_view name) const override
    {
        if (name == "PresetLoading" && mPresetLoadingId)
            return mPresetLoadingId;
        return std::nullopt;
    }
    std::vector<std::pair<ParamId, float>> GetPolyLimitValues(std::uint32_t) const override { return mPolyLimits; }
    bool WantsSecondEngineValueList(std::uint32_t) const override { return mSecondList.load(); }

    std::map<ParamId, ParamValue> mValues;
    std::set<ParamId> mPending;
    std::optional<ParamId> mPresetLoadingId;
    std::vector<std::pair<ParamId, float>> mPolyLimits;
    std::atomic<bool> mSecondList{false};
    bool mMissingIsDefault = true;
};

// One parameter of the test instrument.
struct ParamSpec
{
    std::string mName;
    std::string mEngineName;
    bool mInternal = false;
    ProcessorTarget mTarget = ProcessorTarget::Processor;
    std::uint64_t mFlags = ParamFlags::Default;
    bool mEngineListener = false;
};

class ManagerWorld
{
public:
    ManagerWorld() { Reset(); }
    ~ManagerWorld() { Reset(); }
    ManagerWorld(const ManagerWorld&) = delete;
    ManagerWorld& operator=(const ManagerWorld&) = delete;

    static void Reset()
    {
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
    }
    static void AddProcessor(const std::string& path, const std::string& name, bool main)
    {
        CSingleton<ProcessorDescriptors>::GetInstance().AddDescriptor(path, name, main);
    }
    // Parameters in order: each kind gets the next index of its list.
    static ParameterDescriptors& AddInstrument(const std::vector<ParamSpec>& specs, std::int32_t processor = 0)
    {
        RegisterInstrument(kInstrument);
        ParameterDescriptors& descriptors = GetParameterDescriptors(kInstrument);
        ParamId host = 0;
        ParamId internal = 0;
        for (const ParamSpec& spec : specs)
        {
            ParameterDescriptor descriptor;
            descriptor.name = spec.mName;
            descriptor.processor_paramname = spec.mEngineName;
            // One processor index serves all specs of a call; the target, in contrast, is chosen
            // per spec.
            descriptor.mProcessorIndex = processor;
            descriptor.mProcessorTarget = spec.mTarget;
            descriptor.mFlags = spec.mFlags;
            descriptor.enginelistener = spec.mEngineListener;
            // Host and internal parameters count separately from 0, and the bit keeps their ids
            // apart: a host, an internal and a second host spec get 0, 0 | kInternalParamBit and
            // 1.
            descriptors.AddDescriptor(descriptor, spec.mInternal ? (internal++ | kInternalParamBit) : host++);
        }
        return descriptors;
    }
};

// The probe of an engine library, reached through a second handle on the same library.
class ProbeHandle
{
public:
    explicit ProbeHandle(const char* path)
    {
        mLibrary.LoadLib(path, false);
        // A library without this function leaves the pointer null and the reset is skipped. Both
        // operators dereference it unchecked, so they need a library that exports it.
        auto get = reinterpret_cast<TestEngineProbeFunction>(mLibrary.GetFunction(kTestEngineProbeName, false));
        mProbe = get ? get() : nullptr;
        if (mProbe)
            mProbe->Reset();
    }
    TestEngineProbe& operator*() { return *mProbe; }
    TestEngineProbe* operator->() { return mProbe; }

private:
    // Held as a member so that the handle lasts as long as the probe pointer taken through it.
    DynamicLibrary mLibrary;
    TestEngineProbe* mProbe = nullptr;
};

} // namespace ManagerTest
