#include "Midi/MidiRPN.h"

#include <gtest/gtest.h>

#include <vector>

using Norvane::WrapperLib::MidiRPN;

namespace {

struct CC
{
    int controller;
    int value;
    int channel;
};

// The messages a sequence of controller changes completes, in order.
std::vector<MidiRPN::Message> Feed(MidiRPN& parser, const std::vector<CC>& sequence)
{
    std::vector<MidiRPN::Message> out;
    for (const CC& cc : sequence)
        if (auto message = parser.ProcessCC(cc.controller, static_cast<std::uint8_t>(cc.value), cc.channel))
            out.push_back(*message);
    return out;
}

} // namespace

TEST(MidiRPN, CompletesOnTheSecondDataByteWhicheverComesFirst)
{
    MidiRPN parser;
    auto out = Feed(parser, {{99, 2, 3}, {98, 2, 3}, {6, 10, 3}, {38, 5, 3}});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].mNumber, 0x0102);
    EXPECT_EQ(out[0].mValue, 10 * 128 + 5);
    EXPECT_TRUE(out[0].mIsNRPN);
    EXPECT_EQ(out[0].mChannel, 3);

    out = Feed(parser, {{101, 0, 0}, {100, 7, 0}, {38, 127, 0}, {6, 127, 0}});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].mNumber, 7);
    EXPECT_EQ(out[0].mValue, 0x3FFF);
    EXPECT_FALSE(out[0].mIsNRPN);
}

TEST(MidiRPN, WithholdsIncompleteOrInterruptedSequences)
{
    MidiRPN parser;
    // One value per parameter number: the second data pair needs a new number.
    EXPECT_EQ(Feed(parser, {{99, 1, 0}, {98, 1, 0}, {6, 1, 0}, {38, 1, 0}, {6, 2, 0}, {38, 2, 0}}).size(), 1u);
    // A channel change drops the data bytes gathered so far.
    EXPECT_TRUE(Feed(parser, {{99, 1, 0}, {98, 1, 0}, {6, 1, 0}, {38, 1, 1}}).empty());
    // A new number byte drops pending data; other controllers change nothing.
    EXPECT_TRUE(Feed(parser, {{99, 1, 2}, {98, 1, 2}, {6, 1, 2}, {98, 3, 2}, {38, 1, 2}, {7, 1, 2}}).empty());
}
