/*
 * Turns one configured kind of hardware event into a popup message. HandleControllerEvent has
 * TakeEvent copy the payload if the kind fits, then ShowNow asks for the display, and DisplayImpl
 * builds the message from the stored copies. The "DisplayPopup" slot enters at ShowNow, so it
 * shows what was stored last, or the initial values if no event has been taken yet.
 */
#include "MidiOut/Controllers/Tonedeck3/TD3Popup.h"

#include "MidiOut/Controllers/MidiControllerBrowser.h"
#include "MidiOut/Controllers/SysexShared.h"
#include "MidiOut/ScreenMessage.h"

#include "Signals/SignatureTraits.h"

#include "XMLUtils.h"

#include <array>
#include <cctype>
#include <functional>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

using JuceNorvaneLib::DeclarativeUI::SignatureOf;

// Key 6 of the transpose popup: the sign of the value.
constexpr std::uint8_t kNegative = 81;
constexpr std::uint8_t kZero = 82;
constexpr std::uint8_t kPositive = 83;

} // namespace

TD3Popup::TD3Popup(std::string_view name, const OutputHWManager& manager) : TD3Screen2L(name, manager)
{
    SetDisplayOnRequest(true);
    // The slot only stores the colour, which appears with the next parameter value popup; the
    // other event types do not use it.
    RegisterSlot("SetParamValueColor", SignatureOf<void(const std::string&)>,
                 std::function<void(const std::string&)>(
                     [this](const std::string& text) { mValueColour = ParseHexColour(text); }));
    RegisterSlot("DisplayPopup", SignatureOf<void()>, std::function<void()>([this] { ShowNow(); }));
    mValueColour = GetBrowser().GetSlotColour(0);
}

TD3Popup::~TD3Popup()
{
    DisconnectIncoming();
}

TD3Popup::EventType TD3Popup::EventTypeFromKeyword(std::string_view keyword)
{
    static constexpr std::array<std::pair<std::string_view, EventType>, 3> kTypes = {{
        {"param-value", EventType::ParamValue},
        {"split-point", EventType::SplitPoint},
        {"transpose-event", EventType::Transpose},
    }};
    for (const auto& [word, type] : kTypes)
        if (word == keyword)
            return type;
    // A missing or unknown "event-type" ends here. TakeEvent then refuses every event, which
    // leaves the "DisplayPopup" slot as this class's own way to show the popup.
    return EventType::None;
}

std::uint32_t TD3Popup::ParseHexColour(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    // The prefix is skipped only if a hexadecimal digit follows it. For "0x" alone the loop below
    // reads the 0 and stops at the x, so the result is 0 and not the fallback colour.
    if (text.size() - at > 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(text[at + 2])))
        at += 2;
    std::uint64_t number = 0;
    std::size_t digits = 0;
    for (; at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])); ++at, ++digits)
    {
        // The next shift would push a set bit out of the top four, so a 17th digit gives the
        // fallback colour, not counting leading zeros.
        if (number >> 60 != 0)
            return kFallbackColour;
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
        number = (number << 4) | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    // The cast keeps the low 32 bits: "0x1FF000000" gives 0xFF000000. Text after the digits is
    // ignored, so "12 px" gives 0x12.
    return digits == 0 ? kFallbackColour : static_cast<std::uint32_t>(number);
}

void TD3Popup::ReadAttributes(const rapidxml::xml_node<>& element, SysexShared& shared)
{
    TD3Screen2L::ReadAttributes(element, shared);
    mEventType = EventTypeFromKeyword(XMLUtils::GetStringAttribute(shared, "event-type", &element, nullptr, ""));
}

// The pressed flag of the event means something different for each kind: the fresh mark of a
// parameter value, ON or OFF for the split point, transposition instead of octave for the last
// one. An event that does not fit the configured type changes nothing and returns false.
bool TD3Popup::TakeEvent(const ControllerEvent& event)
{
    if (mEventType == EventType::ParamValue && event.mKind == ControllerEvent::kParamValue)
        mParamValue = {event.mPressed, event.mText, event.mSecondText, static_cast<std::uint8_t>(event.mIndex)};
    else if (mEventType == EventType::SplitPoint && event.mKind == ControllerEvent::kSplitPoint)
    {
        mSplitPoint = static_cast<std::uint8_t>(event.mIndex);
        mLine2.mText = event.mPressed ? "ON" : "OFF";
    }
    else if (mEventType == EventType::Transpose && event.mKind == ControllerEvent::kTranspose)
        mTranspose = {event.mIndex, event.mText, event.mPressed, event.mAmount};
    else
        return false;
    return true;
}

bool TD3Popup::HandleControllerEvent(const ControllerEvent& event)
{
    if (!TakeEvent(event))
        return false;
    ShowNow();
    return true;
}

void TD3Popup::ShowNow()
{
    RequestDisplay();
    Display(true);
}

void TD3Popup::DisplayImpl()
{
    switch (mEventType)
    {
        case EventType::ParamValue:
        {
            // The fresh mark only selects between two message kinds; the texts, value and colour
            // are the same for both.
            TD3Format::PopupValue popup{mParamValue.mFirst, mParamValue.mSecond, mParamValue.mValue, mValueColour,
                                        true,
                                        mParamValue.mFresh ? TD3Format::kPopupValueAlt : TD3Format::kPopupValue};
            return SendSysex(TD3Format::PopupValueMsg(popup));
        }
        case EventType::SplitPoint:
        {
            // The note name must go on a copy: appended to mLine1 itself, it would add one more
            // name with every display.
            TD3Format::Line line1 = mLine1;
            line1.mText = FirstLine(mLine1.mText + " " + ScreenMessage::NoteName(mSplitPoint));
            return SendSysex(TD3Format::TwoLinesMsg(TD3Format::kPopupTwoLines, line1, mLine2));
        }
        case EventType::Transpose:
        {
            TD3Format::Line line1 = mLine1;
            line1.mText = FirstLine("Part " + std::to_string(mTranspose.mPart) +
                                    (mTranspose.mIsTranspose ? " - Transp" : " - Oct"));
            const TD3Format::Line line2{FirstLine(mTranspose.mText), GetBrowser().GetSlotColour(mTranspose.mPart),
                                        true};
            // This byte carries only the sign; the size of the change is seen only through the
            // event's text. A value of -3 sends 81, 0 sends 82 and 5 sends 83.
            const std::uint8_t sign = mTranspose.mValue < 0 ? kNegative : mTranspose.mValue == 0 ? kZero : kPositive;
            return SendSysex(TD3Format::TwoLinesMsg(TD3Format::kPopupTwoLinesByte, line1, line2, {sign}));
        }
        case EventType::None:
            return SendSysex(TD3Format::TwoLinesMsg(TD3Format::kPopupTwoLines, mLine1, mLine2));
    }
}

} // namespace Norvane::WrapperLib
