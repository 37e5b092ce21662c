/*
 * Gives tests a pump for the JUCE queue, a loader for small descriptions and an in-memory
 * controller. The usual path is to clear the registries, load a description with ReadDescription,
 * turn its descriptors into parameters with BuildSlot0, and let the tested code call the
 * controller. The controller's public members then show what it was asked to do. It keeps pointers
 * into the registries, so these must not be reset while its descriptors are in use.
 */
#pragma once

// A small real controller for the code that calls the plug-in object: parameter objects made
// from descriptions read by a real ContentLoader, values stored in them, edits recorded in order.

#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/InstrumentParamDescProxy.h"
#include "TempFolder.h"
#include "ParamModel/BaseParameter.h"
#include "HostValues/IControllerCore.h"
#include "ParamModel/VstParam.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace juce {
// The system queue's one-message pump of the Linux message loop.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace ControllerCoreTestSupport {

// Runs messages of the GUI toolkit's queue on this thread until done answers true; false on timeout.
inline bool PumpMessagesUntil(const std::function<bool()>& done, int milliseconds = 2000)
{
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The condition is tested before the deadline, so one that already holds returns true without
    // pumping, and one met by the last message still counts.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // With true the call returns when no message is pending; a blocking call could keep the
        // deadline from being noticed.
        juce::dispatchNextMessageOnSystemQueue(true);
    }
    return true;
}

using namespace Norvane::WrapperLib;

// Reads a description for an instrument with a fresh loader; the registries keep what it read.
inline void ReadDescription(TestSupport::TempFolder& folder, InstrumentId instrument, const std::string& vstBody,
                            const std::string& internalBody = "")
{
    // The two fixed parameters come first, so the entries in vstBody follow them in the list.
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<rootnode version=\"1.0.0\">\n"
                             "  <processor instance=\"Main\" libname=\"tarselProcessor\" libpath=\"engines\"/>\n"
                             "  <vst>\n"
                             "    <param name=\"VST3_CtrlAllSoundsOff\"/>\n"
                             "    <param name=\"VST3_CtrlAllNotesOff\"/>\n" +
                             vstBody + "  </vst>\n  <internal>\n" + internalBody + "  </internal>\n</rootnode>\n";
    ContentLoader loader(instrument, instrument == 2, {});
    // The instrument number in the file name lets one folder hold descriptions of several
    // instruments.
    loader.SetFilePath(folder.Write("desc" + std::to_string(instrument) + ".xml", text));
    // A failed ASSERT leaves this function only; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_EQ(loader.ReadContent({}), Norvane::MultiThreadLoader::Loaded);
}

// Fresh descriptor registries for each test.
struct FreshRegistries
{
    // Declared ahead of a controller, this object is destroyed after it, so the descriptors
    // outlast the pointers to them.
    FreshRegistries() { Reset(); }
    ~FreshRegistries() { Reset(); }
    static void Reset()
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
    }
};

// One recorded call. The comparison includes the float exactly, so expected values should be ones
// that pass through unchanged.
struct EditCall
{
    std::string what;
    std::int32_t origin;
    ParamId id;
    // 0 for begin and end, which have no value, and -1 for a set that carried data.
    float value;
    bool operator==(const EditCall&) const = default;
};

class TestController : public IControllerCore
{
public:
    // Builds the parameter objects of slot 0 from instrument's descriptors.
    void BuildSlot0(InstrumentId instrument)
    {
        const ParameterDescriptors& descriptors = GetParameterDescriptors(instrument);
        for (std::size_t k = 0; k < descriptors.GetNbVstParams(); ++k)
        {
            // Host parameters use their plain index as id. Internal ones count from 0 again with
            // kInternalParamBit added, which keeps the two groups apart in the same maps.
            const auto id = static_cast<ParamId>(k);
            const ParameterDescriptor& d = descriptors.GetDescriptor(id);
            mParams[id] = std::make_unique<VstParam>(id, d.name, d.unit, d.mHostFlags, DefaultOf(d), d.mItemList,
                                                     d.mMapping, nullptr);
            // The address of the registry's own descriptor, not a copy.
            mDescriptors[id] = &d;
        }
        for (std::size_t k = 0; k < descriptors.GetNbInternalParams(); ++k)
        {
            const ParamId id = kInternalParamBit | static_cast<ParamId>(k);
            const ParameterDescriptor& d = descriptors.GetDescriptor(id);
            mParams[id] = std::make_unique<InternalParam>(id, d.name, d.unit, d.mItemList, DefaultOf(d), nullptr);
            mDescriptors[id] = &d;
        }
        // The slot counts as fully switched: current and prepared agree. Slots 1 and 2 keep their
        // initial 0.
        mCurrent[0] = mPrepared[0] = instrument;
    }

