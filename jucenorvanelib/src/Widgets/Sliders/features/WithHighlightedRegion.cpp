/*
 * Keeps a highlighted sub-range of a slider in step with an 8-byte data parameter, and lets the
 * mouse edit it. A member copy of the region serves painting and dragging; edits go through one
 * write step that updates the copy, the parameter and the screen, and outside changes come back
 * through the parameter notification. SetAttributes has to run first, as it finds the parameters
 * by title and creates the signal that reports whether a highlight is present.
 */
#include "Widgets/Sliders/features/WithHighlightedRegion.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithHighlightedRegion";

// Gives the position of the first match, or -1, which the rest of the class reads as "this
// parameter is not bound".
int IndexOf(const std::vector<std::string>& titles, std::string_view title)
{
    const auto found = std::find(titles.begin(), titles.end(), title);
    return found == titles.end() ? -1 : static_cast<int>(found - titles.begin());
}

bool LowerEndModifier(const juce::MouseEvent& e)
{
    return e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isRightButtonDown();
}

WithHighlightedRegion& Of(ISlider& s)
{
    return dynamic_cast<WithHighlightedRegion&>(s);
}

const WithHighlightedRegion& Of(const ISlider& s)
{
    return dynamic_cast<const WithHighlightedRegion&>(s);
}

} // namespace

void WithHighlightedRegion::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                                          DeclarativeUI::SShared& shared,
                                          const DeclarativeUI::SParameterAttribute& parameters)
{
    const SliderAttributeReader reader(node, shared);
    mColour = reader.Colour("highlight-color", mColour);
    mEditRange = reader.Bool("highlight-edit-range", true);
    mDisplayExtremities = reader.Bool("highlight-display-extremities", true);
    mRegionIndex = IndexOf(parameters.mParamNames, "highlighted-region");
    if (mRegionIndex < 0)
        throw CException("WithHighlightedRegion: Can't find highlighted-region parameter for component " + name,
                         kSource, __LINE__);
    // The size is checked through the controller here, once, so a wrongly bound parameter fails
    // while the view is built and not at the first edit.
    const auto* region = GetSlider().ControllerOf(IdAt(mRegionIndex));
    if (region == nullptr || !region->IsDataParameter() || region->GetDataValue().mSize != 8)
        throw CException("WithHighlightedRegion: highlighted-region parameter must be a data of size 8. (min value & "
                         "max value)"
                             + name,
                         kSource, __LINE__);
    // These three are optional: a missing one leaves -1, and the code using them tests for that
    // before it trusts a value of 0.
    mOnIndex = IndexOf(parameters.mParamNames, "highlight-on");
    mEditIndex = IndexOf(parameters.mParamNames, "highlight-edit");
    mHoverIndex = IndexOf(parameters.mParamNames, "highlight-hover");
    // Takes over a region already stored in the parameter, so the first paint shows it without
    // waiting for a notification.
    mRegion = StoredRegion();
    ISlider& slider = GetSlider();
    mHasHighlightSignal = slider.CreateSignal<void(int)>("HasHighlight");
    slider.CreateSlot<void()>("RemoveHighlight", [this] { RemoveHighlight(); });
}

void WithHighlightedRegion::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    map.Def<ISlider>(
        "highlight-color", [](const ISlider& s) { return Of(s).mColour; },
        [](ISlider& s, juce::Colour c) { Of(s).mColour = c; }, juce::Colour(0xFFFFFF00));
    map.Def<ISlider>(
        "highlight-edit-range", [](const ISlider& s) { return Of(s).mEditRange; },
        [](ISlider& s, bool on) { Of(s).mEditRange = on; }, true);
    map.Def<ISlider>(
        "highlight-display-extremities", [](const ISlider& s) { return Of(s).mDisplayExtremities; },
        [](ISlider& s, bool on) { Of(s).mDisplayExtremities = on; }, true);
}

// ---------------------------------------------------------------- the region parameter

int WithHighlightedRegion::IdAt(int index) const
{
    const ISlider& s = GetSlider();
    // Turns a position in the binding list into a parameter id. Both an unbound index (-1) and one
    // past the entries give -1.
    return index >= 0 && index < static_cast<int>(s.GetNumEntries()) ? static_cast<int>(s.GetParamIdFromIdx(index))
                                                                      : -1;
}

