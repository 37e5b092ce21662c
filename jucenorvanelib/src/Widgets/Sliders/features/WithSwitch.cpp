/*
 * Puts an on/off parameter behind one end of a slider's travel and works it from the slider's own
 * mouse events. HandleMouseEvent passes drags and wheel steps to HandleDrag and HandleWheelStep,
 * which decide whether the push or pull is enough, and Switch then writes the parameter. A change
 * of that parameter arrives through OnParamValueChanged at Refresh, which takes mSwitchedOn anew
 * from the controller. That flag decides how the next drag is read and whether Paint draws.
 * SetAttributes has to run first, because the parameter lookups rest on the index it finds.
 */
#include "Widgets/Sliders/features/WithSwitch.h"

#include "CException.h"
#include "CSingleton.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/IParameterController.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Widgets/Sliders/SliderAttributeReader.h"
#include "Widgets/Sliders/features/ParamTitles.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithSwitch";

} // namespace

void WithSwitch::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                               DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute& parameters)
{
    ISlider& slider = GetSlider();
    const SliderAttributeReader reader(node, shared);
    // The image is optional, but one that is named has to load. The error quotes the attribute as
    // written, not the resolved path.
    if (const auto* image = reader.Find("switch-img"))
    {
        const std::string written(image->value(), image->value_size());
        const std::string path = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(
            reader.Text("switch-img", ""));
        if (!slider.SetImagePath("switch-img", path))
            throw CException("Can't find switch image " + written + " for component " + name, kSource, __LINE__);
    }
    if (reader.Has("switch-on-min") && reader.Has("switch-on-max"))
        throw CException("Can't have both switch-on-min & switch-on-max in Switch Slider " + name, kSource, __LINE__);
    // Both attributes feed one flag, in opposite senses: "switch-on-max" true gives mOnAtMinimum
    // false, and "switch-on-max" false gives true, the same as leaving both attributes out.
    if (reader.Has("switch-on-min"))
        mOnAtMinimum = reader.Bool("switch-on-min", true);
    else if (reader.Has("switch-on-max"))
        mOnAtMinimum = !reader.Bool("switch-on-max", false);
    mOnValue = reader.Float("switch-on-state", 1.0f);
    // The off value is derived, so it differs from the on value: an on state of 1 gives 0, and an
    // on state of 0 gives 1.
    mOffValue = mOnValue == 1.0f ? 0.0f : 1.0f;
    mSwitchSensitivity = reader.Float("switch-sensitivity", 0.15f);
    // The position in the bound parameters is kept, not the id; GetSwitchParamId turns it into an
    // id at each use.
    mSwitchIndex = FindParamTitle(parameters, "Switch");
    if (mSwitchIndex == -1)
        throw CException("Can't find switch parameter for component " + name, kSource, __LINE__);
    mTooltipOn = reader.Text("tooltip-on", mTooltipOn);
    mTooltipOff = reader.Text("tooltip-off", mTooltipOff);
    // The editor announces only the slider's first parameter when it opens: a switch already on
    // shows so from the start (without writing anything: opening the editor edits nothing).
    Refresh(false);
}

