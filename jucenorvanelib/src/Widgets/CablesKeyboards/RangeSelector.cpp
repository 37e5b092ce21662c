/*
 * Keeps a start and a stop handle over a keyboard child, with the zone itself stored in parameters
 * rather than in the widget. Create reads ids and images, the constructor makes the controllers,
 * and UpdateAfterChildrenLoading has to find the child before Marker, dragging or painting can
 * work. A drag turns a pixel into a 0..1 value through the child's x and width and writes it with
 * WriteGesture; painting reads the parameters back and maps them through Marker. Press, drag and
 * release share mSelected and mDragging.
 */
#include "Widgets/CablesKeyboards/RangeSelector.h"

#include "Widgets/IDrawableComponent.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "XMLUtils.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/RangeSelector";

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

std::uint32_t ParamOf(const rapidxml::xml_node<>& node, const std::string& name, const char* attribute,
                      DeclarativeUI::SShared& shared, bool required)
{
    const rapidxml::xml_attribute<>* found = node.first_attribute(attribute);
    if (required)
        XMLUtils::CheckRequiredAttribute(found, kSource, __LINE__, attribute);
    // An attribute left out becomes kNoParam, which the code below tests for before it uses a
    // split.
    if (found == nullptr)
        return DeclarativeUI::IViewControlled::kNoParam;
    return DeclarativeUI::ReadParameterAttribute(&node, name, found, shared).mParamId;
}

} // namespace

RangeSelector::RangeSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             Settings settings)
    : SmartComponent(name)
    , IViewControlled(generator, {}, this)
    , mSettings(std::move(settings))
{
    std::vector<std::uint32_t> ids = {mSettings.mStart, mSettings.mStop};
    for (const std::uint32_t split : {mSettings.mSplitStop, mSettings.mSplitStart})
        if (split != kNoParam)
            ids.push_back(split);
    // Value looks up a controller, so the controllers have to exist before the zone is read below.
    CreateParameterControllers(ids);
    mSelected = mSettings.mStart;
    const float start = Value(mSettings.mStart);
    const float stop = Value(mSettings.mStop);
    // A start of 0.7 with a stop of 0.4 is logged here, as is a stop of 1.2; the parameters keep
    // their values.
    if (!(start >= 0.0f && start <= 1.0f && stop >= 0.0f && stop <= 1.0f) || stop < start)
        Log().Log("gui", CLog::Warning, name, ": the zone ", start, " to ", stop,
                  " lies outside 0..1 or ends before it starts; it is shown clamped");
}

RangeSelector::~RangeSelector()
{
    // The child holds a plain pointer to this object as its listener, so it has to drop it first.
    if (mChild != nullptr)
        mChild->removeMouseListener(this);
}

std::unique_ptr<RangeSelector> RangeSelector::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    Settings settings;
    settings.mStart = ParamOf(node, name, "param-id-start", shared, true);
    settings.mStop = ParamOf(node, name, "param-id-stop", shared, true);
    settings.mSplitStop = ParamOf(node, name, "split-param-stop", shared, false);
    settings.mSplitStart = ParamOf(node, name, "split-param-start", shared, false);
    // PaintHandle goes by position in this list: entry 0 is the start handle, entry 1 the stop. If
    // selector-img-path2 stands alone, its image becomes entry 0.
    for (const char* attribute : {"selector-img-path1", "selector-img-path2"})
        if (node.first_attribute(attribute) != nullptr)
            settings.mHandleImages.push_back(LookAndFeel::NorvaneImageManager::GetInstance().LoadImage(
                XMLUtils::GetStringAttribute(shared, attribute, &node, nullptr, "")));
    if (const rapidxml::xml_attribute<>* colour = node.first_attribute("selector-color"))
        settings.mSelectorColour = LookAndFeel::NColour::ParseColourAttribute(colour, shared);
    return std::make_unique<RangeSelector>(name, shared.mControllerGenerator, std::move(settings));
}

float RangeSelector::Value(std::uint32_t id)
{
    const float v = GetParameterController(static_cast<int>(id))->GetValue();
    // NaN would pass through std::clamp and reach the pixel casts in painting, so it counts as 0.
    // Finite values outside 0..1 are returned unclamped.
    return std::isfinite(v) ? v : 0.0f;
}

float RangeSelector::Marker(float value) const
{
    if (mChild == nullptr)
        return 0.0f;
    // Width minus one puts value 1 on the child's last column: with x 20 and width 101, 0.5 gives
    // 20 + 0.5 * 100 = 70. mouseDrag inverts this formula, so the two have to change together.
    return static_cast<float>(mChild->getX()) + std::clamp(value, 0.0f, 1.0f) * static_cast<float>(mChild->getWidth() - 1);
}

void RangeSelector::UpdateAfterChildrenLoading()
{
    mChild = FindChild(GetTitle() + "_Child", false, 1);
    if (mChild == nullptr)
        throw CException("Midi Zone should have a keyboard child name " + GetTitle() + "_Child", kSource, __LINE__);
    // Presses on the keyboard below reach the handles.
    mChild->addMouseListener(this, true);
}

void RangeSelector::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext&)
{
    // At least 1, as LayoutChildren divides by it.
    mReferenceWidth = std::max(getWidth(), 1);
}

void RangeSelector::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The reach grows with the widget: 800 wide at load and 1200 now gives 1200 * 10 / 800 = 15
    // pixels.
    mHandleSize = static_cast<float>(getWidth()) * 10.0f / static_cast<float>(mReferenceWidth);
}

void RangeSelector::WriteGesture(std::uint32_t id, float value)
{
    DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(id));
    // Begin and end bracket a single write, so a drag is a row of short edits and none stays open
    // if the release does not arrive.
    controller->BeginEdit();
    SetParamValueById(static_cast<int>(id), false, value);
    controller->EndEdit();
}

