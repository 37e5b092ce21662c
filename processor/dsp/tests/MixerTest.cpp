/*
 * Feeds the mixer constant inputs block by block and compares its ports and internal state with
 * values worked out by hand or by a separate soft clipper. Each rig owns one mixer and one source
 * per channel; tests patch sources, send settings through Mixer::Update, call Mixer::Process and
 * read the ports directly. Gains glide to their targets, so a settled value needs many blocks
 * first. A rig's settings object keeps its fields from one message to the next.
 */
#include "AllocationCounter.h"
#include "ControlTestPorts.h"
#include "Mixer.h"
#include "ModuleMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Norvane::Processor;
using Norvane::Processor::Testing::SampleSource;
namespace MixerMsg = Norvane::Processor::ModuleMessages::Mixer;

namespace {

struct MixerRig
{
    std::unique_ptr<Mixer> mMixer = std::make_unique<Mixer>();
    MixerSettings mSettings;
    SampleSource mSource[kMixerChannels];

    explicit MixerRig(int rate = 44100, std::int64_t voices = 2)
    {
        Mixer::Init(*mMixer);
        mSettings.mVoiceCount = voices;
        EXPECT_EQ(Mixer::Setup(*mMixer, mSettings, Mixer::kSetupMessage, rate), 0);
        for (auto& states : mMixer->mVoiceState)
            for (auto& state : states)
                state = VoiceSounding;
    }

    ~MixerRig() { Mixer::Free(*mMixer); }

    // One port feeds the whole row of voices, so the voices of a channel get equal input. An
    // inactive channel still has a valid source, which the chain tests rely on.
    void Patch(int c, float value, bool active = true)
    {
        mSource[c].Fill(value);
        for (int v = 0; v < kMaxVoices; ++v)
            mMixer->mInput[c][v] = &mSource[c].mPort;
        mMixer->mChannelActive[c] = active ? 1 : 0;
    }

    void Gain(std::int64_t c, float dB, std::int64_t negate = 0, std::int64_t clip = 0)
    {
        mSettings.mChannel = c;
        mSettings.mValue = dB;
        mSettings.mNegate = negate;
        mSettings.mClip = clip;
        Mixer::Update(*mMixer, mSettings, MixerMsg::ChannelGain);
    }

    void Link(std::int64_t c, std::int64_t link = 1)
    {
        mSettings.mChannel = c;
        mSettings.mLink = link;
        Mixer::Update(*mMixer, mSettings, MixerMsg::ChannelLink);
    }

    const float* Out(int c, int v = 0) const { return mMixer->mOut[c][v].mSamples; }
};

} // namespace

TEST(MixerTest, GainSmoothsWithTheRateCoefficientAtEveryRate)
{
    for (int rate : {44100, 48000, 88200, 96000})
    {
        SCOPED_TRACE(rate);
        MixerRig rig(rate);
        rig.Patch(0, 1.0f);
        rig.Gain(0, -6.0f);
        Mixer::Process(*rig.mMixer);
        const double target = std::pow(10.0, -6.0 / 20.0);
        const double k = 1.0 - std::exp(-1.0 / (0.0003 * rate));
        // At 44100 the time constant is 0.0003 * 44100 = 13.23 samples, so k is about 0.0728 and
        // the first output about 1 - 0.4988 * 0.0728 = 0.9637. The gain has already moved one step
        // when the first sample is written.
        EXPECT_NEAR(rig.Out(0)[0], 1.0 + (target - 1.0) * k, 1e-5);
        for (int b = 0; b < 100; ++b)
            Mixer::Process(*rig.mMixer);
        EXPECT_FLOAT_EQ(rig.Out(0)[kModuleBlockLength - 1], static_cast<float>(target));
    }
}

TEST(MixerTest, NegateAndMuteAndChannelClamp)
{
    MixerRig rig;
    rig.Patch(0, 0.5f);
    rig.Patch(15, 0.5f);
    rig.Gain(0, 0.0f, 1);
    rig.Gain(99, -100.0f, 1); // acts on channel 16; the mute ignores the negate flag
    EXPECT_EQ(rig.mMixer->mGain[15], 0.0f);
    for (int b = 0; b < 200; ++b)
        Mixer::Process(*rig.mMixer);
    EXPECT_FLOAT_EQ(rig.Out(0)[5], -0.5f);
    EXPECT_EQ(rig.Out(15)[5], 0.0f);
    // Negative zero compares equal to zero, so the checks above would accept it; the sign bit
    // tells the two apart.
    EXPECT_FALSE(std::signbit(rig.mMixer->mGain[15]));
}

