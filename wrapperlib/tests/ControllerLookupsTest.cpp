// The running instrument's lookups by id and by name: a missing parameter, the reserved tables by
// index and slot, the descriptions and values read by name and id, the registration of GUI
// controllers and the editor-destroyed notification; and an instance whose construction fails.

#include "RunningInstrumentSupport.h"

#include "AllocationCounter.h"
#include "HostValues/IControllerCore.h"
#include "LogTestSupport.h"
#include "LogUsers.h"

#include "EditorViews/GuiInstances.h"
#include "Params/InstrumentParamDescArray.h"
#include "MacroBridge/MacroControllerBridge.h"
#include "VST3/BaseControllerMacroBridgeSite.h"
#include "ParamModel/ReservedIdTables.h"
#include "Startup/StartupTiming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;

class ControllerLookupsTest : public RunningInstrumentTest
{
};

struct CountingListener : IParamListener
{
    void OnParamChanged(ParamId, const ParamValue&, std::int32_t) override { ++heard; }
    int heard = 0;
};

// What the throwing call said, or "" when it threw nothing.
template <class Call>
std::string OutOfRangeText(Call&& call)
{
    try
    {
        call();
    }
    catch (const std::out_of_range& e)
    {
        return e.what();
    }
    return "";
}

// The id of no parameter is printed unsigned, as the host sees it, and logged before the throw,
// after the report of the slot the id points into: its id, index, the slot's parameter counts,
// instrument and number.
TEST_F(ControllerLookupsTest, AMissingParameterIsLoggedAndThrownWithItsUnsignedId)
{
    BaseController& instrument = MakeInstance();
    const std::string internalCount = std::to_string(GetNbInternalParams(Norvane::JuceNorvaneLib::ThisInstrumentId));
    const std::string hostCount = std::to_string(instrument.getParameterCount());
    const std::string name = Norvane::JuceNorvaneLib::GetInstrumentName(Norvane::JuceNorvaneLib::ThisInstrumentId, true);
    struct Case
    {
        ParamId id;
        std::string report;
    };
    const std::vector<Case> cases = {
        {kNoParamId, "inParamId = 4294967295\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = 2147483647\n"
                     "[LOG] ## inSlotData.mSlot->mInternalParameters.size() = 0\n"
                     "[LOG] ## inSlotData.mVstParameters->getParameterCount() = 0\n"
                     "[LOG] ## inSlotData.mSlot->mInstrumentUI = \n[LOG] ## inSlotData.mSlotId = 2147"},
        {kInternalParamBit | 900000u,
         "inParamId = 2148383648\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = 900000\n"
         "[LOG] ## inSlotData.mSlot->mInternalParameters.size() = " + internalCount +
             "\n[LOG] ## inSlotData.mVstParameters->getParameterCount() = " + hostCount +
             "\n[LOG] ## inSlotData.mSlot->mInstrumentUI = " + name + "\n[LOG] ## inSlotData.mSlotId = 0"},
        // The part slots are empty: no parameter of theirs, host or internal.
        {1000005u, "inParamId = 1000005\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = 1000005\n"
                   "[LOG] ## inSlotData.mSlot->mInternalParameters.size() = 0\n"
                   "[LOG] ## inSlotData.mVstParameters->getParameterCount() = 0\n"},
    };
    for (const Case& c : cases)
    {
        TestSupport::LogRecorder log;
        std::string thrown;
        {
            TestSupport::ScopedLogCapture capture({{"internal", CLog::Error}}, &log);
            thrown = OnMessageThread([&] { return OutOfRangeText([&] { instrument.Params().GetParamInterface(c.id); }); });
        }
        EXPECT_EQ(thrown, "ParamInterface " + std::to_string(c.id) + " not found");
        EXPECT_TRUE(log.WaitForLine("Param not found (wrong id) \n[LOG] ## " + c.report, std::chrono::seconds(0)))
            << c.id;
        EXPECT_TRUE(log.WaitForLine("paraminterface is null", std::chrono::seconds(0))) << c.id;
        EXPECT_TRUE(log.WaitForLine("inParamId = " + std::to_string(c.id), std::chrono::seconds(0))) << c.id;
    }
}