void WithSwitch::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    // The feature is reached by a cast from the slider it is mixed into. Being a reference cast,
    // it throws std::bad_cast on a slider without this feature. The accessors below capture these
    // helpers by value, because they outlive this function.
    const auto self = [](ISlider& s) -> WithSwitch& { return dynamic_cast<WithSwitch&>(s); };
    const auto cself = [](const ISlider& s) -> const WithSwitch& { return dynamic_cast<const WithSwitch&>(s); };
    map.Def<ISlider>(
        "switch-img", [](const ISlider& s) { return s.GetImagePath("switch-img"); },
        [](ISlider& s, const std::string& path) { s.SetImagePath("switch-img", path); }, std::string());
    map.Def<ISlider>(
        "switch-sensitivity", [cself](const ISlider& s) { return cself(s).mSwitchSensitivity; },
        [self](ISlider& s, float v) { self(s).mSwitchSensitivity = v; }, 0.0f);
    map.Def<ISlider>(
        "switch-on-min", [cself](const ISlider& s) { return cself(s).mOnAtMinimum; },
        [self](ISlider& s, bool on) { self(s).mOnAtMinimum = on; }, true);
    map.Def<ISlider>(
        "switch-on-state", [cself](const ISlider& s) { return cself(s).mOnValue; },
        [self](ISlider& s, float v) {
            // The number is reduced to a flag and both states are set together, so they stay
            // opposite: 0.3 gives on 1 and off 0, while 0 gives on 0 and off 1.
            self(s).mOnValue = v != 0.0f ? 1.0f : 0.0f;
            self(s).mOffValue = v != 0.0f ? 0.0f : 1.0f;
        },
        1.0f);
    map.Def<ISlider>(
        "tooltip-on", [cself](const ISlider& s) { return cself(s).mTooltipOn; },
        [self](ISlider& s, const std::string& t) { self(s).mTooltipOn = t; }, std::string());
    map.Def<ISlider>(
        "tooltip-off", [cself](const ISlider& s) { return cself(s).mTooltipOff; },
        [self](ISlider& s, const std::string& t) { self(s).mTooltipOff = t; }, std::string());
}

int WithSwitch::GetSwitchParamId() const
{
    return ParamIdAt(GetSlider(), mSwitchIndex);
}

// The switch parameter is a flag: written in parameter values, reversed slider or not.
void WithSwitch::Switch(bool on, float pos)
{
    ISlider& slider = GetSlider();
    // The pointer position of the change becomes the new reference, so the travel needed to switch
    // back is counted from here and not from the press.
    mDragReference = pos;
    mSwitchedOn = on;
    const float value = on ? mOnValue : mOffValue;
    const int id = GetSwitchParamId();
    // The value is mirrored beforehand on a reversed slider, to cancel the slider's own reversal:
    // an on value of 1 is handed over as 0 and reaches the parameter as 1.
    slider.SetValueAsOneGesture(id, slider.IsReversed() ? 1.0f - value : value);
    slider.SetValueDisplayMode(on ? 1 : 0);
    slider.repaint();
}

bool WithSwitch::HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId)
{
    ISlider& slider = GetSlider();
    const int s = GetSwitchParamId();
    // Events already aimed at the switch parameter itself are left alone, as are kinds beyond the
    // wheel and sliders whose switch parameter has no controller.
    if (paramId == s || kind > kMouseWheelDrag || slider.ControllerOf(s) == nullptr)
        return false;
    const float pos = slider.ScreenCoordinate(e);
    switch (kind)
    {
    case kMousePress:
        mDragReference = pos;
        // Inside the press's gestures, so that it ends with them however the press ends.
        slider.BeginGesture(s);
        return false;
    case kMouseRelease:
        // A release without any drag since the press is a click. It writes the off value even when
        // the switch is already off.
        if (!e.mouseWasDraggedSinceMouseDown())
            Switch(false, pos);
        return false;
    case kMouseDrag:
        return HandleDrag(e, paramId);
    case kMouseDoubleClick:
        if (mSwitchedOn)
            Switch(false, pos);
        return false;
    default:
        return HandleWheelStep(e, paramId);
    }
}