TEST(MixerTest, LinkedChannelsSumIntoTheChainHead)
{
    MixerRig rig;
    rig.Patch(0, 0.1f);
    rig.Patch(1, 0.2f, false);
    rig.Patch(2, 0.3f, false);
    rig.Link(1);
    rig.Link(2);
    rig.Link(0); // channel 1 cannot be linked
    EXPECT_EQ(rig.mMixer->mLinked[0], 0);
    Mixer::Process(*rig.mMixer);
    // 0.1 + 0.2 + 0.3 arrive in the head although indices 1 and 2 are flagged inactive: the active
    // head keeps its chain running. Index 1 still reads 0.2 rather than 0.5, so index 2 adds to
    // the head and not to its neighbour.
    EXPECT_FLOAT_EQ(rig.Out(0)[3], 0.6f);
    EXPECT_FLOAT_EQ(rig.Out(1)[3], 0.2f);
    EXPECT_FLOAT_EQ(rig.Out(2)[3], 0.3f);

    // a linked channel in use after an unused one sums into that one's ports, which start every
    // block from silence rather than keep the sums of the blocks before
    MixerRig unusedHead;
    unusedHead.Patch(1, 0.2f, false);
    unusedHead.Patch(2, 0.3f);
    unusedHead.Link(2);
    // Several blocks are needed to see a build-up: without the clearing, index 1 would read 0.3,
    // 0.6, 0.9 and 1.2. Its own 0.2 is absent because that channel is inactive.
    for (int b = 0; b < 4; ++b)
    {
        Mixer::Process(*unusedHead.mMixer);
        EXPECT_FLOAT_EQ(unusedHead.Out(1)[3], 0.3f) << "block " << b;
        EXPECT_FLOAT_EQ(unusedHead.Out(2)[3], 0.3f) << "block " << b;
    }

    // a chain whose members are all unused stays idle even beside a used channel
    MixerRig idle;
    idle.Patch(0, 0.1f);
    idle.Patch(1, 0.2f, false);
    idle.Patch(2, 0.3f, false);
    idle.Link(2);
    Mixer::Process(*idle.mMixer);
    EXPECT_FLOAT_EQ(idle.Out(0)[3], 0.1f);
    EXPECT_EQ(idle.Out(2)[3], 0.0f);
    EXPECT_EQ(idle.Out(1)[3], 0.0f);
}

TEST(MixerTest, ClampWithoutClipperAndNoClippingOfBlockRateInput)
{
    MixerRig rig;
    rig.Patch(0, 10.0f);
    rig.Patch(1, -10.0f);
    // NaN compares false with every bound, so where it ends up depends on how the clamp orders its
    // comparisons; the expected result is the lower bound.
    rig.Patch(2, std::nanf(""));
    Mixer::Process(*rig.mMixer);
    EXPECT_EQ(rig.Out(0)[0], 6.2831855f);
    EXPECT_EQ(rig.Out(1)[0], -6.2831855f);
    EXPECT_EQ(rig.Out(2)[0], -6.2831855f);

    MixerRig clip;
    clip.Patch(0, 10.0f);
    // A block-rate source bypasses both the clipper and the 6.2831855 clamp, so 10.0 comes out
    // whole here while the same value on index 1 ends near 1.4804.
    clip.mSource[0].mPort.mBlockRate = 1;
    clip.Patch(1, 10.0f);
    clip.Gain(0, 0.0f, 0, 1);
    clip.Gain(1, 0.0f, 0, 1);
    for (int b = 0; b < 3; ++b)
        Mixer::Process(*clip.mMixer);
    EXPECT_FLOAT_EQ(clip.Out(0)[0], 10.0f); // passes untouched
    EXPECT_EQ(clip.mMixer->mOut[0][0].mBlockRate, 1);
    EXPECT_NEAR(clip.Out(1)[kModuleBlockLength - 1], 1.4804f, 1e-3);
}