    // Searches in id order, so if two parameters share a name the lower id wins. An unknown name
    // throws, which ends the test at the wrong name and not at a later check.
    ParamId IdOf(const std::string& name) const
    {
        for (const auto& [id, param] : mParams)
            if (param->GetName() == name)
                return id;
        throw std::out_of_range("no parameter " + name);
    }

    void BeginEdit(std::int32_t origin, ParamId id) override { mCalls.push_back({"begin", origin, id, 0.0f}); }
    // Recorded before the lookup, so a call with an unknown id is still listed when the lookup
    // throws.
    void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value) override
    {
        mCalls.push_back({"set", origin, id, value.IsFloat() ? value.GetFloat() : -1.0f});
        GetParamInterface(id).StoreValue(value, origin);
    }
    void EndEdit(std::int32_t origin, ParamId id) override { mCalls.push_back({"end", origin, id, 0.0f}); }

    BaseParameter& GetParamInterface(ParamId id) override
    {
        const auto found = mParams.find(id);
        if (found == mParams.end())
            throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
        return *found->second;
    }
    const ParameterDescriptor* GetParamDescriptorById(ParamId id) const override
    {
        const auto found = mDescriptors.find(id);
        return found == mDescriptors.end() ? nullptr : found->second;
    }
    Norvane::JuceNorvaneLib::IPresetManager* GetPresetManager() override { return mPresetManager; }

    // at() throws for a slot above 2 and so reports a wrong slot number.
    InstrumentId GetSlotInstrument(std::uint32_t slot, bool prepared) const override
    {
        return prepared ? mPrepared.at(slot) : mCurrent.at(slot);
    }
    // Both must hold: the calling thread is marked as the loader and the test has turned
    // asynchronous loading on.
    bool IsAsyncLoadOnCallingThread() const override { return tOnLoaderThread && mAsyncLoad; }

    void TryOpenMidiPort(const std::string& name) override { mPortRequests.push_back(name); }
    void SendNKSKeyColors(std::int32_t paramId) override { mKeyColorRequests.push_back(paramId); }

    std::map<ParamId, std::unique_ptr<BaseParameter>> mParams;
    // Not owned: the descriptors belong to the registries, and a reset leaves these pointers
    // dangling.
    std::map<ParamId, const ParameterDescriptor*> mDescriptors;
    std::vector<EditCall> mCalls;
    // Null unless a test sets it; the test keeps ownership.
    Norvane::JuceNorvaneLib::IPresetManager* mPresetManager = nullptr;
    std::array<InstrumentId, 3> mCurrent{};
    std::array<InstrumentId, 3> mPrepared{};
    bool mAsyncLoad = false;
    // One flag per thread, shared by all controllers: a test thread that plays the loader sets it
    // for itself and leaves the others at false.
    static inline thread_local bool tOnLoaderThread = false;
    std::vector<std::string> mPortRequests;
    std::vector<std::int32_t> mKeyColorRequests;

private:
    // The parameter constructors are given a float, so a default that holds data starts as 0.
    static float DefaultOf(const ParameterDescriptor& d)
    {
        return d.mDefaultValue.IsFloat() ? d.mDefaultValue.GetFloat() : 0.0f;
    }
};

} // namespace ControllerCoreTestSupport