// Found only within the tables and where the slot's instrument has the name; the throwing forms
// name the entry, or give its number outside the list.
TEST_F(ControllerLookupsTest, ReservedEntriesAreFoundByIndexAndSlotAndNamedWhenMissing)
{
    BaseController& instrument = MakeInstance();
    const std::optional<ParamId> channel = instrument.Params().FindParamId(0, "MIDI Channel");
    ASSERT_TRUE(channel.has_value());
    EXPECT_EQ(instrument.Params().GetReservedInternalParamId(ReservedInternal::MidiChannel, 0), channel);
    EXPECT_TRUE(instrument.Params().GetReservedInternalParamId(ReservedInternal::MidiChannel, 0).has_value());
    for (const std::int32_t index : {-1, 25})
        EXPECT_FALSE(instrument.Params().GetReservedInternalParamId(index, 0).has_value()) << index;
    EXPECT_FALSE(instrument.Params().GetReservedStateParamId(69, 0).has_value());
    EXPECT_FALSE(instrument.Params().GetReservedVstParamId(34, 0).has_value());
    EXPECT_FALSE(instrument.Params().GetReservedInternalParamId(ReservedInternal::MidiChannel, 3).has_value());
    // The part slots are empty: no entry of theirs is found.
    EXPECT_FALSE(instrument.Params().GetReservedInternalParamId(ReservedInternal::MidiChannel, 1).has_value());
    EXPECT_EQ(instrument.Params().GetReservedStateParamInterface(0, 1), nullptr);

    const auto internalText = [&](std::int32_t index, std::uint32_t slot) {
        return OnMessageThread(
            [&] { return OutOfRangeText([&] { instrument.Params().GetReservedInternalParamInterface(index, slot); }); });
    };
    const auto vstText = [&](std::int32_t index, std::uint32_t slot) {
        return OnMessageThread(
            [&] { return OutOfRangeText([&] { instrument.Params().GetReservedVstParamInterface(index, slot); }); });
    };
    EXPECT_EQ(internalText(ReservedInternal::MidiChannel, 0), "");
    EXPECT_EQ(internalText(ReservedInternal::MidiChannel, 1), "ParamInterface for reserved internal MIDI Channel not found");
    EXPECT_EQ(internalText(25, 0), "ParamInterface for reserved internal 25 not found");
    EXPECT_EQ(vstText(4, 1), "ParamInterface for reserved vst Select Preset Timeout not found");
    EXPECT_EQ(vstText(-1, 0), "ParamInterface for reserved vst -1 not found");
}

// The object's own adaptor of the macro bridge's site, named here to make the bridge the object
// hands its macro manager.
struct LookupsBridgeAccess : BaseController
{
    using BaseController::MacroBridgeSite;
};

// The macro evaluation reads on the audio thread the values it does not cache through the
// bridge's any-thread read: the live set's fixed tables and the parameter's atomic copy, with no
// allocation for a host parameter, an internal one, a part's or an id of none.
TEST_F(ControllerLookupsTest, TheAnyThreadReadOfAValueAllocatesNothing)
{
    BaseController& instrument = MakeInstance();
    LookupsBridgeAccess::MacroBridgeSite site(instrument);
    const MacroControllerBridge bridge(site);
    const std::optional<ParamId> host = instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const std::optional<ParamId> internal = instrument.Params().FindParamId(0, "MIDI Channel");
    ASSERT_TRUE(host.has_value());
    ASSERT_TRUE(internal.has_value());
    OnMessageThread([&] {
        ParamValue value(0.625f);
        return instrument.Core().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *host, value);
    });
    const float internalValue = instrument.Params().FindParamInterface(*internal, 0)->ReadFloatFromAnyThread();

    struct Case
    {
        const char* what;
        ParamId id;
        float value;
    };
    const Case cases[] = {
        {"a host parameter", *host, 0.625f},
        {"an internal parameter", *internal, internalValue},
        {"a parameter of an empty part", MakeSlotParamId(*host, 1), 0.0f},
        {"past the slots", *host + 4 * kParamIdsPerSlot, 0.0f},
        {"past the internal parameters", kInternalParamBit | (kParamIdsPerSlot - 1), 0.0f},
        {"no parameter", kNoParamId, 0.0f},
    };
    std::vector<float> read;
    read.reserve(std::size(cases));
    {
        TestSupport::AllocationCounter counter;
        for (const Case& c : cases)
            read.push_back(bridge.ReadParamFloatFromAnyThread(c.id));
        EXPECT_EQ(counter.Count(), 0u);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FLOAT_EQ(read[i], cases[i].value) << cases[i].what;
}