// The clipped channels of a pass are saturated side by side once the pass has queued them, and the
// bus additions wait for them: a chain head and a linked channel, both clipped, give what each gives
// alone, summed; and a channel that reads the mixer's own output finds it final.
TEST(MixerTest, ClippedChannelsSumAfterSaturationAndAChannelReadingTheMixerFindsItFinal)
{
    constexpr int kVoices = 3;
    MixerRig rig(48000, kVoices);
    rig.Patch(0, 3.0f);
    rig.Patch(1, 0.5f);
    rig.Link(1);
    rig.Gain(0, 0.0f, 0, 1);
    rig.Gain(1, 0.0f, 0, 1);
    for (int v = 0; v < kMaxVoices; ++v)
        rig.mMixer->mInput[2][v] = &rig.mMixer->mOut[0][v];
    rig.mMixer->mChannelActive[2] = 1;

    // The reference has to run once per block in step with the mixer: the level changes with each
    // block (3.0, 2.5, 2.0, 1.5 for the head), and a clipper with a different past could answer
    // differently.
    auto alone = std::make_unique<SoftClipper>();
    SoftClipper::Setup(*alone, 2);
    for (int b = 0; b < 4; ++b)
    {
        for (int c = 0; c < 2; ++c)
            rig.mSource[c].Fill(c == 0 ? 3.0f - 0.5f * static_cast<float>(b) : 0.5f + 0.1f * static_cast<float>(b));
        // The clipper works in place, so it gets copies and the source blocks stay intact for the
        // mixer.
        std::vector<float> head(rig.mSource[0].Block(), rig.mSource[0].Block() + kModuleBlockLength);
        std::vector<float> linked(rig.mSource[1].Block(), rig.mSource[1].Block() + kModuleBlockLength);
        SoftClipper::Process(*alone, head.data(), kModuleBlockLength, 0);
        SoftClipper::Process(*alone, linked.data(), kModuleBlockLength, 1);
        Mixer::Process(*rig.mMixer);
        for (int v = 0; v < kVoices; ++v)
            for (int n = 0; n < kModuleBlockLength; ++n)
            {
                SCOPED_TRACE("block " + std::to_string(b) + ", voice " + std::to_string(v) + ", sample " +
                             std::to_string(n));
                ASSERT_EQ(rig.Out(0, v)[n], head[n] + linked[n]);
                ASSERT_EQ(rig.Out(2, v)[n], rig.Out(0, v)[n]);
            }
    }
    SoftClipper::Free(*alone);
}

TEST(MixerTest, ExponentialAndLinearAmAtFullDepth)
{
    struct Case
    {
        int channel;
        float am;
        float expectedGain;
    };
    // Index 0 follows the exponential law, a factor of 100 per unit of input: 0.01, 1, 100. Index
    // 12 follows the linear law (1 + am) / 2, giving 0, 0.5 and 1.
    for (const Case& tc : {Case{0, -1.0f, 0.01f}, Case{0, 1.0f, 100.0f}, Case{12, -1.0f, 0.0f},
                           Case{12, 1.0f, 1.0f}, Case{12, 0.0f, 0.5f}, Case{0, 0.0f, 1.0f}})
    {
        SCOPED_TRACE(testing::Message() << tc.channel << " " << tc.am);
        MixerRig rig;
        // A level of 0.01 keeps the largest case, 0.01 * 100 = 1, inside the output clamp.
        rig.Patch(tc.channel, 0.01f);
        SampleSource am(1);
        am.Fill(tc.am);
        for (int v = 0; v < kMaxVoices; ++v)
            rig.mMixer->mAmIn[tc.channel][v] = &am.mPort;
        for (int b = 0; b < 200; ++b)
            Mixer::Process(*rig.mMixer);
        EXPECT_NEAR(rig.Out(tc.channel)[kModuleBlockLength - 1], 0.01f * tc.expectedGain, 1e-5);
    }
}

