/*
 * Holds the texts, colours and icons of a two-line screen and sends them as one message, whose
 * kind follows from the icons and the value layout. ReadAttributes sets the starting state, the
 * "SetLineText" slot changes a line later, and DisplayImpl sends whatever the fields hold at that
 * moment. The split shortcut flag is kept here for derived screens, whose UpdateScreenContent can
 * act on it; the one in this class does nothing. The back button's event handling follows at the
 * end.
 */
#include "MidiOut/Controllers/Tonedeck3/TD3Screen2L.h"

#include "MidiOut/Controllers/SysexShared.h"

#include "Description/XmlElements.h"
#include "Signals/SignatureTraits.h"
#include "Description/NColour.h"

#include "CLog.h"
#include "XMLUtils.h"

#include <array>
#include <functional>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

using JuceNorvaneLib::DeclarativeUI::SignatureOf;
using JuceNorvaneLib::DeclarativeUI::XmlElements::AttributeOf;

// Without the attribute the line stays as it was. The separate flag is needed because any 32-bit
// number, 0 included, can be a colour.
void ReadLineColour(const rapidxml::xml_node<>& element, const char* name, SysexShared& shared, TD3Format::Line& line)
{
    if (const rapidxml::xml_attribute<>* colour = AttributeOf(&element, name))
    {
        line.mColour = JuceNorvaneLib::LookAndFeel::NColour::ParseColourAttribute(colour, shared).getARGB();
        line.mHasColour = true;
    }
}

} // namespace

TD3Screen2L::TD3Screen2L(std::string_view name, const OutputHWManager& manager) : SysexScreen(name, manager)
{
    RegisterSlot("SetLineText", SignatureOf<void(const std::string&, int)>,
                 std::function<void(const std::string&, int)>([this](const std::string& text, int index) {
                     const auto line = static_cast<std::uint8_t>(index);
                     if (line == 0)
                         mLine1.mText = FirstLine(text);
                     else if (line == 1)
                         mLine2.mText = FirstLine(text);
                     else
                         NORVANE_LOG("controllers", CLog::Error, "Cannot change line text at index=", int{line},
                                     " on TD3Screen2L ", GetName());
                     Display(true);
                 }));
    RegisterSlot("DisplaySplitShortcut", SignatureOf<void(int)>, std::function<void(int)>([this](int value) {
                     // Cancels a hide that is still pending, so pressing the key again within 250
                     // ms keeps the prompt on the screen.
                     if (isTimerRunning(kHideSplitShortcut))
                         stopTimer(kHideSplitShortcut);
                     // The flag changes at once and only the content update waits. After 1, a 0
                     // clears the flag and starts the timer; a second 0 then finds it cleared,
                     // stops the timer and updates immediately. Another update during the delay
                     // already sees the flag as false.
                     const bool wasShown = mSplitShortcutShown;
                     mSplitShortcutShown = value > 0;
                     // The prompt stays a moment after the key is let go.
                     if (value <= 0 && wasShown)
                         return startTimer(kHideSplitShortcut, kHideSplitShortcutMs);
                     UpdateScreenContent(true);
                 }));
}

TD3Screen2L::~TD3Screen2L()
{
    // Connections and the timer are ended first, while the members their callbacks use still
    // exist.
    DisconnectIncoming();
    stopTimer(kHideSplitShortcut);
}

std::string TD3Screen2L::FirstLine(std::string_view text)
{
    // Without a line feed, find returns npos and substr takes the whole text.
    return std::string(text.substr(0, text.find('\n')));
}

std::optional<TD3Format::IconId> TD3Screen2L::IconFromKeyword(std::string_view keyword)
{
    static constexpr std::array<std::pair<std::string_view, TD3Format::IconId>, 3> kIcons = {{
        {"settings", 66},
        {"delete", 70},
        {"edit", 77},
    }};
    for (const auto& [word, icon] : kIcons)
        if (word == keyword)
            return icon;
    return std::nullopt;
}

void TD3Screen2L::ReadAttributes(const rapidxml::xml_node<>& element, SysexShared& shared)
{
    mLine1.mText = FirstLine(XMLUtils::GetStringAttribute(shared, "text-l1", &element, nullptr, ""));
    mLine2.mText = FirstLine(XMLUtils::GetStringAttribute(shared, "text-l2", &element, nullptr, ""));
    ReadLineColour(element, "color-l1", shared, mLine1);
    ReadLineColour(element, "color-l2", shared, mLine2);
    // A missing or unknown keyword leaves the icon empty, and that decides the message kind in
    // DisplayImpl.
    mLeftIcon = IconFromKeyword(XMLUtils::GetStringAttribute(shared, "icon-left", &element, nullptr, ""));
    mRightIcon = IconFromKeyword(XMLUtils::GetStringAttribute(shared, "icon-right", &element, nullptr, ""));
}

void TD3Screen2L::timerCallback(int timerId)
{
    if (timerId != kHideSplitShortcut)
        return SysexScreen::timerCallback(timerId);
    // The timer repeats until it is stopped, and one update is enough to hide the prompt.
    stopTimer(kHideSplitShortcut);
    UpdateScreenContent(true);
}

void TD3Screen2L::DisplayImpl()
{
    const auto low = [](TD3Format::IconId icon) { return static_cast<std::uint8_t>(icon & 0xFF); };
    // The left icon decides first: a right icon is sent only together with a left one, and the
    // value layout counts only when there is no left icon.
    if (mLeftIcon && mRightIcon)
        SendSysex(TD3Format::TwoLinesMsg(TD3Format::kTwoLinesBothIcons, mLine1, mLine2,
                                         {low(*mLeftIcon), low(*mRightIcon), low(mSelectedIcon)}));
    else if (mLeftIcon)
        SendSysex(TD3Format::TwoLinesMsg(TD3Format::kTwoLinesLeftIcon, mLine1, mLine2, {low(*mLeftIcon)}));
    else
        SendSysex(TD3Format::TwoLinesMsg(mValueLayout ? TD3Format::kValueTwoLines : TD3Format::kTwoLines, mLine1,
                                         mLine2));
}

bool TD3BackButton::HandleControllerEvent(const ControllerEvent& event)
{
    if (event.mKind != ControllerEvent::kBackButton)
        return false;
    // The state is taken from the event and not flipped, so a repeated event leaves the button as
    // it is.
    SetToggleState(event.mPressed, true);
    return true;
}

} // namespace Norvane::WrapperLib
