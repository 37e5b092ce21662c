// The instrument's own macros, on the real plug-in object built from the shipped description and
// mapping configuration: each macro starts with its default destinations, the engine hosting moves
// them with the macro, and the host's state carries the assignments to a fresh instance.

#include "InstrumentBundle.h"
#include "Macros/MacroHosting.h"
#include "RealInstrumentTest.h"

#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/IMacroMappings.h"
#include "NorvaneProcessor/IProcessingController.h"
#include "Params/ParamIdLookup.h"
#include "Resources.h"
#include "HostValues/IControllerCore.h"
#include "VST3/BaseController.h"

#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Norvane::WrapperLib;
using namespace std::chrono_literals;

namespace {

constexpr InstrumentId kTarsel = 2;

class Tarsel3Macros : public TestSupport::RealInstrumentTest
{
protected:
    // Runs body where the editor and the host's edits run.
    template <typename Body>
    static void OnMessageThread(Body&& body)
    {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> ran = done->get_future();
        juce::MessageManager::callAsync([&body, done] {
            body();
            done->set_value();
        });
        ASSERT_EQ(ran.wait_for(60s), std::future_status::ready);
    }

    static ParamId Id(const std::string& name)
    {
        const std::optional<ParamId> id = GetParamIdFromName(kTarsel, name);
        EXPECT_TRUE(id) << name;
        return id.value_or(kNoParamId);
    }

    // The macros whose slots drive a destination.
    static std::vector<ParamId> SourcesOf(BaseController& controller, const std::string& destination)
    {
        ParamMappingMgr::MappingList mappings;
        controller.Macros().Manager().GetMappingsToDestination(static_cast<std::int32_t>(Id(destination)),
                                                                 mappings);
        std::vector<ParamId> sources;
        for (const MappingEntry& entry : mappings)
            if (entry.IsMacroMapping())
                sources.push_back(static_cast<ParamId>(entry.mSourceId));
        return sources;
    }

    // What the engine hosting sends the engine for the destinations when the macro moves to value.
    static std::map<ParamId, float> EngineValues(BaseController& controller, const std::string& macro, float value)
    {
        IMacroMappings* macros = controller.GetProcessingController().GetParamMappingMgr();
        std::map<ParamId, float> values;
        if (macros == nullptr)
            return values;
        std::array<MacroDestination, IMacroMappings::kMaxDestinations> out{};
        const std::size_t count = macros->ComputeDestinations(Id(macro), value, nullptr, out);
        for (std::size_t i = 0; i < count; ++i)
            values[out[i].mId] = out[i].mValue;
        return values;
    }

};


} // namespace

TEST_F(Tarsel3Macros, EachMacroDrivesItsDefaultDestinationsAcrossTheirRanges)
{
    BaseController& controller = MakeInstance();
    struct Default
    {
        const char* macro;
        std::vector<const char*> destinations;
    };
    const Default defaults[] = {
        {"Macro1", {"FREQ_FILTRE1", "FREQ_FILTRE2", "FREQ_FILTRE3"}},
        {"Macro2", {"RES_FILTRE1", "GAIN1_SUPERMIXE", "GAIN2_SUPERMIXE"}},
        {"Macro3", {"TEMPS_ATTAQUE_VCA1", "TEMPS_DECAY_VCA1", "TEMPS_RELEASE_VCA1", "TEMPS_RELEASE_AUX1"}},
        {"Macro4", {"RATE_LFO1", "RATE_LFO2", "CHORUS_WET"}},
    };
    OnMessageThread([&] {
        for (const Default& d : defaults)
        {
            SCOPED_TRACE(d.macro);
            EXPECT_TRUE(controller.GetProcessingController().GetParamMappingMgr()->IsMacroSource(Id(d.macro)));
            for (const char* destination : d.destinations)
                EXPECT_EQ(SourcesOf(controller, destination), std::vector<ParamId>{Id(d.macro)}) << destination;
            // The whole macro travel sweeps every destination, each within its own range.
            const std::map<ParamId, float> low = EngineValues(controller, d.macro, 0.0f);
            const std::map<ParamId, float> high = EngineValues(controller, d.macro, 1.0f);
            ASSERT_EQ(low.size(), d.destinations.size());
            ASSERT_EQ(high.size(), d.destinations.size());
            for (const char* destination : d.destinations)
            {
                const float from = low.at(Id(destination));
                const float to = high.at(Id(destination));
                EXPECT_GT(std::fabs(to - from), 0.1f) << destination;
                EXPECT_TRUE(from >= 0.0f && from <= 1.0f && to >= 0.0f && to <= 1.0f) << destination;
            }
        }
        // Brightness opens the filters: 0.2 at the bottom of its travel, 0.95 at the top.
        EXPECT_NEAR(EngineValues(controller, "Macro1", 0.0f).at(Id("FREQ_FILTRE1")), 0.2f, 1e-4f);
        EXPECT_NEAR(EngineValues(controller, "Macro1", 1.0f).at(Id("FREQ_FILTRE1")), 0.95f, 1e-4f);
    });
}

