#include "MidiMapping/EncoderDecoding.h"

#include <gtest/gtest.h>

using namespace Norvane::WrapperLib;
using namespace Norvane::WrapperLib::EncoderDecoding;

TEST(EncoderDecoding, PalmkeysMk2NeedsFiveDetentsPerStepAndRestartsOnReversal)
{
    float accumulator = 0.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ScaleEncoderSteps(3, "Palmkeys mkII", accumulator), 0) << i;
    EXPECT_EQ(ScaleEncoderSteps(1, "Palmkeys mkII", accumulator), 1);
    EXPECT_EQ(accumulator, 0.0f);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ScaleEncoderSteps(1, "Palmkeys mkII", accumulator), 0);
    // Turning back starts the count afresh: four more detents give nothing, the fifth one step.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ScaleEncoderSteps(-2, "Palmkeys mkII", accumulator), 0) << i;
    EXPECT_EQ(ScaleEncoderSteps(-2, "Palmkeys mkII", accumulator), -1);

    float other = 0.0f;
    EXPECT_EQ(ScaleEncoderSteps(5, "Tonedeck mk3", other), 1);
    EXPECT_EQ(ScaleEncoderSteps(-5, "Tonedeck mk3", other), -1);
    EXPECT_EQ(ScaleEncoderSteps(0, "Tonedeck mk3", other), 0);
}

TEST(EncoderDecoding, AbsoluteKnobsStepByDirection)
{
    const ParamId id = 4242;
    ControlMemories memories;
    EXPECT_EQ(AbsoluteKnobStep(memories, id, 0.3f), 0);
    EXPECT_EQ(AbsoluteKnobStep(memories, id, 0.4f), 1);
    EXPECT_EQ(AbsoluteKnobStep(memories, id, 0.2f), -1);
    EXPECT_EQ(AbsoluteKnobStep(memories, id, 0.2f), -1); // equal, low half
    EXPECT_EQ(AbsoluteKnobStep(memories, id, 0.9f), 1);
    EXPECT_EQ(AbsoluteKnobStep(memories, id, 0.9f), 1); // equal, high half
    EXPECT_EQ(AbsoluteKnobStep(memories, id + 1, 0.9f), 0);
    EXPECT_TRUE(IsAbsoluteKnobController("Generic 9 Knobs + 9 Faders"));
    EXPECT_FALSE(IsAbsoluteKnobController("Palmkeys mkII"));
}

TEST(EncoderDecoding, ButtonsToggleOnlyForPebblepadUnderBitwig)
{
    const ParamId id = 777;
    ControlMemories memories;
    EXPECT_EQ(ToggleButtonForHost(memories, id, 0.3f, "Pebblepad", kBitwigHostCode), 1.0f);
    EXPECT_EQ(ToggleButtonForHost(memories, id, 0.3f, "Pebblepad", kBitwigHostCode), 0.0f);
    EXPECT_EQ(ToggleButtonForHost(memories, id, 0.3f, "Pebblepad", kBitwigHostCode), 1.0f);
    EXPECT_EQ(ToggleButtonForHost(memories, id, 0.3f, "Pebblepad", 21), 0.3f);
    EXPECT_EQ(ToggleButtonForHost(memories, id, 0.3f, "Palmkeys 3", kBitwigHostCode), 0.3f);
}

TEST(EncoderDecoding, EachDetentMovesAListedParameterByAtLeastOneEntry)
{
    EXPECT_FLOAT_EQ(EncoderDelta(2, 0.0f, 0), 2.0f / 127.0f);
    EXPECT_FLOAT_EQ(EncoderDelta(1, 0.0f, 4), 0.25f);
    EXPECT_FLOAT_EQ(EncoderDelta(-1, 0.0f, 4), -0.25f);
    EXPECT_FLOAT_EQ(EncoderDelta(100, 0.0f, 4), 100.0f / 127.0f);
    EXPECT_EQ(ToMidiValue(0.5f), 64);
    EXPECT_EQ(ToMidiValue(64.0f / 127.0f), 64);
}