// A second registration of one controller on one id adds nothing, yet hands out the next number;
// the id of no parameter registers nothing and still counts.
TEST_F(ControllerLookupsTest, RegisteringTwiceListensOnceAndCountsEachCall)
{
    BaseController& instrument = MakeInstance();
    const ParamId level = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    CountingListener controller;
    const std::vector<std::uint32_t> numbers = OnMessageThread([&] {
        return std::vector<std::uint32_t>{instrument.Params().RegisterController(level, &controller),
                                          instrument.Params().RegisterController(level, &controller),
                                          instrument.Params().RegisterController(kNoParamId, &controller)};
    });
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[1], numbers[0] + 1);
    EXPECT_EQ(numbers[2], numbers[1] + 1);

    const auto change = [&](float v) {
        OnMessageThread([&] {
            ParamValue value(v);
            instrument.Core().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), level, value);
        });
    };
    change(0.31f);
    EXPECT_EQ(controller.heard, 1) << "one registration, however often it was asked";

    OnMessageThread([&] { instrument.Params().UnregisterController(level, &controller); });
    change(0.62f);
    EXPECT_EQ(controller.heard, 1);
}

// A view bound to another parameter moves its registration: it stops hearing the old one and hears
// the new one, without taking a registration number. An old id of no parameter is reported and the
// new one still taken; no new id only leaves the old one.
TEST_F(ControllerLookupsTest, ChangingARegistrationMovesTheControllerToTheNewParameter)
{
    BaseController& instrument = MakeInstance();
    const ParamId first = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const ParamId second = *instrument.Params().FindParamId(0, "VOLUME_VCA2");
    const ParamId missing = kInternalParamBit | 900000u;
    struct Case
    {
        const char* what;
        ParamId registered; // before the change; kNoParamId for none
        ParamId oldId;
        ParamId newId;
        bool hearsFirst;
        bool hearsSecond;
        bool reportsOldId;
    };
    const std::vector<Case> cases = {
        {"moved", first, first, second, false, true, false},
        {"from no parameter", kNoParamId, missing, second, false, true, true},
        {"to none", first, first, kNoParamId, false, false, false},
        {"from none", kNoParamId, kNoParamId, first, true, false, false},
    };
    float next = 0.1f;
    for (const Case& c : cases)
    {
        CountingListener controller;
        TestSupport::LogRecorder log;
        std::uint32_t before = 0;
        std::uint32_t after = 0;
        {
            TestSupport::ScopedLogCapture capture({{"internal", CLog::Error}}, &log);
            OnMessageThread([&] {
                before = instrument.Params().RegisterController(c.registered, &controller);
                instrument.Params().ChangeRegisteredController(&controller, c.oldId, c.newId);
                after = instrument.Params().RegisterController(kNoParamId, &controller);
            });
        }
        EXPECT_EQ(after, before + 1) << c.what << ": the change takes no registration number";
        EXPECT_EQ(log.WaitForLine("inOldParamId = " + std::to_string(missing), std::chrono::seconds(0)),
                  c.reportsOldId)
            << c.what;

        const auto heard = [&](ParamId id) {
            const int earlier = controller.heard;
            OnMessageThread([&] {
                ParamValue value(next);
                instrument.Core().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, value);
            });
            next += 0.05f;
            return controller.heard > earlier;
        };
        EXPECT_EQ(heard(first), c.hearsFirst) << c.what;
        EXPECT_EQ(heard(second), c.hearsSecond) << c.what;
        OnMessageThread([&] {
            instrument.Params().UnregisterController(first, &controller);
            instrument.Params().UnregisterController(second, &controller);
        });
    }
}

// Terminated, the instrument's parameters are gone: a listener that outlives them no longer counts
// as registered, so its end reaches into none of the instrument's tables, and the instrument
// initialised again tells it nothing.
TEST_F(ControllerLookupsTest, ATerminatedInstrumentForgetsTheListenersOfItsParameters)
{
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    auto instrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
    ASSERT_EQ(instrument->initialize(&mHost), Steinberg::kResultOk);
    Flush();
    const ParamId level = *instrument->Params().FindParamId(0, "VOLUME_VCA1");
    CountingListener survivor;
    OnMessageThread([&] { instrument->Params().AddParamListener(level, &survivor); });
    ASSERT_EQ(survivor.GetRegistrations().count(level), 1u);

    ASSERT_EQ(OnMessageThread([&] { return instrument->terminate(); }), Steinberg::kResultOk);
    EXPECT_TRUE(survivor.GetRegistrations().empty());

    ASSERT_EQ(instrument->initialize(&mHost), Steinberg::kResultOk);
    Flush();
    OnMessageThread([&] {
        ParamValue value(0.37f);
        instrument->Core().SetParamValue(static_cast<std::uint32_t>(kOriginInternal), level, value);
    });
    EXPECT_EQ(survivor.heard, 0);
    EXPECT_EQ(OnMessageThread([&] { return instrument->terminate(); }), Steinberg::kResultOk);
    Flush();
}