TEST_F(Tarsel3Macros, TheHostsStateCarriesTheMacroAssignmentsToAFreshInstance)
{
    BaseController& edited = MakeInstance();
    OnMessageThread([&] {
        // Brightness's first slot moves from filter 1's cutoff to filter 2's resonance, as an
        // assignment from the macro panel does it.
        ParamValue first(0.0f);
        edited.Core().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginSilent), Id("Macro Edited"), first);
        edited.Macros().Manager().SetMappedParameterModel(Id("Macro1"), Id("RES_FILTRE2"), 0);
        ASSERT_EQ(SourcesOf(edited, "RES_FILTRE2"), std::vector<ParamId>{Id("Macro1")});
        ASSERT_TRUE(SourcesOf(edited, "FREQ_FILTRE1").empty());
    });
    Flush();
    Steinberg::MemoryStream stream;
    ASSERT_EQ(edited.getState(&stream), Steinberg::kResultOk);

    BaseController& fresh = MakeInstance();
    OnMessageThread([&] { EXPECT_EQ(SourcesOf(fresh, "FREQ_FILTRE1"), std::vector<ParamId>{Id("Macro1")}); });
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(fresh.setState(&stream), Steinberg::kResultOk);
    Flush();
    OnMessageThread([&] {
        EXPECT_EQ(SourcesOf(fresh, "RES_FILTRE2"), std::vector<ParamId>{Id("Macro1")});
        EXPECT_TRUE(SourcesOf(fresh, "FREQ_FILTRE1").empty()) << "the restored assignment replaces the default";
        EXPECT_EQ(SourcesOf(fresh, "FREQ_FILTRE2"), std::vector<ParamId>{Id("Macro1")});
        const std::map<ParamId, float> high = EngineValues(fresh, "Macro1", 1.0f);
        EXPECT_TRUE(high.contains(Id("RES_FILTRE2")));
        EXPECT_FALSE(high.contains(Id("FREQ_FILTRE1")));
    });
}


namespace {

// The parameters of Brightness's first slot, which drives filter 1's cutoff over 0.2..0.95.
const char* const kSlotParams[] = {"Macro1_0_Amount", "Macro1_0_Min", "Macro1_0_Max", "Macro1_0_Offset",
                                   "Macro1_0_Value",  "Macro1_0_Last", "Macro1_0_X0",  "Macro1_0_X1",
                                   "Macro1_0_X2",     "Macro1_0_X3",   "Macro1_0_Y0",  "Macro1_0_Y1",
                                   "Macro1_0_Y2",     "Macro1_0_Y3",   "Macro1",       "FREQ_FILTRE1"};

enum class DestinationMove
{
    None,
    Host,
    Internal
};

struct MoveCase
{
    const char* name;
    float macro;
    DestinationMove move;
    float destination;
    // Brightness's position after the move, when it moves again.
    float macroAfter = -1.0f;
};

// Where the host or the instrument itself leaves the cutoff while Brightness sits at a position:
// each puts the base the range would start from below 0, inside, or above 1.
const MoveCase kMoveCases[] = {
    {"host, base below 0", 1.0f, DestinationMove::Host, 0.3f},
    {"host, top above 1", 0.0f, DestinationMove::Host, 0.9f},
    {"host, range fits", 0.5f, DestinationMove::Host, 0.6f},
    {"internal, below the macro's contribution", 1.0f, DestinationMove::Internal, 0.58f},
    {"internal, inside", 0.37f, DestinationMove::Internal, 0.41f},
    {"macro only, 0.37", 0.37f, DestinationMove::None, 0.0f},
    {"macro only, 0.63", 0.63f, DestinationMove::None, 0.0f},
    {"host, then the macro pushes the total to 1", 0.0f, DestinationMove::Host, 0.9f, 1.0f},
};

class Tarsel3MacroUpkeep : public Tarsel3Macros
{
protected:
    std::map<std::string, float> SlotState(BaseController& controller)
    {
        std::map<std::string, float> values;
        for (const char* name : kSlotParams)
            values[name] = controller.Params().GetParamFloatValue(Id(name));
        return values;
    }

