// The instrument's shipped description read the way the plug-in reads it, bound to the engine the
// way the hosting layer binds it: by the engine parameter names its parameters carry.
#include "DescriptionTestSupport.h"
#include "HostingTestSupport.h"

#include "xml/XmlTextDocument.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace DescriptionTestSupport;
using HostingTest::LoadedEngine;

namespace {

class Tarsel3DescriptionRead : public DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ReadFile(TARSEL_DESCRIPTION_FILE), Norvane::MultiThreadLoader::Loaded) << mLog.All();
    }

    // Every parameter the description declares (the framework's reserved ones aside) that is sent
    // to the engine, host-visible and internal.
    std::vector<std::pair<ParamId, const ParameterDescriptor*>> EngineBound() const
    {
        std::set<std::string> declared;
        const auto document = XmlFileDocument::Load(TARSEL_DESCRIPTION_FILE, 0);
        for (const char* section : {"vst", "internal"})
            for (auto* p = document->GetRoot()->first_node(section)->first_node("param"); p;
                 p = p->next_sibling("param"))
                declared.insert(p->first_attribute("name")->value());

        std::vector<std::pair<ParamId, const ParameterDescriptor*>> bound;
        const ParameterDescriptors& d = Descriptors();
        const auto add = [&](ParamId id) {
            const ParameterDescriptor& p = d.GetDescriptor(id);
            if (p.IsSentToEngine() && declared.count(p.name))
                bound.emplace_back(id, &p);
        };
        for (std::size_t i = 0; i < d.GetNbVstParams(); ++i)
            add(static_cast<ParamId>(i));
        for (std::size_t i = 0; i < d.GetNbInternalParams(); ++i)
            add(kInternalParamBit | static_cast<ParamId>(i));
        return bound;
    }
};

TEST_F(Tarsel3DescriptionRead, BindsEveryEngineParameterExactlyOnceByName)
{
    LoadedEngine engine(TARSEL_PROCESSOR_LIBRARY);
    const ParamInfoMap& engineParams = engine.handler->GetParamInfoMap(ProcessorTarget::Processor);
    ASSERT_EQ(engineParams.size(), 874u);

    std::map<std::string, int> uses;
    for (const auto& [id, record] : engineParams)
        uses.emplace(record.mName, 0);

    std::vector<std::string> unknown;
    for (const auto& [id, descriptor] : EngineBound())
    {
        EXPECT_EQ(descriptor->mProcessorIndex, 0) << descriptor->name;
        const auto found = uses.find(descriptor->processor_paramname);
        if (found == uses.end())
            unknown.push_back(descriptor->name + " -> " + descriptor->processor_paramname);
        else
            ++found->second;
    }
    EXPECT_TRUE(unknown.empty()) << unknown.front();
    for (const auto& [name, count] : uses)
        EXPECT_EQ(count, 1) << name;
}

TEST_F(Tarsel3DescriptionRead, DiscreteParametersSpanTheEngineValuesTheyName)
{
    LoadedEngine engine(TARSEL_PROCESSOR_LIBRARY);
    for (const auto& [id, descriptor] : EngineBound())
    {
        if (!descriptor->mDiscrete)
            continue;
        ASSERT_NE(descriptor->mItemList, nullptr) << descriptor->name;
        const std::size_t items = descriptor->mItemList->mTexts.size();
        ASSERT_GE(items, 2u) << descriptor->name;
        const auto engineId = engine.handler->FindParamId(descriptor->processor_paramname);
        ASSERT_TRUE(engineId) << descriptor->name;
        const std::uint32_t count = engine.handler->GetParamInfoMap(ProcessorTarget::Processor).at(*engineId).mValueCount;
        // Each item, sent the way the handler scales it, must come back from the engine as the same item.
        for (std::size_t i = 0; i < items; ++i)
        {
            const float normalised = static_cast<float>(i) / static_cast<float>(items - 1);
            float engineValue = 0.0f;
            ASSERT_TRUE(PlugInHandler::ScaleParamValueToIProcessor(*descriptor, count, engineValue, normalised));
            // Engine indexes are bound later, by the slot: the packet goes by the engine's own id.
            engine.handler->SendParameterPacket({static_cast<std::int32_t>(*engineId), 0, engineValue});
            float readBack = -1.0f;
            ASSERT_TRUE(engine.handler->GetParameter(*engineId, readBack)) << descriptor->name;
            const float back = PlugInHandler::ScaleIProcessorValueToParam(*descriptor, count, readBack);
            EXPECT_NEAR(back * static_cast<float>(items - 1), static_cast<float>(i), 0.5f)
                << descriptor->name << " item " << i;
        }
    }
}