float WithHighlightedRegion::ShownValueAt(int index) const
{
    const int id = IdAt(index);
    // The -1 must be caught here because GetSliderValue(-1) is used elsewhere in this class for
    // the slider's own value; an unbound switch would otherwise read as that value.
    return id == -1 ? 0.0f : GetSlider().GetSliderValue(id);
}

WithHighlightedRegion::Region WithHighlightedRegion::StoredRegion() const
{
    const auto* controller = GetSlider().ControllerOf(IdAt(mRegionIndex));
    if (controller == nullptr)
        return {};
    const auto data = controller->GetDataValue();
    // A missing or short block reads as "no region", the default (-1, -1).
    if (data.mData == nullptr || data.mSize < 2 * sizeof(float))
        return {};
    Region region;
    // The ends are copied bytewise, lower first, because the block is untyped memory that need not
    // be aligned for a float. Write stores them in the same order.
    std::memcpy(&region.mLower, data.mData, sizeof(float));
    std::memcpy(&region.mUpper, static_cast<const char*>(data.mData) + sizeof(float), sizeof(float));
    return region;
}

void WithHighlightedRegion::Write(Region region)
{
    // The copy is set before the parameter, so a notification caused by this write finds equal
    // regions in OnParamValueChanged and asks for no second repaint.
    mRegion = region;
    const float bytes[2] = {region.mLower, region.mUpper};
    const DeclarativeUI::IParameterController::DataView data{bytes, sizeof(bytes)};
    ISlider& slider = GetSlider();
    slider.SetParamDataById(IdAt(mRegionIndex), &data, true);
    slider.repaint();
}

void WithHighlightedRegion::SetHighlightRegion(Region region)
{
    // An unchanged region is not written, so a drag that does not move an end causes no parameter
    // change.
    if (region != mRegion)
        Write(region);
}

std::uint32_t WithHighlightedRegion::GetRegionParamId() const
{
    return static_cast<std::uint32_t>(IdAt(mRegionIndex));
}

void WithHighlightedRegion::StartHighlight()
{
    // An existing region is kept: starting a highlight twice does not move it.
    if (StoredRegion().IsSet())
        return;
    const float v = GetSlider().GetSliderValue(-1);
    // Value 0.5 gives (0.5, 0.75) and 0.9 gives (0.9, 1.0). Above 0.95 the lower end is held at
    // 0.95, so 0.98 gives (0.95, 1.0) and the minimum width remains.
    SetHighlightRegion({v > 1.0f - kMinWidth ? 1.0f - kMinWidth : v, std::min(v + kDefaultWidth, 1.0f)});
}

void WithHighlightedRegion::RemoveHighlight()
{
    if (mRegion.IsSet())
        Write({});
}

bool WithHighlightedRegion::IsHighlightEditable() const
{
    // Without a bound edit switch the region cannot be edited at all, whereas a missing
    // "highlight-on" below counts as on. Hovering can stand in for "highlight-on" but not for the
    // edit switch.
    if (mEditIndex == -1 || ShownValueAt(mEditIndex) <= 0.5f)
        return false;
    return mOnIndex == -1 || ShownValueAt(mOnIndex) > 0.5f || (mHoverIndex != -1 && ShownValueAt(mHoverIndex) > 0.5f);
}

// ---------------------------------------------------------------- notifications

void WithHighlightedRegion::OnParamValueChanged(std::uint32_t paramId)
{
    const int id = static_cast<int>(paramId);
    if (id == IdAt(mRegionIndex))
    {
        // Compared with the copy first, so the echo of the slider's own write does no work here.
        const Region stored = StoredRegion();
        if (stored != mRegion)
        {
            mRegion = stored;
            GetSlider().repaint();
        }
    }
    else if (id != -1 && (id == IdAt(mOnIndex) || id == IdAt(mHoverIndex) || id == IdAt(mEditIndex)))
        GetSlider().repaint();
    else
        return;
    const bool hovered = mHoverIndex != -1 && ShownValueAt(mHoverIndex) != 0.0f;
    const bool has = (IsHighlightEditable() || hovered) && StoredRegion().IsSet();
    // The signal is sent on a change of state only; moving an existing region about does not send
    // it again.
    if (has != mHasHighlight)
    {
        mHasHighlight = has;
        DeclarativeUI::SignalSlotOwner::Emit("WithHighlightedRegion", mHasHighlightSignal, has ? 1 : 0);
    }
}

