// Read-back, readouts, the tooltip data parameter, and saving and restoring the state block.

#include "AllocationCounter.h"
#include "CLog.h"
#include "ParameterIds.h"
#include "ParameterTable.h"
#include "TarselProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Norvane::Processor {
namespace {

// The exact size GetState and SetState work with. Parameter fields are 4-byte floats, so a field
// starts at 4 times its number.
constexpr std::int32_t kStateBytes = 3400;

// Runs OnInitialize as well, so tests start from an initialised processor and not from a merely
// created one.
std::unique_ptr<TarselProcessor> FreshProcessor()
{
    auto processor = TarselProcessor::Create();
    processor->OnInitialize();
    return processor;
}

// Starts from a value no parameter here returns. A refused read fails its own check and then also
// the comparison made with the result.
float Read(TarselProcessor& p, std::int32_t index)
{
    float value = -99.0f;
    EXPECT_TRUE(p.GetParameter(index, &value)) << index;
    return value;
}

// The size goes in as the buffer's length and must match exactly for the block to be copied.
std::vector<char> State(TarselProcessor& p)
{
    std::vector<char> state(kStateBytes);
    std::int32_t size = kStateBytes;
    EXPECT_TRUE(p.GetState(state.data(), &size));
    return state;
}

// Compares floats bit by bit: unlike ==, this tells 0 from -0 and treats a NaN as equal to itself.
std::uint32_t Bits(float f)
{
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Momentary controls keep their raw value in the processor; their fields hold derived states.
bool KeptBesideTheBlock(std::int32_t index)
{
    // Reading these back after a restore can't give the source's raw value, so the round-trip test
    // leaves them out. Both ends of the range are included.
    return index == Param::OFF_LFO_SEQUENCEUR ||
           (index >= Param::SUIVANT_PAS1_SEQUENCEUR && index <= Param::SET_PAS8_SEQUENCEUR);
}

// A plausible value for any parameter a host may set: cables name a source, slices a slice.
float RandomValue(std::int32_t index, std::mt19937& random)
{
    // A cable value is the source number divided by 159, so a whole number is drawn first: 10
    // becomes about 0.0629. A free fraction would mostly fall between two sources.
    if (PatchInputOfParameter(index) >= 0)
        return static_cast<float>(std::uniform_int_distribution<int>(0, 159)(random)) / 159.0f;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
}

TEST(ParameterValues, ReadBackOfSpecialParameters)
{
    auto p = FreshProcessor();
    // Must still be 5 after the three refused reads, which shows that a refusal leaves the
    // caller's value alone.
    float value = 5.0f;
    EXPECT_FALSE(p->GetParameter(874, &value));
    EXPECT_FALSE(p->GetParameter(-1, &value));
    EXPECT_FALSE(p->GetParameter(Param::TOOLTIP_TEXT, &value));
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(Read(*p, Param::Panic), 0.0f);
    EXPECT_EQ(Read(*p, Param::TOOLTIP_UPDATE), 0.0f);

    EXPECT_EQ(Read(*p, Param::INPUT_FILTRE1), 0.0f);
    // Reads back one float step below 1, so the host's own value isn't what is returned. The exact
    // bits are pinned because hosts may compare them.
    p->SetParameter(Param::INPUT_FILTRE1, 1.0f);
    EXPECT_EQ(Bits(Read(*p, Param::INPUT_FILTRE1)), Bits(0.99999994f));
    p->SetParameter(Param::IN_SYNC_OSC3, 10.0f / 159.0f);
    EXPECT_EQ(Bits(Read(*p, Param::IN_SYNC_OSC3)), Bits(0.062893078f));

    p->SetParameter(Param::TRANCHE2U_1, 1.0f);
    EXPECT_EQ(Read(*p, Param::TRANCHE2U_1), 1.0f);
    // Slices are held in sixteenths and rounded down: 0.99 * 16 = 15.84 gives 15 / 16 = 0.9375.
    p->SetParameter(Param::TRANCHE1U_8, 0.99f);
    EXPECT_EQ(Read(*p, Param::TRANCHE1U_8), 0.9375f);
    // A driver's width is read from the first of its three oscillators, number 7 for driver 3.
    EXPECT_EQ(Read(*p, Param::WIDTH_OSC_DRV3), Read(*p, Param::WIDTH_OSC7));
    EXPECT_EQ(Read(*p, Param::VOLUME_GENERAL), 0.8f);
}

TEST(ParameterValues, TheTooltipDataParameterNeverWritesPastTheCallersBuffer)
{
    auto p = FreshProcessor();
    // A null buffer asks for the size, so the incoming value is ignored, even a negative one.
    std::int32_t size = -5;
    EXPECT_TRUE(p->GetDataParameter(Param::TOOLTIP_TEXT, nullptr, &size));
    EXPECT_EQ(size, 256);
    EXPECT_FALSE(p->GetDataParameter(825, nullptr, &size));
    EXPECT_EQ(size, 0);

    // The value is itself a parameter number: setting it asks for that parameter's text as the new
    // tooltip.
    p->SetParameter(Param::TOOLTIP_UPDATE, static_cast<float>(Param::VOLUME_GENERAL));
    DataParameterChange* change = nullptr;
    std::int32_t count = 0;
    EXPECT_TRUE(p->GetDataParameterChanges(&change, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(change->mIndex, Param::TOOLTIP_TEXT);
    EXPECT_EQ(change->mSize, 256);
    // Copied into a string, so later steps can compare with this text after the processor's data
    // has changed.
    const std::string text = static_cast<const char*>(change->mData);
    EXPECT_FALSE(text.empty());
    // Fetching the change used it up, so the second call has nothing to announce.
    EXPECT_FALSE(p->GetDataParameterChanges(&change, &count));

    std::array<char, 16> buffer;
    buffer.fill('#');
    // Room for three characters and the terminator. The call still succeeds, cuts the text and
    // answers with the full size of 256.
    size = 4;
    EXPECT_TRUE(p->GetDataParameter(Param::TOOLTIP_TEXT, buffer.data(), &size));
    EXPECT_EQ(size, 256);
    EXPECT_EQ(std::string(buffer.data(), 3), text.substr(0, 3));
    EXPECT_EQ(buffer[3], '\0');
    EXPECT_EQ(buffer[4], '#');

    std::array<char, 256> full{};
    size = 256;
    EXPECT_TRUE(p->GetDataParameter(Param::TOOLTIP_TEXT, full.data(), &size));
    EXPECT_EQ(std::string(full.data()), text);

    // A parameter without a text leaves the tooltip as it was and announces nothing.
    for (const std::int32_t silent : {Param::FREQ_OSC1, Param::INPUT_VCA1, std::int32_t{900}})
    {
        p->SetParameter(Param::TOOLTIP_UPDATE, static_cast<float>(silent));
        EXPECT_FALSE(p->GetDataParameterChanges(&change, &count)) << silent;
        // Refilled each time, so the text found below must have been written by this call.
        full.fill('#');
        EXPECT_TRUE(p->GetDataParameter(Param::TOOLTIP_TEXT, full.data(), &size));
        EXPECT_EQ(std::string(full.data()), text) << silent;
    }
}

// Keeps each log line so that a test can search them after the calls.
struct RecordingOutput : CLog::Output
{
    std::vector<std::string> lines;
    void Receive(const std::string& line) override { lines.push_back(line); }
};

TEST(ParameterValues, SettingTheTooltipDataWithAWrongSizeIsRefusedAndLogged)
{
    auto p = FreshProcessor();
    RecordingOutput output;
    // The log is shared by the whole process, so the output and settings changed here must be put
    // back before the test ends.
    CLog& log = CSingleton<CLog>::GetInstance();
    {
        CLog::Settings settings;
        settings.LogInRelease = true;
        settings.mCategories = {{"dsp", CLog::Debug}};
        // The lock covers just the replacement of the settings and is released before the output
        // is set.
        std::lock_guard lock(log.GetMutex());
        log.ReplaceSettings(std::move(settings));
    }
    log.SetOutput(&output);
    const char data[256] = "host text";
    // One byte short of the 256 required, the nearest wrong size.
    std::int32_t size = 255;
    EXPECT_FALSE(p->SetDataParameter(Param::TOOLTIP_TEXT, data, &size));
    size = 256;
    // The right size is accepted, yet the host's text isn't taken over: the last check finds no
    // "host" in the tooltip.
    EXPECT_TRUE(p->SetDataParameter(Param::TOOLTIP_TEXT, data, &size));
    EXPECT_FALSE(p->SetDataParameter(Param::TOOLTIP_UPDATE, data, &size));
    // The output object lives on this function's stack, so the log has to let go of it before the
    // function returns.
    log.SetOutput(nullptr);
    {
        std::lock_guard lock(log.GetMutex());
        log.ReplaceSettings(CLog::Settings{});
    }
    // The lines are joined because the expected message contains a line break.
    std::string all;
    for (const auto& line : output.lines)
        all += line;
    EXPECT_NE(all.find("Set Parameter size failed for paramId 826\n[LOG] ## inByteSize = 255"), std::string::npos) << all;
    std::array<char, 256> tooltip{};
    EXPECT_TRUE(p->GetDataParameter(Param::TOOLTIP_TEXT, tooltip.data(), &size));
    EXPECT_EQ(std::string(tooltip.data()).find("host"), std::string::npos);
}

TEST(OutputReadouts, FormantBandsArePublishedOnceAfterAVowelChange)
{
    auto p = FreshProcessor();
    ParameterChange* changes = nullptr;
    std::int32_t count = 0;
    EXPECT_FALSE(p->GetOutputValues(&changes, &count));
    p->SetParameter(Param::FORMANT_VOYELLE, 0.5f);
    // Fatal on failure, because the loop below reads through the pointer this call fills in.
    ASSERT_TRUE(p->GetOutputValues(&changes, &count));
    ASSERT_EQ(count, 12);
    // The twelve readouts must come in parameter order from FORMANT1_FREQ and agree with what a
    // normal read returns.
    for (std::int32_t k = 0; k < 12; ++k)
    {
        EXPECT_EQ(changes[k].mIndex, Param::FORMANT1_FREQ + k);
        EXPECT_EQ(changes[k].mValue, Read(*p, Param::FORMANT1_FREQ + k));
    }
    EXPECT_FALSE(p->GetOutputValues(&changes, &count));

    // The same vowel again is published again: the host may have moved the bands meanwhile.
    p->SetParameter(Param::FORMANT_VOYELLE, 0.5f);
    ASSERT_TRUE(p->GetOutputValues(&changes, &count));
    EXPECT_EQ(count, 12);
    // Other formant parameters publish nothing.
    p->SetParameter(Param::FORMANT_VM_AMOUNT, 0.9f);
    p->SetParameter(Param::FORMANT2_GAIN, 0.9f);
    EXPECT_FALSE(p->GetOutputValues(&changes, &count));
}

TEST(OutputReadouts, LedsFollowCablesCyclesAndPads)
{
    auto p = FreshProcessor();
    p->SetParameter(Param::INPUT_FILTRE1, 5.0f / 159.0f);
    // Raised by hand, since no audio is rendered in this test.
    p->Engine().mLfos[0].mCycleFlag = 1;
    p->SetParameter(Param::INPUT_VCA1, 118.0f / 159.0f); // pad 1 x feeds input 132
    // Null arguments are allowed: the call still refreshes the LED values that the reads below
    // return.
    p->GetOutputValues(nullptr, nullptr);
    EXPECT_EQ(Read(*p, Param::LED_FILTER_CUTOFF1), 1.0f);
    EXPECT_EQ(Read(*p, Param::LED_FILTER_CUTOFF2), 0.0f);
    EXPECT_EQ(Read(*p, Param::LED_LFO1), 1.0f);
    // Steps count from 0, so 2 lights the third LED and the other seven must be dark.
    p->Engine().mSequencer.mCurrentStep = 2;
    p->GetOutputValues(nullptr, nullptr);
    for (std::int32_t step = 0; step < 8; ++step)
        EXPECT_EQ(Read(*p, Param::LED_SEQ_STEP1 + step), step == 2 ? 1.0f : 0.0f);
    p->Engine().mLfos[0].mCycleFlag = 1;
    p->GetOutputValues(nullptr, nullptr);
    // The pad shows its target input plus one, divided by 207: input 132 gives 133 / 207, about
    // 0.64. The 0 on the unpatched y axis therefore can't be mistaken for input 0.
    EXPECT_EQ(Read(*p, Param::TEXT_2DPAD1_X), 133.0f * (1.0f / 207.0f));
    EXPECT_EQ(Read(*p, Param::TEXT_2DPAD1_Y), 0.0f);
    p->SetParameter(Param::INPUT_FILTRE1, 0.0f);
    // The cable is gone and the cycle flag was used up by the previous readout, so both LEDs go
    // out.
    p->GetOutputValues(nullptr, nullptr);
    EXPECT_EQ(Read(*p, Param::LED_FILTER_CUTOFF1), 0.0f);
    EXPECT_EQ(Read(*p, Param::LED_LFO1), 0.0f);
}

// The clock's LED and the two input LEDs show what the renderer raised since the last readout, then go out.
TEST(OutputReadouts, TheClockAndInputLedsLightOnceAfterTheirEventAndGoOutOnceRead)
{
    auto p = FreshProcessor();
    // The first readout, before any event, gives the dark state the later checks compare with.
    p->GetOutputValues(nullptr, nullptr);
    EXPECT_EQ(Read(*p, Param::LED_OSC_FREQ), 0.0f);
    EXPECT_EQ(Read(*p, Param::LED_INPUT_LEFT), 0.0f);
    EXPECT_EQ(Read(*p, Param::LED_INPUT_RIGHT), 0.0f);
    p->Engine().mSequencer.mClockTick = 1;
    // Index 1 is the right input. The left LED must stay dark, which would reveal swapped
    // channels.
    p->Engine().mInputActivity[1] = 1;
    p->GetOutputValues(nullptr, nullptr);
    EXPECT_EQ(Read(*p, Param::LED_OSC_FREQ), 1.0f);
    EXPECT_EQ(Read(*p, Param::LED_INPUT_LEFT), 0.0f);
    EXPECT_EQ(Read(*p, Param::LED_INPUT_RIGHT), 1.0f);
    p->GetOutputValues(nullptr, nullptr);
    EXPECT_EQ(Read(*p, Param::LED_OSC_FREQ), 0.0f);
    EXPECT_EQ(Read(*p, Param::LED_INPUT_RIGHT), 0.0f);
}

TEST(ProcessorState, GetStateAnswersTheSizeAndCopiesOnlyWithTheRightOne)
{
    auto p = FreshProcessor();
    std::vector<char> buffer(kStateBytes, '#');
    // Size 0 is a question: the call answers with the size and leaves the buffer alone, although
    // one was passed.
    std::int32_t size = 0;
    EXPECT_TRUE(p->GetState(buffer.data(), &size));
    EXPECT_EQ(size, kStateBytes);
    EXPECT_EQ(buffer[0], '#');
    // A wrong size is refused but corrected to 3400 in place, which is why the next call succeeds
    // with the same variable.
    size = 100;
    EXPECT_FALSE(p->GetState(buffer.data(), &size));
    EXPECT_EQ(size, kStateBytes);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_TRUE(p->GetState(buffer.data(), &size));
    // The block begins with a float that must read 2.0, ahead of the parameter fields.
    float header = 0.0f;
    std::memcpy(&header, buffer.data(), sizeof header);
    EXPECT_EQ(header, 2.0f);
    EXPECT_STREQ(buffer.data() + 3344, "defaut");
}

TEST(ProcessorState, AnEmptyStateGivesTheInitPatch)
{
    auto p = FreshProcessor();
    p->SetParameter(Param::VOLUME_GENERAL, 0.1f);
    p->SetParameter(Param::INPUT_VCA1, 0.5f);
    // Null with length 0 counts as success and resets everything, including the two parameters
    // changed above.
    EXPECT_TRUE(p->SetState(nullptr, 0));
    EXPECT_EQ(Read(*p, Param::VOLUME_GENERAL), 0.8f);
    EXPECT_EQ(Read(*p, Param::INPUT_VCA1), 0.0f);
    EXPECT_EQ(Read(*p, Param::TUNE_OSC2), 0.51f);
    EXPECT_EQ(Read(*p, Param::TRANCHE1U_5), 6.0f * 0.0625f);
    // The engine's own table is checked too: -1 means that nothing is plugged into the input.
    EXPECT_EQ(p->Engine().mSourceOfInput[132], -1);
}

TEST(ProcessorState, AStateFromAnotherProcessorReproducesEveryParameterBitExactly)
{
    auto source = FreshProcessor();
    // A fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937 random(17);
    // In the second round each parameter is set while the others already hold random values, which
    // brings out settings that depend on each other. PresetLoading and Panic are left out.
    for (int round = 0; round < 2; ++round)
        for (std::int32_t index = 0; index < kParameterCount; ++index)
            if (index != Param::PresetLoading && index != Param::Panic)
                source->SetParameter(index, RandomValue(index, random));
    // Oscillators 2 and 3 differ from oscillator 1 although a driver governs all three.
    source->SetParameter(Param::WIDTH_OSC2, 0.9f);
    // Falls between two choices: 0.42 lies in the fifth tenth, so the field should hold that
    // tenth's middle, 0.45.
    source->SetParameter(Param::SUIVANT_PAS5_SEQUENCEUR, 0.42f);
    const std::vector<char> saved = State(*source);

    auto restored = FreshProcessor();
    {
        // Opened after the processor is built, so the zero applies to SetState alone.
        TestSupport::AllocationCounter counter;
        EXPECT_TRUE(restored->SetState(saved.data(), kStateBytes));
        EXPECT_EQ(counter.Count(), 0u);
    }
    for (std::int32_t index = 0; index < kParameterCount; ++index)
    {
        if (StateFieldOfParameter(index) < 0 || KeptBesideTheBlock(index))
            continue;
        EXPECT_EQ(Bits(Read(*restored, index)), Bits(Read(*source, index))) << ParameterName(index);
    }
    std::vector<char> again = State(*restored);
    // These fields hold derived states that may differ after a restore. Taking them from the saved
    // block lets the next check compare all the other bytes.
    for (std::int32_t index = Param::OFF_LFO_SEQUENCEUR; index <= Param::SET_PAS8_SEQUENCEUR; ++index)
        std::memcpy(again.data() + 4 * StateFieldOfParameter(index), saved.data() + 4 * StateFieldOfParameter(index), 4);
    EXPECT_EQ(again, saved);
    // Checked separately, because the copy above would hide a difference in this field.
    EXPECT_EQ(Bits(StoredValue(reinterpret_cast<const float*>(State(*restored).data()), Param::SUIVANT_PAS5_SEQUENCEUR)),
              Bits(StoredValue(reinterpret_cast<const float*>(saved.data()), Param::SUIVANT_PAS5_SEQUENCEUR)));
    // An equal block doesn't prove that the engine received the values, so cables, the next step
    // of step 5 and a level are compared in the engines themselves.
    EXPECT_EQ(restored->Engine().mSourceOfInput, source->Engine().mSourceOfInput);
    EXPECT_EQ(restored->Engine().mSequencer.mNext[4], source->Engine().mSequencer.mNext[4]);
    EXPECT_EQ(restored->Engine().mChains[0].mLevelDb, source->Engine().mChains[0].mLevelDb);
}

TEST(ProcessorState, RestoredCableFieldsThatNameNoSourceAreNoCable)
{
    auto p = FreshProcessor();
    std::vector<char> state = State(*p);
    // Writes straight into the saved bytes, which allows values that SetParameter would never
    // store.
    const auto put = [&](std::int32_t index, float value) {
        std::memcpy(state.data() + 4 * StateFieldOfParameter(index), &value, sizeof value);
    };
    // The block holds cables as plain source numbers, not as fractions of 159, so 500 is beyond
    // the last source.
    put(Param::INPUT_VCA1, 500.0f);
    put(Param::INPUT_VCA2, std::numeric_limits<float>::quiet_NaN());
    // A valid source among the bad ones: it must survive, so the whole state isn't thrown away
    // because of its neighbours.
    put(Param::INPUT_FILTRE1, 158.0f);
    EXPECT_TRUE(p->SetState(state.data(), kStateBytes));
    EXPECT_EQ(p->Engine().mSourceOfInput[132], -1);
    EXPECT_EQ(p->Engine().mSourceOfInput[133], -1);
    EXPECT_EQ(p->Engine().mSourceOfInput[84], 158);
    EXPECT_EQ(Read(*p, Param::INPUT_VCA1), 0.0f);
    EXPECT_EQ(Read(*p, Param::INPUT_VCA2), 0.0f);
}

} // namespace
} // namespace Norvane::Processor
