#include "MidiOut/OutputMessageHandlers.h"
#include "MidiOut/SysexFrame.h"

#include "LogTestSupport.h"
#include "RecordingMidiPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using Norvane::WrapperLib::FindOutputMessageHandler;
using Norvane::WrapperLib::HasHandler;
using Norvane::WrapperLib::kManufacturerId;
using Norvane::WrapperLib::MidiMessageType;
using Norvane::WrapperLib::MidiRPN;
using Norvane::WrapperLib::OutputAction;
using Norvane::WrapperLib::OutputMessageSettings;
using Norvane::WrapperLib::ParamValue;
using Norvane::WrapperLib::StepIndex;
using TestSupport::Hex;
using TestSupport::RecordingMidiPort;

namespace {

// A whole frame from the bytes after the manufacturer id, as hex text.
std::string Frame(const std::string& body)
{
    return "F0 " + Hex({kManufacturerId.begin(), kManufacturerId.end()}) + " " + body + " F7";
}

ParamValue Text(const std::string& text)
{
    ParamValue value;
    value.SetData(text.data(), text.size());
    return value;
}

OutputAction Action(MidiMessageType type, std::uint64_t version, std::function<void(OutputAction&)> setup = {})
{
    OutputAction action;
    action.mType = type;
    action.mVersion = version;
    action.mSubCommandId = 5;
    if (setup)
        setup(action);
    return action;
}

struct GoldenCase
{
    const char* mName;
    OutputAction mAction;
    ParamValue mValue;
    std::vector<std::string> mExpected;
};

// P (patch id global) 21, S (patch id set values) 22, sub 05 in every case.
OutputMessageSettings Settings()
{
    OutputMessageSettings settings;
    settings.mPatchIdGlobal = 0x21;
    settings.mPatchIdSetValues = 0x22;
    return settings;
}

std::vector<std::string> RunHandler(const OutputAction& action, const ParamValue& value, const OutputMessageSettings& settings)
{
    const auto handler = FindOutputMessageHandler(action.mType, action.mVersion);
    if (handler == nullptr)
        return {"no handler"};
    RecordingMidiPort port;
    handler(port, action, value, settings);
    std::vector<std::string> sent;
    for (const auto& message : port.Messages())
        sent.push_back(Hex(message));
    return sent;
}

const auto Item5 = [](OutputAction& a) { a.mItemId = 5; };
const auto Items345 = [](OutputAction& a) { a.mItems = {3, 4, 5}; };

std::vector<GoldenCase> GoldenCases()
{
    using T = MidiMessageType;
    const std::string hello("Hello\0World", 11);
    const std::string longText(120, 'a');
    return {
        {"set_led v1 item", Action(T::SetLed, 1, Item5), ParamValue(1.0f), {Frame("02 08 03 05 7F")}},
        {"set_led v1 item off", Action(T::SetLed, 1, Item5), ParamValue(0.5f), {Frame("02 08 03 05 00")}},
        {"set_led v2 item", Action(T::SetLed, 2, Item5), ParamValue(1.0f), {Frame("7F 42 02 21 10 05 7F")}},
        {"set_led v1 list, middle selected",
         Action(T::SetLed, 1, Items345),
         ParamValue(0.5f),
         {Frame("02 08 03 03 00"), Frame("02 08 03 04 00"), Frame("02 08 03 05 00"), Frame("02 08 03 04 7F")}},
        {"set_led v2 list, index clamped to the last",
         Action(T::SetLed, 2, Items345),
         ParamValue(1.0f),
         {Frame("7F 42 02 21 10 03 00"), Frame("7F 42 02 21 10 04 00"), Frame("7F 42 02 21 10 05 00"),
          Frame("7F 42 02 21 10 05 7F")}},
        {"set_led v1 list, item 0 selected only switches the others off",
         Action(T::SetLed, 1, [](OutputAction& a) { a.mItems = {0, 4}; }),
         ParamValue(0.0f),
         {Frame("02 08 03 04 00")}},
        {"set_value v1 item, 128 steps", Action(T::SetValue, 1, Item5), ParamValue(1.0f), {Frame("02 02 03 05 7F")}},
        {"set_value v1 item, named values",
         Action(T::SetValue, 1, [](OutputAction& a) { a.mItemId = 5, a.mDiscreteValueCount = 4; }),
         ParamValue(0.5f),
         {Frame("02 02 03 05 02")}},
        {"set_value v2 item, onvalue",
         Action(T::SetValue, 2, [](OutputAction& a) { a.mItemId = 5, a.mOnValue = 64; }),
         ParamValue(0.1f),
         {Frame("7F 42 02 22 05 05 40")}},
        {"set_value v2 list",
         Action(T::SetValue, 2, [](OutputAction& a) { a.mItems = {3, 4}; }),
         ParamValue(0.9f),
         {Frame("7F 42 02 22 05 03 00"), Frame("7F 42 02 22 05 04 00"), Frame("7F 42 02 22 05 04 7F")}},
        {"set_value v2 multiple items: not sent",
         Action(T::SetValue, 2, [](OutputAction& a) { a.mItems = {3}, a.mUseMultipleItems = true; }),
         ParamValue(0.9f),
         {}},
        {"set_led_color v2 item", Action(T::SetLedColor, 2, Item5), ParamValue(0.6f), {Frame("7F 42 02 21 11 05 7F")}},
        {"set_led_color v2 list: every item gets the maximum",
         Action(T::SetLedColor, 2, [](OutputAction& a) { a.mItems = {3, 0, 4}, a.mOnValue = 10; }),
         ParamValue(0.0f),
         {Frame("7F 42 02 21 11 03 0A"), Frame("7F 42 02 21 11 04 0A")}},
        {"lcd v2 two lines",
         Action(T::Lcd, 2),
         Text(hello),
         {Frame("7F 42 04 21 60 48 65 6C 6C 6F 00 57 6F 72 6C 64")}},
        {"lcd v2 cut at 99 bytes",
         Action(T::Lcd, 2),
         Text(longText),
         {Frame("7F 42 04 21 60 " + Hex(std::vector<std::uint8_t>(99, 'a')))}},
        {"lcd v2 float value: nothing", Action(T::Lcd, 2), ParamValue(0.5f), {}},
        {"lcd v2 two empty lines: nothing", Action(T::Lcd, 2), Text(std::string("\0", 1)), {}},
        {"lcd v2 UTF-8 text is kept to seven bits", Action(T::Lcd, 2), Text("\xC3\xA9"), {Frame("7F 42 04 21 60 43 29")}},
        {"lcd v3 scroll message",
         Action(T::Lcd, 3),
         Text(std::string("\x15\x03\x02\x2C\x00", 5)),
         {Frame("7F 42 00 21 05 15 03 02 2C 00")}},
        {"lcd v3 masks text bytes", Action(T::Lcd, 3), Text("\xE9"), {Frame("7F 42 00 21 05 69")}},
        {"lcd v3 empty value still sends the header", Action(T::Lcd, 3), Text(""), {Frame("7F 42 00 21 05")}},
        {"set_value_wide v2 item, 16384 steps",
         Action(T::SetValueWide, 2, Item5),
         ParamValue(1.0f),
         {Frame("7F 42 0A 22 05 05 7F 7F")}},
        {"set_value_wide v2 item, onvalue whatever the value",
         Action(T::SetValueWide, 2, [](OutputAction& a) { a.mItemId = 5, a.mOnValue = 3; }),
         ParamValue(1.0f),
         {Frame("7F 42 0A 22 05 05 00 03")}},
        {"set_value_wide v2 list",
         Action(T::SetValueWide, 2, [](OutputAction& a) { a.mItems = {3, 4}, a.mSubCommandId = -1; }),
         ParamValue(0.0f),
         {Frame("7F 42 0A 22 00 03 00 00"), Frame("7F 42 0A 22 00 04 00 00"), Frame("7F 42 0A 22 00 03 00 7F")}},
        {"set_led_color_string v2",
         Action(T::SetLedColorString, 2, [](OutputAction& a) { a.mItemId = 5, a.mValues = {"\x7F\x00", "red"}; }),
         ParamValue(1.0f),
         {Frame("7F 42 04 21 16 05 72 65 64")}},
        {"set_led_color_string v2 list mode: nothing",
         Action(T::SetLedColorString, 2, [](OutputAction& a) { a.mValues = {"red"}; }),
         ParamValue(1.0f),
         {}},
        {"set_led_color_string v3 colour and brightness",
         Action(T::SetLedColorString, 3, [](OutputAction& a) { a.mItemId = 5, a.mValues = {"FF0000,64"}; }),
         ParamValue(0.0f),
         {Frame("7F 42 00 21 03 05 7F 01 01 40")}},
        {"set_led_color_string v3 colour alone",
         Action(T::SetLedColorString, 3, [](OutputAction& a) { a.mItemId = 5, a.mValues = {"00FF00"}; }),
         ParamValue(0.0f),
         {Frame("7F 42 00 21 03 05 01 7F 01 00")}},
        {"set_led_color_string v3 grey with a number sign",
         Action(T::SetLedColorString, 3, [](OutputAction& a) { a.mItemId = 5, a.mValues = {"#808080"}; }),
         ParamValue(0.0f),
         {Frame("7F 42 00 21 03 05 40 40 40 00")}},
        {"set_led_color_string v3 bad brightness: nothing",
         Action(T::SetLedColorString, 3, [](OutputAction& a) { a.mItemId = 5, a.mValues = {"FF0000,x"}; }),
         ParamValue(0.0f),
         {}},
        {"connect v3",
         Action(T::Connect, 3, [](OutputAction& a) { a.mItemId = 1, a.mSubCommandId = 1; }),
         ParamValue(0.0f),
         {Frame("7F 42 00 21 01 01")}},
        {"set_property v3 item, 128 steps",
         Action(T::SetProperty, 3, [](OutputAction& a) { a.mItemId = 5, a.mIndex = 2; }),
         ParamValue(1.0f),
         {Frame("7F 42 00 22 05 05 02 7F 00")}},
        {"set_property v3 multiple items",
         Action(T::SetProperty, 3,
                [](OutputAction& a) { a.mItems = {3, 0}, a.mUseMultipleItems = true, a.mDiscreteValueCount = 4; }),
         ParamValue(0.5f),
         {Frame("7F 42 00 22 05 03 00 02 00"), Frame("7F 42 00 22 05 00 00 02 00")}},
        {"set_property v3 plain list: not sent",
         Action(T::SetProperty, 3, [](OutputAction& a) { a.mItems = {3}; }),
         ParamValue(0.5f),
         {}},
        {"soft_connect v3",
         Action(T::SoftConnect, 3, [](OutputAction& a) { a.mSubCommandId = 6; }),
         ParamValue(1.0f),
         {Frame("7F 42 00 21 06 01")}},
        {"rpn output is disabled", Action(T::Rpn, 1, [](OutputAction& a) { a.mItemId = 7; }), ParamValue(0.5f), {}},
    };
}

} // namespace