    // Brightness to its position and the cutoff moved as the case says, each on its own path.
    void Apply(BaseController& controller, const MoveCase& c)
    {
        ASSERT_EQ(controller.setParamNormalized(Id("Macro1"), c.macro), Steinberg::kResultOk);
        Flush();
        if (c.move == DestinationMove::Host)
        {
            ASSERT_EQ(controller.setParamNormalized(Id("FREQ_FILTRE1"), c.destination), Steinberg::kResultOk);
        }
        if (c.move == DestinationMove::Internal)
        {
            OnMessageThread([&] {
                ParamValue value(c.destination);
                controller.Core().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal),
                                                Id("FREQ_FILTRE1"), value);
            });
        }
        Flush();
        if (c.macroAfter >= 0.0f)
        {
            ASSERT_EQ(controller.setParamNormalized(Id("Macro1"), c.macroAfter), Steinberg::kResultOk);
            Flush();
        }
    }

    // What the engine gets for the cutoff at both ends of Brightness's travel.
    std::pair<float, float> Sweep(BaseController& controller)
    {
        std::pair<float, float> ends{-1.0f, -1.0f};
        OnMessageThread([&] {
            ends = {EngineValues(controller, "Macro1", 0.0f).at(Id("FREQ_FILTRE1")),
                    EngineValues(controller, "Macro1", 1.0f).at(Id("FREQ_FILTRE1"))};
        });
        return ends;
    }
};

} // namespace

TEST_F(Tarsel3MacroUpkeep, AHostMoveOfADrivenDestinationKeepsItsValueAndTheSlotRangeWithinZeroToOne)
{
    for (const MoveCase& c : kMoveCases)
    {
        if (c.move != DestinationMove::Host || c.macroAfter >= 0.0f)
            continue;
        SCOPED_TRACE(c.name);
        BaseController& controller = MakeInstance();
        Apply(controller, c);
        const std::map<std::string, float> slot = SlotState(controller);
        EXPECT_FLOAT_EQ(slot.at("FREQ_FILTRE1"), c.destination);
        for (const char* bound : {"Macro1_0_Min", "Macro1_0_Max", "Macro1_0_Offset"})
            EXPECT_TRUE(slot.at(bound) >= 0.0f && slot.at(bound) <= 1.0f) << bound << " " << slot.at(bound);
        EXPECT_EQ(slot.at("Macro1_0_Offset"), slot.at("Macro1_0_Min"));
        // The range shown is the one the macro sweeps, and the sweep passes through the new value.
        const auto [low, high] = Sweep(controller);
        EXPECT_NEAR(low, slot.at("Macro1_0_Min"), 1e-5f);
        EXPECT_NEAR(high, slot.at("Macro1_0_Max"), 1e-5f);
        OnMessageThread([&] {
            EXPECT_NEAR(EngineValues(controller, "Macro1", c.macro).at(Id("FREQ_FILTRE1")), c.destination, 1e-5f);
        });
    }
}

TEST_F(Tarsel3MacroUpkeep, AStateRestoresTheSlotAndItsDestinationExactlyAndSweepsAsBefore)
{
    for (const MoveCase& c : kMoveCases)
    {
        SCOPED_TRACE(c.name);
        BaseController& edited = MakeInstance();
        Apply(edited, c);
        const std::map<std::string, float> saved = SlotState(edited);
        for (const char* bound : {"Macro1_0_Min", "Macro1_0_Max", "Macro1_0_Offset"})
            EXPECT_TRUE(saved.at(bound) >= 0.0f && saved.at(bound) <= 1.0f) << bound << " " << saved.at(bound);
        const auto sweep = Sweep(edited);
        Steinberg::MemoryStream stream;
        ASSERT_EQ(edited.getState(&stream), Steinberg::kResultOk);

        BaseController& fresh = MakeInstance();
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(fresh.setState(&stream), Steinberg::kResultOk);
        Flush();
        const std::map<std::string, float> restored = SlotState(fresh);
        for (const auto& [name, value] : saved)
            EXPECT_EQ(restored.at(name), value) << name;
        // Where Brightness stands, the restored cutoff is what the engine gets.
        const float position = c.macroAfter >= 0.0f ? c.macroAfter : c.macro;
        OnMessageThread([&] {
            EXPECT_NEAR(EngineValues(fresh, "Macro1", position).at(Id("FREQ_FILTRE1")), restored.at("FREQ_FILTRE1"),
                        1e-5f);
        });
        // A cutoff moved by the instrument itself left its base behind; every other one sweeps as
        // it did before the save.
        if (c.move != DestinationMove::Internal)
        {
            const auto [low, high] = Sweep(fresh);
            EXPECT_NEAR(low, sweep.first, 1e-5f);
            EXPECT_NEAR(high, sweep.second, 1e-5f);
        }
    }
}