// The description flags and defaults read by name, for the main instrument: a plain host
// parameter, one reset on load and kept in neither preset nor state, a data parameter (whose
// default is never written) and a name the instrument lacks (nothing written).
TEST_F(ControllerLookupsTest, DescriptionsByNameGiveTheirFlagsAndFloatDefaults)
{
    BaseController& instrument = MakeInstance();
    constexpr float kUntouched = -7.0f;
    struct Case
    {
        const char* name;
        bool found;
        bool savedInState;
        bool savedInPreset;
        bool resetOnLoad;
        float defaultValue;
    };
    const Case cases[] = {
        {"VOLUME_VCA1", true, true, true, false, 0.3f},
        {"ON_LFO_SEQUENCEUR", true, false, false, true, 0.0f},
        {"TOOLTIP_TEXT", true, false, false, false, kUntouched},
        {"NO_SUCH_PARAM", false, false, false, false, kUntouched},
    };
    constexpr InstrumentId kInstrument = BaseController::kMainInstrument;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(instrument.Params().HasParamNamed(c.name, kInstrument), c.found);
        float a = kUntouched;
        float b = kUntouched;
        float cDefault = kUntouched;
        // No parameter of this instrument asks for the optimised save.
        EXPECT_FALSE(instrument.Params().GetParamDescFlagA(c.name, a, kInstrument));
        EXPECT_EQ(instrument.Params().GetParamDescFlagB(c.name, b, kInstrument), c.savedInState);
        EXPECT_EQ(instrument.Params().GetParamDescFlagC(c.name, cDefault, kInstrument), c.savedInPreset);
        EXPECT_EQ(instrument.Params().GetParamDescFlagD(c.name, kInstrument), c.resetOnLoad);
        for (const float written : {a, b, cDefault})
            EXPECT_FLOAT_EQ(written, c.defaultValue);
    }
}

// The current values by id: the id of no parameter, an index past the internal list, an empty
// part slot and a slot that does not exist answer empty; a float, a data parameter (read as a float
// it logs and gives 0) and the raw bytes of both.
TEST_F(ControllerLookupsTest, ValuesByIdAnswerEmptyForNoParameterAndLogADataParameterReadAsFloat)
{
    BaseController& instrument = MakeInstance();
    const ParamId level = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const ParamId tooltip = *instrument.Params().FindParamId(0, "TOOLTIP_TEXT");
    const ParamId channel = *instrument.Params().GetReservedInternalParamId(ReservedInternal::MidiChannel, 0);
    ASSERT_NE(tooltip & kInternalParamBit, 0u);
    ASSERT_NE(channel & kInternalParamBit, 0u);
    const float levelValue = OnMessageThread([&] { return instrument.Params().GetParamFloatValue(level); });
    const float channelValue = OnMessageThread([&] { return instrument.Params().GetParamFloatValue(channel); });
    constexpr std::uint8_t kUntouched = 7;

    struct FloatCase
    {
        ParamId id;
        float value;
        std::uint8_t flag;
        bool logsData;
    };
    const FloatCase floatCases[] = {
        {kNoParamId, -1.0f, kUntouched, false},
        {kInternalParamBit | 900000u, -1.0f, kUntouched, false},
        {level, levelValue, 0, false},
        {tooltip, 0.0f, 0, true},
    };
    for (const FloatCase& c : floatCases)
    {
        SCOPED_TRACE(c.id);
        TestSupport::LogRecorder log;
        std::uint8_t flag = kUntouched;
        float value = 0.0f;
        {
            TestSupport::ScopedLogCapture capture({{"internal", CLog::Error}}, &log);
            value = OnMessageThread([&] { return instrument.Params().GetParamFloatValueAndFlag(c.id, flag); });
        }
        EXPECT_FLOAT_EQ(value, c.value);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(log.WaitForLine("GetFloat called on a ParamValue containing data.", std::chrono::seconds(0)),
                  c.logsData);
    }

    const ParamValue tooltipValue = OnMessageThread([&] { return *instrument.Params().GetParamValue(tooltip); });
    struct RawCase
    {
        ParamId id;
        std::uint64_t length;
        bool hasBytes;
    };
    const RawCase rawCases[] = {
        {kNoParamId, 0, false},
        {kInternalParamBit | 900000u, 0, false},
        {kInternalParamBit | 1000005u, 0, false},
        {kInternalParamBit | 3000000u, 0, false},
        {channel, sizeof(float), true},
        {tooltip, tooltipValue.GetLength(), tooltipValue.GetData() != nullptr},
    };
    for (const RawCase& c : rawCases)
    {
        SCOPED_TRACE(c.id);
        std::uint64_t length = 99;
        const void* bytes = &length;
        const std::uint8_t flag =
            OnMessageThread([&] { return instrument.Params().GetParamRawValueAndFlag(c.id, length, bytes); });
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(bytes != nullptr, c.hasBytes);
        std::uint64_t plainLength = 99;
        const void* plainBytes = nullptr;
        OnMessageThread([&] { instrument.Params().GetParamRawValue(c.id, plainLength, plainBytes); });
        EXPECT_EQ(plainLength, length);
        EXPECT_EQ(plainBytes, bytes);
    }
    std::uint64_t length = 0;
    const void* bytes = nullptr;
    OnMessageThread([&] { instrument.Params().GetParamRawValue(channel, length, bytes); });
    ASSERT_NE(bytes, nullptr);
    float read = 0.0f;
    std::memcpy(&read, bytes, sizeof read);
    EXPECT_FLOAT_EQ(read, channelValue);
}

