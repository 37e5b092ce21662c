/*
 * Checks the plug-in base class through a small instrument that adds its busses once the base has
 * initialized. The tests follow the busses from initialize to terminate, offer speaker
 * arrangements that fit and that do not, set up processing with both sample sizes, and ask the
 * object for its interfaces. Each test holds the object through a reference that is released at
 * scope end, and those that initialize it pass a host context living on the test's stack.
 */
#include "VST3/SingleComponentEffect.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <gtest/gtest.h>

using namespace Norvane::WrapperLib;

// The SDK's names are seen unqualified only in here: at file level they would meet this program's
// own ParamId and ParamValue in the sources compiled together with this one.
namespace SingleComponentEffectTests {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// An instrument's bus layout: one stereo output, one MIDI input.
class Instrument : public SingleComponentEffect
{
public:
    // The busses are added only after the base accepts the call. A refused second initialize
    // therefore adds none, and the counts checked after it are still one output and one event
    // input.
    tresult PLUGIN_API initialize(FUnknown* context) override
    {
        const tresult result = SingleComponentEffect::initialize(context);
        if (result == kResultOk)
        {
            AddAudioOutput(STR16("Out"), SpeakerArr::kStereo);
            AddEventInput(STR16("MIDI In"), 16);
        }
        return result;
    }
};

// Objects of the SDK are reference counted: created with one reference, gone with the last.
struct InstrumentRef
{
    // Takes over the reference that new gives, so the destructor's release is the last one as long
    // as a test balances its own. It also runs when an ASSERT leaves the test early.
    InstrumentRef() : object(new Instrument()) {}
    ~InstrumentRef() { object->release(); }
    Instrument* object;
};

// Lives on the stack, so the counting is a dummy: release answers 1 and deletes nothing. A query
// for any interface clears the pointer and is turned down.
class HostContext : public FUnknown
{
public:
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

} // namespace

TEST(SingleComponentEffect, BussesLiveFromInitializeToTerminate)
{
    InstrumentRef ref;
    Instrument& effect = *ref.object;
    HostContext host;
    ASSERT_EQ(effect.initialize(&host), kResultOk);
    // A second initialize without terminate is refused.
    EXPECT_EQ(effect.initialize(&host), kResultFalse);

    EXPECT_EQ(effect.getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(effect.getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(effect.getBusCount(kEvent, kInput), 1);
    BusInfo info;
    ASSERT_EQ(effect.getBusInfo(kAudio, kOutput, 0, info), kResultTrue);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.mediaType, kAudio);
    EXPECT_EQ(info.direction, kOutput);
    EXPECT_EQ(info.busType, kMain);
    EXPECT_NE(info.flags & BusInfo::kDefaultActive, 0u);
    ASSERT_EQ(effect.getBusInfo(kEvent, kInput, 0, info), kResultTrue);
    EXPECT_EQ(info.channelCount, 16);
    // With one bus, index 0 is the only valid one; the index just past the end and a negative one
    // are both refused.
    EXPECT_EQ(effect.getBusInfo(kAudio, kOutput, 1, info), kInvalidArgument);
    EXPECT_EQ(effect.getBusInfo(kAudio, kOutput, -1, info), kInvalidArgument);
    EXPECT_EQ(effect.activateBus(kAudio, kOutput, 1, true), kInvalidArgument);

    EXPECT_EQ(effect.terminate(), kResultOk);
    EXPECT_EQ(effect.getBusCount(kAudio, kOutput), 0);
    EXPECT_EQ(effect.getBusCount(kEvent, kInput), 0);
    // After terminate the object can be initialized afresh, unlike the second call above, which
    // came while it was still live.
    EXPECT_EQ(effect.initialize(&host), kResultOk);
    EXPECT_EQ(effect.terminate(), kResultOk);
}

TEST(SingleComponentEffect, ArrangementsMustMatchTheBusses)
{
    InstrumentRef ref;
    Instrument& effect = *ref.object;
    HostContext host;
    ASSERT_EQ(effect.initialize(&host), kResultOk);

    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement two[] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
    // Three refusals: two outputs where there is one, an input where there is none although the
    // output would fit, and a count of 1 with no array behind it. The bus must still be stereo
    // afterwards.
    EXPECT_EQ(effect.setBusArrangements(nullptr, 0, two, 2), kResultFalse);
    EXPECT_EQ(effect.setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
    EXPECT_EQ(effect.setBusArrangements(nullptr, 0, nullptr, 1), kResultFalse);
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(effect.getBusArrangement(kOutput, 0, arrangement), kResultTrue);
    EXPECT_EQ(arrangement, SpeakerArr::kStereo);

    // The number of busses is fixed, but the arrangement of one is not: mono replaces stereo.
    EXPECT_EQ(effect.setBusArrangements(nullptr, 0, &mono, 1), kResultTrue);
    ASSERT_EQ(effect.getBusArrangement(kOutput, 0, arrangement), kResultTrue);
    EXPECT_EQ(arrangement, SpeakerArr::kMono);
    EXPECT_EQ(effect.getBusArrangement(kInput, 0, arrangement), kInvalidArgument);
    // Locals go in reverse order, host before ref, so the effect is terminated while its context
    // still exists.
    effect.terminate();
}

TEST(SingleComponentEffect, ProcessesOnly32BitSamples)
{
    InstrumentRef ref;
    Instrument& effect = *ref.object;
    EXPECT_EQ(effect.canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(effect.canProcessSampleSize(kSample64), kResultFalse);

    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    EXPECT_EQ(effect.setupProcessing(setup), kResultOk);
    EXPECT_EQ(effect.GetProcessSetup().maxSamplesPerBlock, 512);
    EXPECT_EQ(effect.GetProcessSetup().sampleRate, 48000.0);
    // The rate differs from the accepted setup's, so a refused setup that was stored all the same
    // would show as 96000.
    ProcessSetup doubles{kRealtime, kSample64, 256, 96000.0};
    EXPECT_EQ(effect.setupProcessing(doubles), kResultFalse);
    EXPECT_EQ(effect.GetProcessSetup().sampleRate, 48000.0);
}

TEST(SingleComponentEffect, EveryFaceIsTheSameObject)
{
    InstrumentRef ref;
    Instrument& effect = *ref.object;
    const TUID* ids[] = {&IComponent_iid, &IAudioProcessor_iid, &IProcessContextRequirements_iid,
                         &IEditController_iid, &IEditController2_iid, &IUnitInfo_iid, &IConnectionPoint_iid,
                         &IPluginBase_iid, &FUnknown_iid};
    // Faces of one object may have different addresses, so each is asked for IComponent and that
    // pointer is compared. Both queries add a reference, hence the two releases in each round.
    for (const TUID* id : ids)
    {
        FUnknown* face = nullptr;
        ASSERT_EQ(effect.queryInterface(*id, reinterpret_cast<void**>(&face)), kResultOk);
        IComponent* component = nullptr;
        ASSERT_EQ(face->queryInterface(IComponent::iid, reinterpret_cast<void**>(&component)), kResultOk);
        EXPECT_EQ(component, static_cast<IComponent*>(&effect));
        component->release();
        face->release();
    }
    void* none = nullptr;
    EXPECT_EQ(effect.queryInterface(IMidiMapping::iid, &none), kNoInterface);
    // Shows that the loop left the count at the 1 it began with: addRef makes it 2 and release
    // brings it back.
    EXPECT_EQ(effect.addRef(), 2u);
    EXPECT_EQ(effect.release(), 1u);
}

} // namespace SingleComponentEffectTests