TEST(OutputMessageHandlers, GoldenBytesOfEveryHandler)
{
    for (const GoldenCase& c : GoldenCases())
        EXPECT_EQ(RunHandler(c.mAction, c.mValue, Settings()), c.mExpected) << c.mName;
}

// A byte with bit 7 set between F0 and F7 would end or corrupt the frame on the wire.
TEST(OutputMessageHandlers, FramesCarryOnlySevenBitBytesAndSayWhenTheyCutOne)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"midi", CLog::Warning}}, &recorder);
    OutputMessageSettings settings = Settings();
    settings.mPatchIdGlobal = 0x1A1; // low byte A1
    settings.mPatchIdSetValues = 0xFF;
    std::vector<GoldenCase> cases = GoldenCases();
    cases.push_back({"unset sub-command", Action(MidiMessageType::Connect, 3, [](OutputAction& a) {
                         a.mItemId = 200, a.mSubCommandId = -1;
                     }),
                     ParamValue(0.0f),
                     {}});
    cases.push_back({"large soft connect", Action(MidiMessageType::SoftConnect, 3), ParamValue(200.0f), {}});
    for (const GoldenCase& c : cases)
    {
        RecordingMidiPort port;
        FindOutputMessageHandler(c.mAction.mType, c.mAction.mVersion)(port, c.mAction, c.mValue, settings);
        for (const auto& message : port.Messages())
        {
            ASSERT_GE(message.size(), 2u) << c.mName;
            if (message.front() != 0xF0)
                continue; // a controller change: its own data bytes are built seven-bit
            EXPECT_EQ(message.back(), 0xF7) << c.mName;
            for (std::size_t i = 1; i + 1 < message.size(); ++i)
                EXPECT_LT(message[i], 0x80) << c.mName << ": " << Hex(message);
        }
    }
    EXPECT_EQ(RunHandler(Action(MidiMessageType::SetLed, 2, Item5), ParamValue(1.0f), settings),
              std::vector<std::string>{Frame("7F 42 02 21 10 05 7F")});
    ASSERT_FALSE(recorder.lines.empty());
    EXPECT_NE(recorder.lines.back().find("SetLed: bytes above 127 were cut to seven bits."), std::string::npos);
}