// Hands every line on, and throws on the one that holds all its texts: a step of the constructor
// or of terminate that fails part way.
struct ThrowingLogOutput : CLog::Output
{
    explicit ThrowingLogOutput(std::vector<std::string> texts) : mTexts(std::move(texts)) {}
    void Receive(const std::string& line) override
    {
        if (std::all_of(mTexts.begin(), mTexts.end(),
                        [&](const std::string& text) { return line.find(text) != std::string::npos; }))
            throw std::runtime_error("refused");
        std::lock_guard lock(mMutex);
        mLines.push_back(line);
    }
    // Once the logger no longer hands lines on.
    bool Received(const std::string& text) const
    {
        return std::any_of(mLines.begin(), mLines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::vector<std::string> mTexts;
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

// Nothing is created, the failure is told, and both counts are what they were, so that the next
// instance is the first again for the logger's set-up and the start-up timing.
TEST_F(ControllerLookupsTest, AConstructionThatFailsLateGivesTheLoggerAndInstanceCountsBack)
{
    // A live instance keeps the logger, which would go with its last user.
    MakeInstance();
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    const int logUsers = LogUsers::GetCount();
    const int instances = StartupTiming::GetLiveInstanceCount();
    ThrowingLogOutput output({"Set Resources Folder to : "});
    Steinberg::FUnknown* created = nullptr;
    {
        TestSupport::ScopedLogCapture capture({{"description", CLog::Notice}, {"internal", CLog::Error}}, &output);
        created = BaseController::CreateInstance(sBundle->ModulePath());
    }
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(LogUsers::GetCount(), logUsers);
    EXPECT_EQ(StartupTiming::GetLiveInstanceCount(), instances);
    EXPECT_TRUE(output.Received("could not create instance of controller\n"));
}

// The last slot is emptied in one guarded step with the host side: a failure there (its closing
// log line throws) still removes the host parameters and takes the instance off the toolkit's list,
// and is reported as a failed terminate.
TEST_F(ControllerLookupsTest, ATerminateThatFailsWhileEmptyingTheLastSlotStillRunsTheBaseCleanUp)
{
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    auto instrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
    ASSERT_EQ(instrument->initialize(&mHost), Steinberg::kResultOk);
    Flush();
    ASSERT_GT(instrument->getParameterCount(), 0);
    const std::size_t initialised = GuiInstances::Count();
    ThrowingLogOutput output({"Out : ", "[terminate]"});
    Steinberg::tresult result = Steinberg::kResultOk;
    {
        TestSupport::ScopedLogCapture capture({{"exit", CLog::Debug}, {"internal", CLog::Error}}, &output);
        result = OnMessageThread([&] { return instrument->terminate(); });
    }
    EXPECT_EQ(result, Steinberg::kResultFalse);
    EXPECT_TRUE(output.Received("could not terminate with exception : refused"));
    EXPECT_EQ(instrument->getParameterCount(), 0);
    EXPECT_EQ(GuiInstances::Count(), initialised - 1);
    Flush();
}

// Without an editor and without a recorded view, both faults are told.
TEST_F(ControllerLookupsTest, AnEditorDestroyedWithoutEditorOrViewIsLoggedTwice)
{
    BaseController& instrument = MakeInstance();
    TestSupport::LogRecorder log;
    {
        TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &log);
        OnMessageThread([&] { instrument.editorDestroyed(nullptr); });
    }
    EXPECT_TRUE(log.WaitForLine("inView is null"));
    EXPECT_TRUE(log.WaitForLine("mPlugView already destroyed and null"));
}

} // namespace
