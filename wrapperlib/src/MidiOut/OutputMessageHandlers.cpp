/*
 * Turns one output action and one parameter value into the MIDI data a hardware controller takes.
 * FindOutputMessageHandler picks a handler from a table by message type and protocol version, and
 * the caller then runs it with a port, the action, the value and the settings. Most handlers
 * reduce the value to a small integer, often through StepIndex, and build a sysex frame that
 * FrameSender passes to SendMidiMessage. The RPN and NRPN handlers take another path: they put
 * four controller changes in one buffer and give it straight to the port. Nothing is kept between
 * calls, so a repeated value is sent again.
 */
#include "MidiOut/OutputMessageHandlers.h"

#include "CLog.h"
#include "CSingleton.h"
#include "MidiOut/SysexFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib {

namespace {

constexpr std::uint8_t kFunctionValue = 0x02;
constexpr std::uint8_t kFunctionLed = 0x08;
constexpr std::uint8_t kCommandItemParam = 0x02;
constexpr std::uint8_t kCommandText = 0x04;
constexpr std::uint8_t kCommandWideValue = 0x0A;
constexpr std::uint8_t kCommandGeneric = 0x00;
constexpr std::uint8_t kParamLed = 0x10;
constexpr std::uint8_t kParamLedColor = 0x11;
constexpr std::uint8_t kParamColorString = 0x16;
constexpr std::uint8_t kTextLcd = 0x60;
constexpr std::uint8_t kGenericColor = 0x03;
// Counts text bytes only. The display frame puts 5 bytes before its text and the colour string
// frame puts 6, so limits of 99 and 98 both come to 104 bytes, before whatever SysexFrame itself
// adds.
constexpr std::size_t kMaxLcdBytes = 99;
constexpr std::size_t kMaxColorStringBytes = 98;
// Used to test whether a display text has anything to show; it does not shorten what is sent.
constexpr std::size_t kLcdLineBytes = 16;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// Keeps eight bits, not seven: 300 becomes 44, but 200 stays 200. Cutting a byte above 127 down to
// seven bits is left to SysexFrame, which reports it through WasMasked.
std::uint8_t Low(std::int32_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

// A negative mOnValue means that the action sets none. Zero counts as set, so it is returned as it
// is and not replaced by 127.
std::int32_t MaxValue(const OutputAction& action)
{
    return action.mOnValue >= 0 ? action.mOnValue : 127;
}

// Exactly 0.5 is off, and so is NaN, because the comparison is then false.
std::int32_t OnOff(float value, std::int32_t max)
{
    return value > 0.5f ? max : 0;
}

std::uint8_t SubCommandOrZero(const OutputAction& action)
{
    return action.mSubCommandId >= 0 ? Low(action.mSubCommandId) : 0;
}

std::string ListText(const std::vector<std::int32_t>& items)
{
    std::string text;
    for (const std::int32_t item : items)
    {
        if (!text.empty())
            text += ',';
        text += std::to_string(item);
    }
    return text;
}

// The view borrows the value's bytes and stops at GetLength, not at a NUL, so embedded NULs stay
// in it. It must not outlive those bytes.
std::string_view ValueBytes(const ParamValue& value)
{
    return {reinterpret_cast<const char*>(value.GetData()), static_cast<std::size_t>(value.GetLength())};
}

// Sends the frames of one handler call, then says once when bytes had to be cut to seven bits.
class FrameSender
{
public:
    // The handler name is held as a view until the destructor logs it, so it has to outlive the
    // sender; the handlers here pass string literals.
    FrameSender(IMidiOutputPort& port, std::string_view handler)
        : mPort(port)
        , mHandler(handler)
    {
    }
    // Logging here and not in Send gives one warning per handler call, even when an item list has
    // produced many masked frames.
    ~FrameSender()
    {
        if (mMasked)
            Log().Log("midi", CLog::Warning, mHandler, ": bytes above 127 were cut to seven bits.");
    }
    // A copy would run the destructor too and could repeat the warning.
    FrameSender(const FrameSender&) = delete;
    FrameSender& operator=(const FrameSender&) = delete;

    // One SysexFrame serves all frames of the call, so each Begin has to be followed by its Send
    // before the next Begin.
    SysexFrame& Begin() { return mFrame.Begin(); }
    void Send()
    {
        mFrame.End();
        // Accumulated, so that a later frame without masked bytes does not hide an earlier one
        // that had some.
        mMasked = mMasked || mFrame.WasMasked();
        const std::vector<std::uint8_t>& bytes = mFrame.GetBytes();
        // juce::MidiMessage copies the bytes, which lets the next Begin reuse the frame.
        SendMidiMessage(mPort, juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
    }

private:
    IMidiOutputPort& mPort;
    std::string_view mHandler;
    SysexFrame mFrame;
    bool mMasked = false;
};

// The frame of one item and its data byte; the item-list handlers share the off-then-on walk.
using ItemFrame = void (*)(FrameSender& sender, const OutputMessageSettings& settings, const OutputAction& action,
                           std::uint8_t item, std::int32_t data);

// The version 1 frames carry neither the V2 header nor a patch id, which is why the settings go
// unused. The signature still has to match ItemFrame, so that SetValue can take either version.
void ValueV1Frame(FrameSender& s, const OutputMessageSettings&, const OutputAction&, std::uint8_t item, std::int32_t data)
{
    s.Begin().Add({kFunctionValue, kFunctionValue, 0x03, item, Low(data)});
    s.Send();
}

void LedV1Frame(FrameSender& s, const OutputMessageSettings&, const OutputAction&, std::uint8_t item, std::int32_t data)
{
    s.Begin().Add({0x02, kFunctionLed, 0x03, item, Low(data)});
    s.Send();
}

// Values are addressed to mPatchIdSetValues with the action's own sub-command. LedV2Frame differs
// in both: it uses mPatchIdGlobal and a fixed parameter byte.
void ValueV2Frame(FrameSender& s, const OutputMessageSettings& settings, const OutputAction& action, std::uint8_t item,
                  std::int32_t data)
{
    s.Begin().Add({SysexFrame::kV2Header0, SysexFrame::kV2Header1, kCommandItemParam,
                   Low(settings.mPatchIdSetValues), SubCommandOrZero(action), item, Low(data)});
    s.Send();
}

void LedV2Frame(FrameSender& s, const OutputMessageSettings& settings, const OutputAction&, std::uint8_t item,
                std::int32_t data)
{
    s.Begin().Add({SysexFrame::kV2Header0, SysexFrame::kV2Header1, kCommandItemParam, Low(settings.mPatchIdGlobal),
                   kParamLed, item, Low(data)});
    s.Send();
}

void WideV2Frame(FrameSender& s, const OutputMessageSettings& settings, const OutputAction& action, std::uint8_t item,
                 std::int32_t data)
{
    // The data goes out as two seven-bit halves, high half first: 1000 becomes 7 and 104, since 7
    // * 128 + 104 = 1000. Bits above the fourteenth are dropped, so 16384 would go out as 0 and 0.
    s.Begin().Add({SysexFrame::kV2Header0, SysexFrame::kV2Header1, kCommandWideValue,
                   Low(settings.mPatchIdSetValues), SubCommandOrZero(action), item,
                   static_cast<std::uint8_t>((data >> 7) & 0x7F), static_cast<std::uint8_t>(data & 0x7F)});
    s.Send();
}

// All items of the list off, then the one the value selects on with the action's maximum.
void SendItemList(FrameSender& sender, const OutputMessageSettings& settings, const OutputAction& action, float v,
                  ItemFrame frame, std::string_view logName, std::string_view what)
{
    // The list must not be empty: StepIndex returns 0 for a count of 0, and mItems[0] would then
    // be read out of bounds. The callers return before this point when it is. With four items, a
    // value of 0.5 gives index 2, the third item.
    const std::int32_t k = StepIndex(v, static_cast<std::int32_t>(action.mItems.size()));
    Log().Log("midi", CLog::Debug, logName, ": set itemids [", ListText(action.mItems), "] ", what, " to 0.");
    // The off frames include the item about to be selected, so they have to go out before its on
    // frame. In the reverse order the selected item would end up off.
    for (const std::int32_t item : action.mItems)
        if (item != OutputAction::kAllItemsOff)
            frame(sender, settings, action, Low(item), 0);
    const std::int32_t selected = action.mItems[static_cast<std::size_t>(k)];
    // A kAllItemsOff entry takes up a step of the value's range without standing for an item. When
    // the value lands on it, the off frames above are the whole result.
    if (selected == OutputAction::kAllItemsOff)
        return;
    const std::int32_t max = MaxValue(action);
    Log().Log("midi", CLog::Debug, logName, ": set itemid ", selected, " ", what == "LEDs" ? "LED" : "value", " to ",
              max);
    frame(sender, settings, action, Low(selected), max);
}

// set_value: a stepped value for one item, or one item of a list switched on.
void SetValue(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
              const OutputMessageSettings& settings, ItemFrame frame)
{
    FrameSender sender(port, "SetValue");
    const float v = value.GetFloat();
    // An item id of -1 means that the action addresses a list and not a single item.
    if (action.mItemId != -1)
    {
        // A set mOnValue is sent whatever the value is. Otherwise the value picks one of the
        // discrete steps, or one of 128 when no count is given: 0.5 gives 64 and 1.0 gives 127,
        // while with a count of 3, 0.5 gives 1.
        const std::int32_t w = action.mOnValue >= 0
                                   ? action.mOnValue
                                   : StepIndex(v, action.mDiscreteValueCount > 0 ? action.mDiscreteValueCount : 128);
        Log().Log("midi", CLog::Debug, "SetValue: itemid ", action.mItemId, ", value ", w, " (float val: ", v, ")");
        frame(sender, settings, action, Low(action.mItemId), w);
        return;
    }
    if (action.mItems.empty())
        return;
    if (action.mUseMultipleItems)
    {
        Log().Log("midi", CLog::Error, "SetValue: mUseMultipleItems support not implemented.");
        return;
    }
    SendItemList(sender, settings, action, v, frame, "SetValue", "values");
}

// The table needs plain functions of one signature, so these thin wrappers fix the frame layout
// and leave the logic to the shared function.
void SetValueV1(IMidiOutputPort& p, const OutputAction& a, const ParamValue& v, const OutputMessageSettings& s)
{
    SetValue(p, a, v, s, ValueV1Frame);
}

void SetValueV2(IMidiOutputPort& p, const OutputAction& a, const ParamValue& v, const OutputMessageSettings& s)
{
    SetValue(p, a, v, s, ValueV2Frame);
}

// A single item is switched at the 0.5 threshold between 0 and the action's maximum, without
// intermediate steps. A list behaves as one-of-many: the value selects the one LED that stays lit.
void SetLed(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
            const OutputMessageSettings& settings, ItemFrame frame)
{
    FrameSender sender(port, "SetLed");
    const float v = value.GetFloat();
    if (action.mItemId != -1)
    {
        const std::int32_t e = OnOff(v, MaxValue(action));
        Log().Log("midi", CLog::Debug, "SetLed: itemid ", action.mItemId, ", LED value ", e, " (float val: ", v, ")");
        frame(sender, settings, action, Low(action.mItemId), e);
        return;
    }
    if (action.mItems.empty())
        return;
    SendItemList(sender, settings, action, v, frame, "SetLed", "LEDs");
}

void SetLedV1(IMidiOutputPort& p, const OutputAction& a, const ParamValue& v, const OutputMessageSettings& s)
{
    SetLed(p, a, v, s, LedV1Frame);
}

void SetLedV2(IMidiOutputPort& p, const OutputAction& a, const ParamValue& v, const OutputMessageSettings& s)
{
    SetLed(p, a, v, s, LedV2Frame);
}

void SetLedColorV2(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                   const OutputMessageSettings& settings)
{
    FrameSender sender(port, "SetLedColor");
    const auto colorFrame = [&](std::int32_t item, std::int32_t color) {
        sender.Begin().Add({SysexFrame::kV2Header0, SysexFrame::kV2Header1, kCommandItemParam,
                            Low(settings.mPatchIdGlobal), kParamLedColor, Low(item), Low(color)});
        sender.Send();
    };
    const std::int32_t max = MaxValue(action);
    if (action.mItemId != -1)
    {
        const float v = value.GetFloat();
        const std::int32_t c = OnOff(v, max);
        Log().Log("midi", CLog::Debug, "SetLedColor: itemid ", action.mItemId, ", LED color", c, " (float val: ", v,
                  ")");
        colorFrame(action.mItemId, c);
        return;
    }
    if (action.mItems.empty())
        return;
    Log().Log("midi", CLog::Debug, "SetLed: set itemids [", ListText(action.mItems), "] LEDs color to ", max);
    // For a list the value is not consulted: each real item gets the same colour, the action's
    // maximum, with no off pass before it.
    for (const std::int32_t item : action.mItems)
        if (item != OutputAction::kAllItemsOff)
            colorFrame(item, max);
}

// The text is expected as a first line, optionally followed by a NUL and a second line. The
// handler works out both lines to decide whether to send, then sends the original bytes, separator
// included. "AB", NUL, "CD" therefore goes out as five bytes.
void DisplayStringV2(IMidiOutputPort& port, const OutputAction&, const ParamValue& value,
                     const OutputMessageSettings& settings)
{
    // A float value holds no text, so its raw bytes must not reach the display.
    if (value.IsFloat())
        return;
    const std::string_view text = ValueBytes(value);
    if (Log().IsEnabled("midi", CLog::Debug))
        Log().Log("midi", CLog::Debug, "DisplayString: value ", text);
    if (text.empty())
        return;
    const std::size_t nul = text.find('\0');
    // Without a NUL, nul is npos, the largest size, and min falls back to the 16 byte limit.
    const std::string_view first = text.substr(0, std::min(nul, kLcdLineBytes));
    std::string_view second;
    if (nul != std::string_view::npos)
    {
        second = text.substr(nul + 1, kLcdLineBytes);
        // The second line ends after its first newline, which is kept. A line made of just a
        // newline therefore still counts as content.
        second = second.substr(0, std::min(second.size(), second.find('\n') == std::string_view::npos
                                                              ? second.size()
                                                              : second.find('\n') + 1));
    }
    // As the text is not empty here, both lines can be empty only when it is a single NUL byte.
    if (first.empty() && second.empty())
        return;
    Log().Log("midi", CLog::Info, "[DisplayString] ", text);
    FrameSender sender(port, "DisplayString");
    sender.Begin()
        .Add({SysexFrame::kV2Header0, SysexFrame::kV2Header1, kCommandText, Low(settings.mPatchIdGlobal), kTextLcd})
        .AddText(text.substr(0, kMaxLcdBytes));
    sender.Send();
}

// Unlike the V2 handler, this one takes the sub-command from the action and hands over all the
// value's bytes, without splitting them into lines or shortening them.
void DisplayStringV3(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                     const OutputMessageSettings& settings)
{
    FrameSender sender(port, "DisplayString");
    sender.Begin()
        .Add({SysexFrame::kV2Header0, SysexFrame::kV2Header1, kCommandGeneric, Low(settings.mPatchIdGlobal),
              Low(action.mSubCommandId)})
        .AddBytes(value.GetData(), static_cast<std::size_t>(value.GetLength()));
    sender.Send();
}

// The same choices as SetValue, but with a 14-bit range: without a discrete count there are 16384
// steps, so 0.5 gives 8192, sent as the bytes 64 and 0, and 1.0 gives 16383, sent as 127 and 127.
void SetValueWideV2(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                    const OutputMessageSettings& settings)
{
    FrameSender sender(port, "SetValueWide");
    const float v = value.GetFloat();
    if (action.mItemId != -1)
    {
        const std::int32_t w =
            action.mOnValue >= 0
                ? action.mOnValue
                : StepIndex(v, action.mDiscreteValueCount > 0 ? action.mDiscreteValueCount : 16384);
        Log().Log("midi", CLog::Debug, "SetValueWide: itemid ", action.mItemId, ", value ", w, " (float val: ", v,
                  ")");
        WideV2Frame(sender, settings, action, Low(action.mItemId), w);
        return;
    }
    if (action.mItems.empty())
        return;
    if (action.mUseMultipleItems)
    {
        Log().Log("midi", CLog::Error, "SetValueWide: mUseMultipleItems support not implemented.");
        return;
    }
    SendItemList(sender, settings, action, v, WideV2Frame, "SetValueWide", "values");
}

// The text of the value's step, or nothing when the action has none to choose from.
const std::string* ColorString(const OutputAction& action, float v)
{
    // The check for an empty list also protects the indexing below, because StepIndex returns 0
    // for a count of 0.
    if (action.mItemId == -1 || action.mValues.empty())
        return nullptr;
    // With three texts, values below one third give the first and 1.0 gives the last. The returned
    // pointer refers into action.mValues, so it is valid only while the action stays alive and
    // unchanged.
    const std::string& text =
        action.mValues[static_cast<std::size_t>(StepIndex(v, static_cast<std::int32_t>(action.mValues.size())))];
    Log().Log("midi", CLog::Debug, "SetLedColorString: itemid ", action.mItemId, ", LED color", text);
    return &text;
}

// Version 2 sends the chosen text as it stands, cut to its limit; it is the version 3 handler that
// parses the text into colour bytes.
void SetLedColorStringV2(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                         const OutputMessageSettings& settings)
{
    const std::string* text = ColorString(action, value.GetFloat());
    if (text == nullptr)
        return;
    FrameSender sender(port, "SetLedColorString");
    sender.Begin()
        .Add({SysexFrame::kV2Header0, SysexFrame::kV2Header1, kCommandText, Low(settings.mPatchIdGlobal),
              kParamColorString, Low(action.mItemId)})
        .AddText(std::string_view(*text).substr(0, kMaxColorStringBytes));
    sender.Send();
}

// Every hexadecimal digit in order; other characters are passed over.
std::uint32_t ReadHexSkipping(std::string_view text)
{
    // "#FF8000" and "0xFF8000" both give 0xFF8000, since '#' and 'x' are passed over and a leading
    // zero adds nothing. Text without hexadecimal digits gives 0, and beyond eight digits the
    // earliest ones are shifted out.
    std::uint32_t value = 0;
    for (const char c : text)
    {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit >= 0)
            value = (value << 4) + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Maps 0..255 onto 1..127, so a component fits seven bits and is never sent as 0. Zero gives 1,
// 128 gives 64 (63.2 + 1, truncated) and 255 gives 127.
std::uint8_t ScaleColorComponent(std::uint32_t component)
{
    return static_cast<std::uint8_t>(std::trunc(static_cast<float>(component) * 126.0f / 255.0f + 1.0f));
}

void SetLedColorStringV3(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                         const OutputMessageSettings& settings)
{
    const std::string* text = ColorString(action, value.GetFloat());
    if (text == nullptr)
        return;
    // The text is a hexadecimal colour, optionally followed by a comma and a decimal brightness.
    // Without a comma, substr takes the whole text as the colour and the brightness stays 0.
    const std::size_t comma = text->find(',');
    const std::uint32_t color = ReadHexSkipping(std::string_view(*text).substr(0, comma));
    std::int32_t brightness = 0;
    if (comma != std::string::npos)
    {
        // std::stoi throws when no number follows the comma or when it does not fit an int. The
        // exception ends here and nothing is sent, not even the colour. Characters after a valid
        // number are ignored.
        try
        {
            brightness = std::stoi(text->substr(comma + 1));
        }
        catch (const std::exception&)
        {
            return;
        }
    }
    FrameSender sender(port, "SetLedColorString");
    // The components go out as red, green, blue, taken from the high to the low byte of the 24-bit
    // colour, with the brightness last.
    sender.Begin().Add({SysexFrame::kV2Header0, SysexFrame::kV2Header1, kCommandGeneric, Low(settings.mPatchIdGlobal),
                        kGenericColor, Low(action.mItemId), ScaleColorComponent((color >> 16) & 0xFF),
                        ScaleColorComponent((color >> 8) & 0xFF), ScaleColorComponent(color & 0xFF),
                        Low(brightness)});
    sender.Send();
}

// The value plays no part: the frame consists of settings and action fields alone, so each call
// with the same ones sends the same message.
void ConnectV3(IMidiOutputPort& port, const OutputAction& action, const ParamValue&,
               const OutputMessageSettings& settings)
{
    FrameSender sender(port, "Connect");
    sender.Begin().Add({SysexFrame::kV2Header0, SysexFrame::kV2Header1, kCommandGeneric, Low(settings.mPatchIdGlobal),
                        Low(action.mSubCommandId), Low(action.mItemId)});
    sender.Send();
}

void SetPropertyV3(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                   const OutputMessageSettings& settings)
{
    FrameSender sender(port, "SetProperty");
    // Computed once, so each item of a list receives the same step. Without a discrete count the
    // range is 0..127.
    const std::int32_t p =
        StepIndex(value.GetFloat(), action.mDiscreteValueCount > 0 ? action.mDiscreteValueCount : 128);
    const auto propertyFrame = [&](std::int32_t item) {
        sender.Begin().Add({SysexFrame::kV2Header0, SysexFrame::kV2Header1, kCommandGeneric,
                            Low(settings.mPatchIdSetValues), Low(action.mSubCommandId), Low(item), action.mIndex,
                            Low(p), 0x00});
        sender.Send();
    };
    if (action.mItemId != -1)
    {
        propertyFrame(action.mItemId);
        return;
    }
    if (!action.mUseMultipleItems)
    {
        Log().Log("midi", CLog::Error, "SetProperty: Group ids classic behavior not implemented.");
        return;
    }
    // There is no off-then-on walk as in SendItemList: the value is the property's content here
    // and does not select an item.
    for (const std::int32_t item : action.mItems)
        propertyFrame(item);
}

std::int32_t TruncToInt(float v)
{
    // Converting a NaN, an infinity or an out-of-range float to an integer is undefined behaviour,
    // so those cases are dealt with before the cast.
    if (!std::isfinite(v))
        return 0;
    // 2147483520 is the largest float below 2^31. The integer maximum itself would round up to
    // 2^31 as a float and overflow in the cast.
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), -2147483648.0f, 2147483520.0f));
}

// The value is taken as a number and not as a 0..1 position: it is truncated without scaling, so
// 1.0 sends 1 and 0.9 sends 0.
void SoftConnectV3(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                   const OutputMessageSettings& settings)
{
    FrameSender sender(port, "SoftConnect");
    sender.Begin().Add({SysexFrame::kV2Header0, SysexFrame::kV2Header1, kCommandGeneric, Low(settings.mPatchIdGlobal),
                        Low(action.mSubCommandId), Low(TruncToInt(value.GetFloat()))});
    sender.Send();
}

void SendParamAsRPNOrNRPN(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                          const OutputMessageSettings& settings, bool nrpn)
{
    if (settings.mRPNOutputDisabled)
        return;
    const float v = value.GetFloat();
    std::int32_t value14 = 0;
    // NaN is replaced first because std::clamp would let it through. The product is truncated, so
    // 0.5 gives 8191, which splits into MSB 63 and LSB 127; 1.0 gives 16383, both halves 127.
    if (settings.mRPNFormat == MidiRPN::kNormalizedValue)
        value14 = TruncToInt(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 16383.0f);
    else if (settings.mRPNFormat == MidiRPN::kMappedValue && settings.mMappedRpnValue)
    {
        // An empty result from the mapping means that there is nothing to send for this value,
        // which differs from a mapped 0.
        const std::optional<std::int32_t> mapped = settings.mMappedRpnValue(action, v);
        if (!mapped)
            return;
        value14 = *mapped;
    }
    // A mapped value is not clamped; the masks keep its low fourteen bits.
    const int msb = (value14 >> 7) & 0x7F;
    const int lsb = value14 & 0x7F;
    Log().Log("midi", CLog::Notice, "==> MSB : ", msb, " LSB : ", lsb, " / Param : ", action.mItemId,
              " / ValueNorm : ", v, " / Data Sent : ", value14);
    juce::MidiBuffer buffer;
    // The parameter number has to precede the data, as it selects what the data entry changes:
    // controllers 98 and 99 for NRPN, 100 and 101 for RPN. Parameter 300 goes out as LSB 44 and
    // MSB 2. All events are on channel 1.
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, nrpn ? 0x62 : 0x64, action.mItemId & 0x7F), 0);
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, nrpn ? 0x63 : 0x65, (action.mItemId >> 7) & 0x7F), 0);
    // The data LSB precedes the MSB, so a receiver that acts on controller 6 already has the fine
    // half.
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, 0x26, lsb), 0);
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, 0x06, msb), 0);
    // One buffer at one time position keeps the four events together and in the order they were
    // added. This path does not pass through SendMidiMessage, so its hex dump does not appear in
    // the log.
    port.SendBlockNow(buffer);
}