TEST_F(Tarsel3DescriptionRead, CablesOfferNoneAndEveryPatchSource)
{
    std::size_t cables = 0;
    for (const auto& [id, descriptor] : EngineBound())
    {
        const std::string& name = descriptor->processor_paramname;
        if (name.rfind("IN_", 0) != 0 && name.rfind("INPUT", 0) != 0)
            continue;
        ++cables;
        ASSERT_NE(descriptor->mItemList, nullptr) << name;
        EXPECT_EQ(descriptor->mItemList->mTexts.size(), 160u) << name;
    }
    EXPECT_GT(cables, 0u);
}

// The factory MIDI configuration names parameters by their slot-0 ids, which the description's host
// order gives: a change of that order must show here.
TEST_F(Tarsel3DescriptionRead, FactoryMidiConfigurationTargetsTheParametersItMeans)
{
    const std::map<int, std::string> expected{
        {7, "VOLUME_VCA1"},         {71, "RES_FILTRE1"},      {72, "TEMPS_RELEASE_VCA1"},
        {73, "TEMPS_ATTAQUE_VCA1"}, {74, "FREQ_FILTRE1"},
    };
    const auto document =
        XmlFileDocument::Load(std::string(TARSEL_RESOURCES_FOLDER) + "/plugin.prefmidi.xml", 0);
    ASSERT_NE(document, nullptr);
    std::map<int, std::string> found;
    for (auto* config = document->GetRoot()->first_node("midiconfig"); config; config = config->next_sibling("midiconfig"))
        for (auto* a = config->first_node("assignment"); a; a = a->next_sibling("assignment"))
        {
            const int controller = std::stoi(a->first_attribute("controller")->value());
            const auto id = static_cast<ParamId>(std::stoul(a->first_attribute("paramid")->value()));
            found[controller] = Descriptors().GetDescriptor(id).name;
        }
    EXPECT_EQ(found, expected);
}

} // namespace

namespace {

// A fresh instrument must start as the engine's own init patch: the engine's start value of each
// parameter, read back into the host's scale, is the description's default (the same item of a
// discrete parameter; a continuous one within its mapping's sampling).
TEST_F(Tarsel3DescriptionRead, DefaultsAreTheEnginesInitPatch)
{
    LoadedEngine engine(TARSEL_PROCESSOR_LIBRARY);
    std::string differing;
    for (const auto& [id, descriptor] : EngineBound())
    {
        if (descriptor->mDefaultValue.IsData())
            continue;
        const auto engineId = engine.handler->FindParamId(descriptor->processor_paramname);
        ASSERT_TRUE(engineId);
        float start = 0.0f;
        ASSERT_TRUE(engine.handler->GetParameter(*engineId, start));
        const std::uint32_t count = engine.handler->GetParamInfoMap(ProcessorTarget::Processor).at(*engineId).mValueCount;
        const float host = PlugInHandler::ScaleIProcessorValueToParam(*descriptor, count, start);
        const float expected = descriptor->mDefaultValue.GetFloat();
        bool same = std::abs(host - expected) < 0.01f;
        if (descriptor->mDiscrete && descriptor->mItemList)
        {
            const float steps = static_cast<float>(descriptor->mItemList->mTexts.size() - 1);
            same = std::lround(host * steps) == std::lround(expected * steps);
        }
        if (!same)
            differing += descriptor->name + ": engine starts at " + std::to_string(start) + " = " + std::to_string(host) +
                         ", default " + std::to_string(expected) + "\n";
    }
    EXPECT_TRUE(differing.empty()) << differing;
}

} // namespace
