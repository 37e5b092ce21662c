/*
 * Lets one slider edit a second parameter when Shift, Ctrl or the right button is held. The mouse
 * handler does not write values itself: it replaces the parameter id of the event and leaves it
 * unconsumed, so later handling works on the secondary parameter. A flag set at the press carries
 * the choice through the drag and also marks the tooltip entry. The secondary value is either
 * painted along with the main one all the time, or takes its place on the slider during such a
 * drag.
 */
#include "Widgets/Sliders/features/WithSecondaryParam.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithSecondaryParam";

bool SecondaryModifier(const juce::MouseEvent& e)
{
    return e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isRightButtonDown();
}

} // namespace

void WithSecondaryParam::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                                       DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute& parameters)
{
    const auto& titles = parameters.mParamNames;
    const auto found = std::find(titles.begin(), titles.end(), "secondary");
    if (found == titles.end())
        throw CException("(" + name + ") WithSecondaryParam requires a multiple-param with title \"secondary\" ",
                         kSource, __LINE__);
    // The titles are taken to run parallel to the slider's entries, so the position of the title
    // serves as the entry index everywhere below.
    mSecondaryParamIndex = static_cast<int>(found - titles.begin());
    const SliderAttributeReader reader(node, shared);
    mHideSecondaryTooltip = reader.Bool("hide-secondary-tooltip", mHideSecondaryTooltip);
    mShowBothParams = reader.Bool("show-both-params", mShowBothParams);
    mSecondaryColor = reader.Colour("secondary-color", mSecondaryColor);
}

void WithSecondaryParam::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    map.Def<ISlider>(
        "show-both-params", [](const ISlider& s) { return dynamic_cast<const WithSecondaryParam&>(s).mShowBothParams; },
        [](ISlider& s, bool on) { dynamic_cast<WithSecondaryParam&>(s).mShowBothParams = on; }, false);
    map.Def<ISlider>(
        "secondary-color", [](const ISlider& s) { return dynamic_cast<const WithSecondaryParam&>(s).mSecondaryColor; },
        [](ISlider& s, juce::Colour c) { dynamic_cast<WithSecondaryParam&>(s).mSecondaryColor = c; },
        juce::Colour(0xFFFFFFFF));
    map.Def<ISlider>(
        "hide-secondary-tooltip",
        [](const ISlider& s) { return dynamic_cast<const WithSecondaryParam&>(s).mHideSecondaryTooltip; },
        [](ISlider& s, bool on) { dynamic_cast<WithSecondaryParam&>(s).mHideSecondaryTooltip = on; }, false);
}

// Looked up at each call rather than stored, so the answer follows the slider's current entries.
// It is -1 when the slider has fewer entries than the title's position needs.
int WithSecondaryParam::GetSecondaryParamId() const
{
    const ISlider& s = GetSlider();
    return mSecondaryParamIndex < static_cast<int>(s.GetNumEntries())
               ? static_cast<int>(s.GetParamIdFromIdx(mSecondaryParamIndex))
               : -1;
}

int WithSecondaryParam::MainParamId() const
{
    const ISlider& s = GetSlider();
    return s.GetNumEntries() > 0 ? static_cast<int>(s.GetParamIdFromIdx(0)) : -1;
}

float WithSecondaryParam::PaintedValue(int paramId) const
{
    return GetSlider().GetSliderValue(paramId);
}

void WithSecondaryParam::Paint(juce::Graphics& g)
{
    // Without both values shown there is nothing extra to draw, as HandleMouseEvent switches the
    // painted entry instead.
    if (!mShowBothParams)
        return;
    ISlider& slider = GetSlider();
    const int id = GetSecondaryParamId();
    // The overlay colour belongs to the secondary entry, not the main one; an entry without a MIDI
    // assignable gets the default juce::Colour, which is fully transparent.
    const auto* assignable = slider.GetMidiAssignable(static_cast<std::size_t>(mSecondaryParamIndex));
    slider.PaintValueShape(g, mSecondaryColor, assignable != nullptr ? assignable->GetOverlayColour() : juce::Colour(), id,
                           PaintedValue(id));
}

bool WithSecondaryParam::HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId)
{
    // Only events still aimed at the main parameter are redirected; an id that already names
    // another parameter is left as it is.
    if (paramId != MainParamId())
        return false;
    ISlider& slider = GetSlider();
    const bool modified = SecondaryModifier(e);
    if (kind == kMouseRelease)
    {
        // The flag tells whether the painted entry was switched, so this test has to come before
        // the flag is cleared.
        if (mSecondaryDragActive && !mShowBothParams)
            slider.SetParamIdxToPaint(0);
        mSecondaryDragActive = false;
    }
    else if (kind == kMousePress && modified)
    {
        // Only a press sets the flag. Letting go of the modifier in mid-drag therefore keeps the
        // drag on the secondary parameter, and pressing it in mid-drag does not move a main drag
        // over.
        mSecondaryDragActive = true;
        if (!mShowBothParams)
            slider.SetParamIdxToPaint(static_cast<std::size_t>(mSecondaryParamIndex));
    }
    if (!mSecondaryDragActive && !((kind == kMouseRelease || kind == kMouseDoubleClick) && modified))
        return false;
    // The caller sees the new id through the reference, and returning false lets the event
    // continue with it.
    paramId = GetSecondaryParamId();
    return false;
}

float WithSecondaryParam::GetDragSensitivity(const juce::MouseEvent& e, int paramId)
{
    // Shift selects the secondary parameter, so here it leaves the drag at the slider's plain
    // sensitivity. With Ctrl held, or for another parameter, the feature gives no sensitivity of
    // its own.
    if (paramId == GetSecondaryParamId() && !e.mods.isCtrlDown())
        return GetSlider().mSensitivity;
    return ISlider::kNoSensitivity;
}

void WithSecondaryParam::AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries)
{
    const int id = GetSecondaryParamId();
    // A slider with no controller for the secondary parameter adds no entry, so the name and text
    // below are asked only for a parameter that has one.
    if (mHideSecondaryTooltip || GetSlider().ControllerOf(id) == nullptr)
        return;
    ISlider& slider = GetSlider();
    DeclarativeUI::TooltipEntry entry;
    entry.mParamId = id;
    entry.mName = slider.GetParamName(id);
    entry.mText = slider.GetParamValueText(id);
    entry.mKind = mSecondaryDragActive ? 1 : 0;
    entries.push_back(std::move(entry));
}

void WithSecondaryParam::OnParamValueChanged(std::uint32_t paramId)
{
    // When only one value is shown, the secondary shape is not drawn by Paint and needs no repaint
    // from here.
    if (!mShowBothParams || static_cast<int>(paramId) != GetSecondaryParamId())
        return;
    const float v = PaintedValue(GetSecondaryParamId());
    if (v == mLastSecondaryValue)
        return;
    // The repaint needs both the old and the new value, to cover the place the shape leaves as
    // well as the one it moves to, so the stored value is updated only afterwards.
    GetSlider().RepaintValue(mLastSecondaryValue, v);
    mLastSecondaryValue = v;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
