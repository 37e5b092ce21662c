/*
 * Holds the two faces of a page that follows one active control: an overview and a value page for
 * one parameter. The slots check their indices, store them and refresh the content.
 * ShowOverviewPage and ShowParameterPage fill the lines, icon and layout flag and send nothing
 * themselves. The colours the lines had when the tree was built are saved, since each page
 * switches one of them off.
 */
#include "MidiOut/Controllers/Tonedeck3/TD3ParamControlScreen.h"

#include "MidiOut/Controllers/MidiControllerBrowser.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Browser.h"

#include "Signals/SignatureTraits.h"

#include "CLog.h"

#include <functional>

namespace Norvane::WrapperLib {

namespace {

using JuceNorvaneLib::DeclarativeUI::SignatureOf;

std::optional<std::uint32_t> ColourOf(const TD3Format::Line& line)
{
    return line.mHasColour ? std::optional(line.mColour) : std::nullopt;
}

// An absent colour is stored as flag off and 0, which ColourOf turns back into an empty optional.
void ApplyColour(TD3Format::Line& line, const std::optional<std::uint32_t>& colour)
{
    line.mHasColour = colour.has_value();
    line.mColour = colour.value_or(0);
}

} // namespace

TD3ParamControlScreen::TD3ParamControlScreen(std::string_view name, const OutputHWManager& manager)
    : TD3Screen2L(name, manager)
{
    RegisterSlot("SetActiveControl", SignatureOf<void(int)>, std::function<void(int)>([this](int index) {
                     // The cast turns -1 into a huge value, so one comparison refuses negative and
                     // too large indices alike.
                     if (static_cast<unsigned>(index) >= GetControlCount())
                     {
                         NORVANE_LOG("controllers", CLog::Error, "[SYXML] TD3 Param Control Screen ", GetName(),
                                     " - Trying to update the active control with a non existing value ", index);
                         return;
                     }
                     SetActiveControlIndex(static_cast<unsigned>(index));
                     UpdateScreenContent(true);
                 }));
    RegisterSlot("SetControlActiveParam", SignatureOf<void(int, int)>,
                 std::function<void(int, int)>([this](int control, int param) {
                     if (static_cast<unsigned>(control) >= GetControlCount() ||
                         static_cast<unsigned>(param) >= GetParamCount())
                     {
                         NORVANE_LOG("controllers", CLog::Error, "[SYXML] TD3 Param Control Screen ", GetName(),
                                     " - Trying to set an active parameter that does not exists ", param,
                                     " for control ", control);
                         return;
                     }
                     SetControlActiveParamIndex(static_cast<unsigned>(control), static_cast<unsigned>(param));
                     UpdateScreenContent(true);
                 }));
    // The parameter counts from 0 here, from 1 on the page (0 is the overview).
    RegisterSlot("SetParamValue", SignatureOf<void(const std::string&, int, int)>,
                 std::function<void(const std::string&, int, int)>(
                     [this](const std::string& text, int control, int param) {
                         // A value for a parameter other than the control's active one is dropped:
                         // param 2 is taken only while the active parameter is 3.
                         if (GetControlActiveParam(static_cast<unsigned>(control)) ==
                             static_cast<unsigned>(param) + 1u)
                             SetControlValueText(static_cast<unsigned>(control), text);
                     }));
}

TD3ParamControlScreen::~TD3ParamControlScreen()
{
    DisconnectIncoming();
}

void TD3ParamControlScreen::OnTreeBuilt(SysexShared& shared)
{
    TD3Screen2L::OnTreeBuilt(shared);
    mSavedLine1Colour = ColourOf(mLine1);
    mSavedLine2Colour = ColourOf(mLine2);
}

bool TD3ParamControlScreen::HandleControllerEvent(const ControllerEvent& event)
{
    const bool encoder = event.mKind == ControllerEvent::kEncoder || event.mKind == ControllerEvent::kEncoderClick;
    // The overview has no value to turn, so encoder events are consumed there. On a parameter page
    // they return false.
    if (encoder && IsControlOnOverview(GetActiveControl()))
        return true;
    // Only the press leaves the page; the release is reported as not handled, and so is the button
    // when mBackReturnsToBrowser is off.
    if (event.mKind == ControllerEvent::kBackButton && event.mPressed && mBackReturnsToBrowser)
    {
        if (auto* browser = dynamic_cast<TD3Browser*>(&GetBrowser()))
            browser->EnterState(TD3Browser::BrowsingPresets);
        else
            GetBrowser().EnterPresetBrowsing();
        return true;
    }
    return false;
}

void TD3ParamControlScreen::ShowParameterPage(const std::string& valueText, std::string_view paramName)
{
    mLeftIcon.reset();
    mLine1.mText = FirstLine(valueText);
    mLine1.mHasColour = false;
    mLine2.mText = FirstLine(paramName);
    ApplyColour(mLine2, mSavedLine2Colour);
    mValueLayout = true;
}

void TD3ParamControlScreen::ShowOverviewPage(TD3Format::IconId icon, std::string_view title,
                                             std::string_view secondLine)
{
    mLeftIcon = icon;
    mLine1.mText = FirstLine(title);
    ApplyColour(mLine1, mSavedLine1Colour);
    mLine2.mText = FirstLine(secondLine);
    mLine2.mHasColour = false;
    mValueLayout = false;
}

} // namespace Norvane::WrapperLib