// ---------------------------------------------------------------- mouse

bool WithHighlightedRegion::HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId)
{
    ISlider& slider = GetSlider();
    // Events for other parameters, and all events while no region is stored, are left to the rest
    // of the slider by returning false.
    if (!IsHighlightEditable() || !mEditRange || paramId != slider.GetMainParamId() || !StoredRegion().IsSet())
        return false;
    const bool lowerSelected = LowerEndModifier(e);
    switch (kind)
    {
    case kMousePress:
        // The region parameter's own drag: one gesture from the press to the release, and the
        // composition's value rules (a discretisation) apply to its ends.
        mLowerSelected = lowerSelected;
        // The drag starts from the chosen end's value, not from the slider's main value, so that
        // end moves on from where it is.
        slider.StartDrag(e, IdAt(mRegionIndex), lowerSelected ? mRegion.mLower : mRegion.mUpper);
        return true;
    case kMouseDrag:
    case kMouseWheelDrag:
        return HandleDrag(e, lowerSelected);
    case kMouseDoubleClick:
    {
        const float v = slider.GetSliderValue(-1);
        const float upper = std::min(v + kDefaultWidth, 1.0f);
        SetHighlightRegion({upper == 1.0f ? 1.0f - kMinWidth : v, upper});
        return true;
    }
    default:
        // The release ends the region parameter's gesture with the press's others.
        paramId = IdAt(mRegionIndex);
        return false;
    }
}

bool WithHighlightedRegion::HandleDrag(const juce::MouseEvent& e, bool lowerSelected)
{
    // Switching ends mid-drag starts again from the other end's value at the pointer's place.
    const bool restart = lowerSelected != mLowerSelected;
    // Remembered for the next drag event, so the restart happens once per switch of ends and not
    // on each movement.
    mLowerSelected = lowerSelected;
    const float moved = GetSlider().MouseDrag(e, IdAt(mRegionIndex), false, restart,
                                              lowerSelected ? mRegion.mLower : mRegion.mUpper, kEditSensitivity);
    Region r = mRegion;
    if (lowerSelected)
    {
        // The moved end pushes the other along. From (0.40, 0.60), a lower end at 0.58 moves the
        // upper to 0.63. At 0.98 the upper end stops at 1.0 and the lower is set back to 0.95.
        r.mLower = moved;
        if (r.mLower > r.mUpper - kMinWidth)
        {
            r.mUpper = std::min(r.mLower + kMinWidth, 1.0f);
            if (r.mUpper == 1.0f)
                r.mLower = 1.0f - kMinWidth;
        }
    }
    else
    {
        // The mirror case: from (0.20, 0.60), an upper end at 0.02 would put the lower at -0.03,
        // so the lower stops at 0 and the upper is set to 0.05.
        r.mUpper = moved;
        if (r.mLower > r.mUpper - kMinWidth)
        {
            r.mLower = std::max(r.mUpper - kMinWidth, 0.0f);
            if (r.mLower == 0.0f)
                r.mUpper = kMinWidth;
        }
    }
    SetHighlightRegion(r);
    return true;
}

// ---------------------------------------------------------------- painting

void WithHighlightedRegion::Paint(juce::Graphics& g)
{
    const bool hoverShown = mHoverIndex != -1 && ShownValueAt(mHoverIndex) > 0.5f;
    // Drawn if the on switch is unbound or above 0.5, or if hovering shows it. A region of (-1,
    // -1) is not drawn in any case.
    if (!(mOnIndex == -1 || ShownValueAt(mOnIndex) > 0.5f || hoverShown) || !mRegion.IsSet())
        return;
    // The end marks appear only while the region can be edited, so they also tell the user that it
    // can be dragged.
    const RangeLook look{IsHighlightEditable() && mDisplayExtremities,
                         mHoverIndex != -1 && ShownValueAt(mHoverIndex) != 0.0f};
    GetSlider().PaintValueRange(g, mColour, juce::Colour(0x00FFFFFF), look, mRegion.mLower, mRegion.mUpper);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