void SendParamAsRPN(IMidiOutputPort& p, const OutputAction& a, const ParamValue& v, const OutputMessageSettings& s)
{
    SendParamAsRPNOrNRPN(p, a, v, s, false);
}

void SendParamAsNRPN(IMidiOutputPort& p, const OutputAction& a, const ParamValue& v, const OutputMessageSettings& s)
{
    SendParamAsRPNOrNRPN(p, a, v, s, true);
}

using VersionHandlers = std::array<OutputMessageHandler, kMaxProtocolVersion>;

// Indexed by message type, then protocol version - 1.
constexpr std::array<VersionHandlers, kMidiMessageTypeCount> kHandlers = {{
    {SetValueV1, SetValueV2, nullptr},
    {SetLedV1, SetLedV2, nullptr},
    {nullptr, SetLedColorV2, nullptr},
    {nullptr, DisplayStringV2, DisplayStringV3},
    {nullptr, nullptr, nullptr},
    {SendParamAsRPN, SendParamAsRPN, SendParamAsRPN},
    {SendParamAsNRPN, SendParamAsNRPN, SendParamAsNRPN},
    {nullptr, SetValueWideV2, nullptr},
    {nullptr, SetLedColorStringV2, SetLedColorStringV3},
    {nullptr, nullptr, ConnectV3},
    {nullptr, nullptr, SetPropertyV3},
    {nullptr, nullptr, SoftConnectV3},
}};

} // namespace