TEST(MixerTest, AmDepthFollowsItsTargetOncePerBlock)
{
    MixerRig rig;
    rig.Patch(0, 0.01f);
    rig.mSettings.mChannel = 0;
    rig.mSettings.mValue = 0.5f;
    Mixer::Update(*rig.mMixer, rig.mSettings, MixerMsg::ChannelAm);
    EXPECT_FLOAT_EQ(rig.mMixer->mAmDepthTarget[0], 2.0f);
    Mixer::Process(*rig.mMixer);
    // The depth takes one step per block, so the coefficient spans 44 samples: 44 / 13.23 = 3.33
    // time constants, k about 0.964, and the depth goes from 1 to about 1.964 on its way to 2.
    const float k = 1.0f - std::exp(-44.0f / (0.0003f * 44100.0f));
    EXPECT_NEAR(rig.mMixer->mAmDepth[0], 1.0f + k, 1e-5);
}

TEST(MixerTest, SilentVoicesAreClearedAndVoiceStatesClamped)
{
    MixerRig rig(44100, 2);
    rig.Patch(0, 0.5f);
    Mixer::Process(*rig.mMixer);
    rig.mSettings.mVoiceIndex = 7; // clamps to voice 1
    rig.mSettings.mVoiceState = VoiceFinished;
    Mixer::Update(*rig.mMixer, rig.mSettings, MixerMsg::VoiceState);
    EXPECT_EQ(rig.mMixer->mVoiceState[5][1], VoiceFinished);
    Mixer::Process(*rig.mMixer);
    EXPECT_EQ(rig.Out(0, 1)[1], 0.0f);
    EXPECT_EQ(rig.mMixer->mOut[0][1].mBlockRate, 1);
    EXPECT_FLOAT_EQ(rig.Out(0, 0)[1], 0.5f);

    // Voice 1 is still marked finished here. Playing every voice overrides that state without
    // changing it, so ClearMonophonic silences the voice again with no new VoiceState message.
    Mixer::Update(*rig.mMixer, rig.mSettings, MixerMsg::SetMonophonic);
    Mixer::Process(*rig.mMixer);
    EXPECT_FLOAT_EQ(rig.Out(0, 1)[1], 0.5f);
    EXPECT_EQ(Mixer::Update(*rig.mMixer, rig.mSettings, 4242), 0);

    // Back from playing every voice, the silent voice is cleared again, though it had been before.
    Mixer::Update(*rig.mMixer, rig.mSettings, MixerMsg::ClearMonophonic);
    Mixer::Process(*rig.mMixer);
    EXPECT_EQ(rig.Out(0, 1)[1], 0.0f);

    // A channel out of use keeps its samples; back in use, its silent voice's are cleared, though
    // the voice had fallen silent meanwhile.
    rig.Patch(2, 0.25f);
    // mVoiceIndex still holds 7 from above, so this message and the later one address voice 1
    // again.
    rig.mSettings.mVoiceState = VoiceSounding;
    Mixer::Update(*rig.mMixer, rig.mSettings, MixerMsg::VoiceState);
    Mixer::Process(*rig.mMixer);
    EXPECT_FLOAT_EQ(rig.Out(2, 1)[1], 0.25f);
    rig.mMixer->mChannelActive[2] = 0;
    rig.mSettings.mVoiceState = VoiceFinished;
    Mixer::Update(*rig.mMixer, rig.mSettings, MixerMsg::VoiceState);
    Mixer::Process(*rig.mMixer);
    EXPECT_FLOAT_EQ(rig.Out(2, 1)[1], 0.25f);
    rig.mMixer->mChannelActive[2] = 1;
    Mixer::Process(*rig.mMixer);
    EXPECT_EQ(rig.Out(2, 1)[1], 0.0f);
    EXPECT_FLOAT_EQ(rig.Out(2, 0)[1], 0.25f);
}

TEST(MixerTest, ProcessDoesNotAllocate)
{
    MixerRig rig(48000, 32);
    for (int c = 0; c < kMixerChannels; ++c)
    {
        rig.Patch(c, 0.3f);
        // The two remainders give all four mixes of the flags: index 0 clips, 1 negates, 2 does
        // neither, 3 does both.
        rig.Gain(c, -3.0f, c % 2, c % 3 == 0);
    }
    rig.Link(4);
    // Created after the rig, whose construction allocates, and read before the rig is destroyed,
    // so the count covers Process and SetSampleRate alone.
    TestSupport::AllocationCounter counter;
    for (int b = 0; b < 50; ++b)
        Mixer::Process(*rig.mMixer);
    Mixer::SetSampleRate(*rig.mMixer, 88200);
    EXPECT_EQ(counter.Count(), 0u);
}