void RangeSelector::OnParamValueChanged(std::uint32_t paramId)
{
    // An unset split also holds kNoParam, so without the first test a change of kNoParam would
    // match it.
    if (paramId != kNoParam && paramId == mSettings.mSplitStop)
    {
        mSelected = mSettings.mStop;
        WriteGesture(mSettings.mStop, Value(paramId));
    }
    else if (paramId != kNoParam && paramId == mSettings.mSplitStart)
    {
        mSelected = mSettings.mStart;
        WriteGesture(mSettings.mStart, Value(paramId));
    }
    repaint();
}

void RangeSelector::mouseDown(const juce::MouseEvent& event)
{
    DeclarativeUI::GuiBorder::Run("RangeSelector::mouseDown", [&] {
        // The event may come from the child, in that component's coordinates.
        const juce::MouseEvent e = event.getEventRelativeTo(this);
        // Ends a drag that got no release, also when this press misses both handles.
        EndDrag();
        const auto near = [&](std::uint32_t id) {
            return std::abs(e.position.x - Marker(Value(id))) < mHandleSize && e.position.y <= 10.0f;
        };
        // The start wins when both are in reach, yet a closed zone opens either way: with both at
        // 0.5, a drag to 0.6 is handed to the stop, and one to 0.4 moves the start.
        if (near(mSettings.mStart))
            mSelected = mSettings.mStart;
        else if (near(mSettings.mStop))
            mSelected = mSettings.mStop;
        else
            return;
        mDragging = true;
        SetChildDrawing(false);
    });
}

void RangeSelector::mouseDrag(const juce::MouseEvent& event)
{
    DeclarativeUI::GuiBorder::Run("RangeSelector::mouseDrag", [&] {
        if (mDragging && mChild != nullptr && mChild->getWidth() > 1)
        {
            const juce::MouseEvent e = event.getEventRelativeTo(this);
            const double raw = (static_cast<double>(e.position.x) - mChild->getX()) / (mChild->getWidth() - 1);
            const float v = std::clamp(static_cast<float>(raw), 0.0f, 1.0f);
            // The swap comes before the write, or the start would land above the stop. The handle
            // left behind keeps its last value: start 0.48, stop 0.5 and a pointer at 0.55 give a
            // zone of 0.48 to 0.55.
            if (mSelected == mSettings.mStart && Value(mSettings.mStop) < v)
                mSelected = mSettings.mStop;
            else if (mSelected == mSettings.mStop && Value(mSettings.mStart) > v)
                mSelected = mSettings.mStart;
            Log().Log("gui", CLog::Notice, "Drag (", GetTitle(), ": val = ", v, " for param ", mSelected);
            WriteGesture(mSelected, v);
        }
        repaint();
    });
}

void RangeSelector::mouseUp(const juce::MouseEvent&)
{
    EndDrag();
}

void RangeSelector::OnShowingChanged(bool showing)
{
    SmartComponent::OnShowingChanged(showing);
    // No release comes to a selector that stopped showing mid-drag.
    if (!showing)
        EndDrag();
}

void RangeSelector::EndDrag()
{
    mDragging = false;
    SetChildDrawing(true);
}

void RangeSelector::SetChildDrawing(bool on)
{
    // The cast gives null for a null child as well as for one that does not draw, so EndDrag may
    // run at any time.
    if (auto* drawable = dynamic_cast<DeclarativeUI::IDrawableComponent*>(mChild))
        drawable->mCanDraw = on;
}

void RangeSelector::PaintHandle(juce::Graphics& g, std::size_t image, int marker, bool endsAtMarker)
{
    const int w = getWidth();
    const int h = getHeight();
    if (image < mSettings.mHandleImages.size())
    {
        const juce::Image& picture = mSettings.mHandleImages[image];
        // A listed but invalid image draws nothing; the triangle stands in for a missing entry.
        if (!picture.isValid())
            return;
        const int iw = picture.getWidth();
        // Both images lie on the zone's side of their marker and are kept inside the widget: width
        // 400, image 20 and start marker 395 give 380. The max keeps the upper bound from falling
        // below 0, which std::clamp does not allow.
        const int x = std::clamp(endsAtMarker ? marker - iw : marker, 0, std::max(w - iw, 0));
        g.drawImage(picture, x, 0, iw, h, 0, 0, iw, picture.getHeight());
        return;
    }
    g.setColour(mSettings.mSelectorColour);
    juce::Path triangle;
    const float m = static_cast<float>(marker);
    triangle.addTriangle(m - 7.0f, 0.0f, m + 7.0f, 0.0f, m, 10.0f);
    g.fillPath(triangle);
    if (h > 0)
        g.fillRect(marker, 0, 1, h);
}

void RangeSelector::paintOverChildren(juce::Graphics& g)
{
    SmartComponent::paintOverChildren(g);
    if (mChild == nullptr)
        return;
    DeclarativeUI::GuiBorder::Run("RangeSelector::paintOverChildren", [&] {
        const float start = Value(mSettings.mStart);
        const int m0 = static_cast<int>(Marker(start));
        // A stop below the start is drawn at the start, so the two shaded parts do not overlap.
        const int m1 = static_cast<int>(Marker(std::max(Value(mSettings.mStop), start)));
        g.setColour(juce::Colour(0x80555555u));
        g.fillRect(0, 0, m0, getHeight());
        g.fillRect(m1, 0, getWidth() - m1, getHeight());
        // With one image only, it serves the start handle.
        PaintHandle(g, 0, m0, false);
        PaintHandle(g, 1, m1, true);
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