bool WithSwitch::HandleDrag(const juce::MouseEvent& e, int target)
{
    ISlider& slider = GetSlider();
    const float pos = slider.ScreenCoordinate(e);
    // The offset is made positive towards higher values. Screen y grows downwards, hence the
    // swapped operands for a vertical slider.
    const float offset = slider.IsHorizontal() ? pos - mDragReference : mDragReference - pos;
    const float v = slider.GetSliderValue(target);
    const float delta = slider.ComputeDragSensitivity(e, target) * offset;
    const float n = slider.ComputeDraggedValue(target, v, delta).mValue;
    const float end = EngagingEnd();
    if (mSwitchedOn)
    {
        // The sign is turned so that a pull away from the engaging end is positive at either end.
        // The reference stays put while the switch is on, so the pull adds up over many events:
        // with a sensitivity of 0.15, deltas of 0.05 and 0.10 do nothing and 0.20 switches off.
        const float d = mOnAtMinimum ? delta : -delta;
        if (d > mSwitchSensitivity)
            Switch(false, pos);
    }
    else
    {
        const float c = std::clamp(n, 0.0f, 1.0f);
        // The slider moves normally until both the old and the new value sit at the end; only then
        // can the push count towards switching on. An event that has just arrived at the end
        // therefore writes the value and does not switch.
        if (c != end || v != end)
            slider.SetValueThroughMapping(target, true, false, c);
        else if (std::fabs(delta) > mSwitchSensitivity)
            Switch(true, pos);
        // The reference follows the pointer while the value changes and stops once it no longer
        // does. At the minimum, with v and c both 0, the delta then grows from event to event
        // until it passes the sensitivity. Moving the reference each time would keep it too small
        // to switch.
        if (c != v)
            mDragReference = pos;
    }
    slider.repaint();
    return true;
}

bool WithSwitch::HandleWheelStep(const juce::MouseEvent& e, int target)
{
    ISlider& slider = GetSlider();
    const float v = slider.GetSliderValue(target);
    const float end = EngagingEnd();
    const float pos = slider.ScreenCoordinate(e);
    if (mSwitchedOn)
    {
        if (v == end)
            return false;
        Switch(false, pos);
        return true;
    }
    const float o = slider.GetDragOffset(e);
    // One wheel step against the end is enough here; the sensitivity plays no part. The step has
    // to point outwards, and an offset of exactly 0 counts as outwards at the minimum but not at
    // the maximum.
    if (v == end && (mOnAtMinimum ? o <= 0.0f : o > 0.0f))
    {
        Switch(true, pos);
        return true;
    }
    return false;
}

void WithSwitch::OnParamValueChanged(std::uint32_t paramId)
{
    // Changes of the slider's other parameters do not touch the switch state.
    if (static_cast<int>(paramId) == GetSwitchParamId())
        Refresh(true);
}

void WithSwitch::Refresh(bool moveToEnd)
{
    ISlider& slider = GetSlider();
    const int s = GetSwitchParamId();
    const auto* controller = slider.ControllerOf(s);
    if (controller == nullptr)
        return;
    // The comparison is exact: with an on value of 1, a parameter at 0.99 reads as off.
    mSwitchedOn = controller->GetValue() == mOnValue;
    const int shown = slider.GetMainParamId();
    // The slider is written only if it is not yet at its end, which avoids a needless parameter
    // change. A slider that is showing the switch parameter itself is not moved.
    if (moveToEnd && mSwitchedOn && shown != s && slider.GetSliderValue(shown) != EngagingEnd())
        slider.SetParamValue(shown, slider.GetMappingOf(shown), false, EngagingEnd());
    slider.SetValueDisplayMode(mSwitchedOn ? 1 : 0);
    slider.repaint();
}

void WithSwitch::AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries)
{
    ISlider& slider = GetSlider();
    const int s = GetSwitchParamId();
    const auto* controller = slider.ControllerOf(s);
    if (controller == nullptr)
        return;
    const bool on = controller->GetValue() != mOffValue;
    const std::string& text = on ? mTooltipOn : mTooltipOff;
    // Without a text for the current state, the entries collected so far stay as they are.
    if (text.empty())
        return;
    // The switch text takes the place of the last entry, so the result depends on what was added
    // before this call; earlier entries remain.
    if (!entries.empty())
        entries.pop_back();
    DeclarativeUI::TooltipEntry entry;
    entry.mParamId = s;
    entry.mName = slider.GetParamName(s);
    entry.mText = text;
    entries.push_back(std::move(entry));
}

void WithSwitch::Paint(juce::Graphics& g)
{
    if (!mSwitchedOn)
        return;
    ISlider& slider = GetSlider();
    // With no valid image nothing is drawn here, even while the switch is on.
    const juce::Image image = slider.GetImage("switch-img");
    if (image.isValid())
        g.drawImage(image, slider.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