void SendMidiMessage(IMidiOutputPort& port, const juce::MidiMessage& message)
{
    // The dump costs a string append per byte, so it is built only when debug output is on.
    // Sending does not depend on it.
    if (Log().IsEnabled("midi", CLog::Debug))
    {
        std::string hex;
        const std::uint8_t* data = message.getRawData();
        for (int i = 0; i < message.getRawDataSize(); ++i)
        {
            // Two digits, a space and the terminating NUL fill the four characters exactly.
            char digits[4];
            std::snprintf(digits, sizeof digits, "%02x ", data[i]);
            hex += digits;
        }
        Log().Log("midi", CLog::Debug, hex);
    }
    port.SendDataNow(message);
}

// Divides 0..1 into count equal steps and returns the step's index, from 0 to count - 1. A count
// of zero or less also gives 0, so a caller that indexes a list with the result has to check for
// an empty list first.
std::int32_t StepIndex(float value, std::int32_t count)
{
    if (count <= 0)
        return 0;
    const float product = value * static_cast<float>(count);
    // Written as a negated comparison so that NaN, for which every ordered comparison is false,
    // gives 0 along with negative values and the first step.
    if (!(product >= 1.0f))
        return 0;
    // A value of 1.0 would give count itself, one past the last step. Stopping it here also keeps
    // large values and infinity away from the cast.
    if (product >= static_cast<float>(count))
        return count - 1;
    return static_cast<std::int32_t>(product);
}

// Returns null for an unknown type, a version outside 1..kMaxProtocolVersion, or a pair with a
// null table entry, so the result has to be tested before it is called.
OutputMessageHandler FindOutputMessageHandler(MidiMessageType type, std::uint64_t version)
{
    const auto index = static_cast<std::size_t>(type);
    // Both bounds are checked before the table is read. Version 0 needs its own test, because
    // version - 1 is unsigned and would wrap to a huge index.
    if (index >= kMidiMessageTypeCount || version < 1 || version > kMaxProtocolVersion)
        return nullptr;
    return kHandlers[index][version - 1];
}

} // namespace Norvane::WrapperLib
