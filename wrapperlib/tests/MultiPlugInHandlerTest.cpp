// A library with a pre-processor: one shared pre-processor handler, values held while inactive.

#include "HostingTestSupport.h"

#include "NorvaneProcessor/MultiPlugInHandler.h"

#include <gtest/gtest.h>

using namespace HostingTest;
using namespace Norvane::Processor;

namespace {

// Loads the test engine library and makes handlers that share one pre-processor handler, so the
// tests can see which engine a parameter reaches. Each Make call passes the same factories and the
// same shared slot. The engines' set calls are read back through the probe, where engine 1 is the
// pre-processor; tests that check them zero the count after making their handlers. Members are
// destroyed in reverse order, so shared goes before the library.
struct PreLibrary
{
    DynamicLibrary library;
    PlugInFactories factories;
    std::unique_ptr<PrePlugInHandler> shared;
    TestEngineProbe* probe = nullptr;

    PreLibrary()
    {
        factories = PlugInHandler::LoadLibrary(library, TARSEL_TEST_PRE_ENGINE);
        probe = reinterpret_cast<TestEngineProbeFunction>(library.GetFunction(kTestEngineProbeName, false))();
        probe->Reset();
    }
    std::unique_ptr<PlugInHandler> Make()
    {
        auto handler = PlugInHandler::CreateHandler("Counter", 1, factories, shared, nullptr);
        handler->Initialize();
        return handler;
    }
    std::vector<TestEngineSetCall> PreSets() const
    {
        std::vector<TestEngineSetCall> sets;
        for (std::uint32_t i = 0; i < probe->mSetCount; ++i)
            if (probe->mSets[i].mEngine == 1)
                sets.push_back(probe->mSets[i]);
        return sets;
    }
};

// The id counts through the processor's parameters first and then the pre-processor's: with a base
// of 4, id 5 is the pre-processor's parameter 1.
ParameterDescriptor PreParameter(std::int32_t id, ProcessorTarget target, bool immediate = false)
{
    ParameterDescriptor descriptor;
    descriptor.mEngineIndex = id;
    descriptor.mProcessorTarget = target;
    descriptor.send_to_prepro_during_transition = immediate;
    return descriptor;
}

} // namespace

TEST(MultiPlugInHandler, TheFirstHandlerDrivesThePreProcessorAndLaterOnesHoldValuesBack)
{
    PreLibrary lib;
    auto first = lib.Make();
    auto second = lib.Make();
    ASSERT_TRUE(lib.shared);
    EXPECT_TRUE(first->IsPreProcessorActive());
    EXPECT_FALSE(second->IsPreProcessorActive());
    EXPECT_EQ(lib.shared->GetBase(), 4u) << "pre-processor ids follow the processor's";
    EXPECT_TRUE(first->IsPreProcessorParam(5));
    EXPECT_FALSE(first->IsPreProcessorParam(3));

    lib.probe->mSetCount = 0;
    const ParameterDescriptor drive = PreParameter(5, ProcessorTarget::PreProcessor);
    // A held value still answers true here, so the result alone does not show that an engine was
    // reached; the empty PreSets below does.
    for (float v : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f})
        EXPECT_TRUE(second->SetParameter(drive, v));
    EXPECT_TRUE(lib.PreSets().empty());

    // Activation sends what was held: the five values for id 5 collapse to 0.5, sent as index 5 -
    // 4 = 1 between the two PresetLoading calls.
    second->SetPreProcessorActive(true);
    const auto sets = lib.PreSets();
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].mIndex, 0); // PresetLoading on
    EXPECT_EQ(sets[0].mValue, 1.0f);
    EXPECT_EQ(sets[1].mIndex, 1);
    EXPECT_EQ(sets[1].mValue, 0.5f) << "only the last held value";
    EXPECT_EQ(sets[2].mIndex, 0);
    EXPECT_EQ(sets[2].mValue, 0.0f);
}

TEST(MultiPlugInHandler, TargetsAndImmediateParametersChooseTheEngines)
{
    PreLibrary lib;
    auto first = lib.Make();
    auto second = lib.Make();
    lib.probe->mSetCount = 0;

    EXPECT_TRUE(first->SetParameter(PreParameter(6, ProcessorTarget::PreProcessor), 0.3f));
    ParameterDescriptor shared = PreParameter(1, ProcessorTarget::SharedByPreAndProcessor);
    shared.mSecondEngineIndex = 5;
    EXPECT_TRUE(first->SetParameter(shared, 0.7f));
    std::vector<std::pair<std::int32_t, std::int32_t>> reached;
    for (std::uint32_t i = 0; i < lib.probe->mSetCount; ++i)
        reached.emplace_back(lib.probe->mSets[i].mEngine, lib.probe->mSets[i].mIndex);
    // Pairs of engine and index in call order: id 6 gives {1, 2}; the shared parameter gives {0,
    // 1} for its own id and then {1, 1} for its second id 5.
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{1, 2}, {0, 1}, {1, 1}};
    EXPECT_EQ(reached, expected) << "pre-only never touches the processor; shared reaches both";

    lib.probe->mSetCount = 0;
    second->AddImmediatePreProcessorParam(6);
    EXPECT_FALSE(second->SendParameterPacket({5, 0, 0.2f})); // held
    second->SendParameterPacket({6, 0, 0.9f});                // immediate, even while inactive
    ASSERT_EQ(lib.PreSets().size(), 1u);
    EXPECT_EQ(lib.PreSets()[0].mIndex, 2);
    // Only the value for id 5 is still waiting; id 6 went straight through and left nothing
    // behind.
    EXPECT_EQ(static_cast<MultiPlugInHandler&>(*second).GetPendingValueCount(), 1u);
}

TEST(MultiPlugInHandler, TerminateOfAnInactiveHandlerAnswersFalse)
{
    PreLibrary lib;
    auto first = lib.Make();
    auto second = lib.Make();
    // The second handler never became active here, because the first one made took the
    // pre-processor.
    EXPECT_FALSE(second->Terminate());
    EXPECT_TRUE(first->Terminate());
}