TEST(OutputMessageHandlers, RpnAndNrpnSendFourControllerChangesOnChannelOne)
{
    OutputMessageSettings settings = Settings();
    settings.mRPNOutputDisabled = false;
    const OutputAction rpn = Action(MidiMessageType::Rpn, 1, [](OutputAction& a) { a.mItemId = 0x87; });
    EXPECT_EQ(RunHandler(rpn, ParamValue(0.5f), settings), (std::vector<std::string>{"B0 64 07", "B0 65 01", "B0 26 7F",
                                                                               "B0 06 3F"}));
    const OutputAction nrpn = Action(MidiMessageType::Nrpn, 3, [](OutputAction& a) { a.mItemId = 7; });
    EXPECT_EQ(RunHandler(nrpn, ParamValue(2.0f), settings), (std::vector<std::string>{"B0 62 07", "B0 63 00", "B0 26 7F",
                                                                                "B0 06 7F"}));
    settings.mRPNFormat = MidiRPN::kMappedValue;
    settings.mMappedRpnValue = [](const OutputAction&, float v) -> std::optional<std::int32_t> {
        if (v > 1.0f)
            return std::nullopt;
        return 200;
    };
    EXPECT_EQ(RunHandler(rpn, ParamValue(0.5f), settings), (std::vector<std::string>{"B0 64 07", "B0 65 01", "B0 26 48",
                                                                               "B0 06 01"}));
    EXPECT_TRUE(RunHandler(rpn, ParamValue(2.0f), settings).empty()) << "outside the mapping range";
}

