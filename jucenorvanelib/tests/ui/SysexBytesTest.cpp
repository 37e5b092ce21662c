/*
 * Checks that an appended data byte is masked to seven bits, and that a byte vector is framed in
 * place before the message takes its copy.
 */
#include "Graphics/SysexBytes.h"

#include <gtest/gtest.h>

using namespace Norvane::JuceNorvaneLib::Graphics;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes BytesOf(const juce::MidiMessage& message)
{
    return Bytes(message.getRawData(), message.getRawData() + message.getRawDataSize());
}

TEST(SysexBytesTest, DataBytesKeepTheirLowSevenBits)
{
    Bytes bytes{0xF0, 0x81};
    for (unsigned char value : {0x00, 0x7F, 0x80, 0xFF})
        AppendSysexDataByte(bytes, value);
    EXPECT_EQ(bytes, (Bytes{0xF0, 0x81, 0x00, 0x7F, 0x00, 0x7F}));
}

TEST(SysexBytesTest, FramesAreClosedInPlaceAndCopiedIntoTheMessage)
{
    struct Case
    {
        Bytes in;
        Bytes framed;
    };
    // F0 is put in front unless it is already the first byte, but F7 is added every time, so a
    // frame that was already closed ends in two. Bytes in between are not masked: 81 stays 81.
    const std::vector<Case> cases{
        {{0xF0, 0x01, 0x02}, {0xF0, 0x01, 0x02, 0xF7}},
        {{0x01, 0x02}, {0xF0, 0x01, 0x02, 0xF7}},
        {{0xF0}, {0xF0, 0xF7}},
        {{0xF0, 0x01, 0xF7}, {0xF0, 0x01, 0xF7, 0xF7}},
        {{0xF7, 0x01}, {0xF0, 0xF7, 0x01, 0xF7}},
        {{0xF0, 0x81}, {0xF0, 0x81, 0xF7}},
        {{}, {0xF0, 0xF7}},
    };
    for (const Case& c : cases)
    {
        Bytes bytes = c.in;
        const juce::MidiMessage message = MakeSysexMessage(bytes);
        EXPECT_EQ(bytes, c.framed);
        // The message owns its copy: the caller's vector may go at once.
        bytes.assign(bytes.size(), 0x55);
        EXPECT_EQ(BytesOf(message), c.framed);
        EXPECT_EQ(message.getTimeStamp(), 0.0);
    }
}

} // namespace