TEST(OutputMessageHandlers, TableMatchesTheVersionsTheFileAccepts)
{
    for (std::size_t type = 0; type < Norvane::WrapperLib::kMidiMessageTypeCount; ++type)
        for (std::uint64_t version = 0; version <= 4; ++version)
        {
            const auto t = static_cast<MidiMessageType>(type);
            EXPECT_EQ(FindOutputMessageHandler(t, version) != nullptr, HasHandler(t, version))
                << type << " v" << version;
        }
    EXPECT_EQ(FindOutputMessageHandler(static_cast<MidiMessageType>(12), 2), nullptr);
}

TEST(OutputMessageHandlers, StepIndexTruncatesAndClamps)
{
    EXPECT_EQ(StepIndex(0.5f, 3), 1);
    EXPECT_EQ(StepIndex(1.0f, 3), 2);
    EXPECT_EQ(StepIndex(-0.5f, 3), 0);
    EXPECT_EQ(StepIndex(0.9999f, 16384), 16382);
    EXPECT_EQ(StepIndex(0.5f, 0), 0);
    EXPECT_EQ(StepIndex(std::numeric_limits<float>::quiet_NaN(), 4), 0);
    EXPECT_EQ(StepIndex(std::numeric_limits<float>::infinity(), 4), 3);
}
