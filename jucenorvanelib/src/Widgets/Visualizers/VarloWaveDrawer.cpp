/*
 * Shows a row of image caps whose heights follow parameter values and lets the mouse draw across
 * them to set those values. Create checks the attributes, UpdateAfterChildrenLoading builds the
 * caps once, and until then the layout and mouse code does nothing. The mouse handlers pick a cap
 * and write its parameter but do not move it; PlaceCap does that, called from OnParamValueChanged
 * and LayoutChildren. Cap positions are kept in the coordinates of the width at build time, and a
 * transform scales them to the current width. A press opens a Stroke that holds the undo step and
 * the gestures until the release or until the component is hidden.
 */
#include "Widgets/Visualizers/VarloWaveDrawer.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Preset/UndoTransactionScope.h"
#include "Widgets/EditGesture.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// One cap: a frame of the strip, drawn over its bounds; the mouse goes through it to the drawer.
class Cap final : public DeclarativeUI::SmartComponent
{
public:
    Cap(const std::string& name, juce::Image image) : SmartComponent(name), mImage(std::move(image))
    {
        // Without this the caps would take the presses and the drawer would get no sweep that
        // starts on one.
        setInterceptsMouseClicks(false, false);
        // The cap keeps the frame's own size; resizing the drawer changes only its transform.
        setSize(mImage.getWidth(), mImage.getHeight());
    }
    void PaintBackground(juce::Graphics& g) override
    {
        g.drawImage(mImage, getLocalBounds().toFloat());
    }

private:
    juce::Image mImage;
};

} // namespace

// A sweep: one undo step, one host gesture for each parameter of the row, from press to release.
struct VarloWaveDrawer::Stroke
{
    std::optional<UndoTransactionScope> step;
    std::vector<std::unique_ptr<EditGesture>> gestures;
    ~Stroke()
    {
        // The gestures must end while the undo step is still open, so they go first.
        gestures.clear();
        step.reset();
    }
};

VarloWaveDrawer::VarloWaveDrawer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids, int sliderCount, std::string image)
    : SmartComponent(name), IViewControlled(generator, ids, this), mSliderIds(ids), mSliderCount(sliderCount),
      mDisplayOnly(static_cast<std::size_t>(sliderCount) != ids.size()), mImage(std::move(image))
{
    // When the count of sliders and of parameters differ, no cap can be matched to a parameter.
    // The ids then become the plain indices 0 to count - 1, which serve only as keys for the cap
    // maps, and the mouse handlers and value changes are ignored.
    if (mDisplayOnly)
    {
        mSliderIds.resize(static_cast<std::size_t>(sliderCount));
        for (int i = 0; i < sliderCount; ++i)
            mSliderIds[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
    }
}

VarloWaveDrawer::~VarloWaveDrawer()
{
    // Ends a sweep still open when the component goes away, before the other members and the bases
    // are destroyed.
    mStroke.reset();
}

std::unique_ptr<VarloWaveDrawer> VarloWaveDrawer::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    std::vector<std::uint32_t> ids = parameters.mParamIds;
    // A single parameter may come in mParamId with the list left empty; it then counts as a list
    // of one.
    if (ids.empty() && parameters.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
        ids.push_back(parameters.mParamId);
    const NodeAttributes a(node, shared);
    for (const char* required : {"image", "nb-sliders"})
        if (!a.Has(required))
            throw CException(std::string("Attribute (") + required + ") required not defined", "widgets/VarloWaveDrawer",
                             __LINE__);
    // A count that is not a number gives no caps; a negative or huge one cannot be made.
    const long count = std::atol(a.Text("nb-sliders").c_str());
    if (count < 0 || count > kMaxSliders)
        throw CException(name + ": nb-sliders must lie within 0.." + std::to_string(kMaxSliders),
                         "widgets/VarloWaveDrawer", __LINE__);
    return std::make_unique<VarloWaveDrawer>(name, parameters.mGenerator, ids, static_cast<int>(count), a.Text("image"));
}

void VarloWaveDrawer::UpdateAfterChildrenLoading()
{
    if (mBuilt)
        return;
    // All base positions and cap bounds refer to this width from now on, so the drawer must have
    // its size before this runs.
    mReferenceWidth = getWidth();
    auto& images = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
    const float w = static_cast<float>(mReferenceWidth);
    for (int i = 0; i < mSliderCount; ++i)
    {
        // Frames and cap names count from 1, while the index counts from 0.
        const std::string k = std::to_string(i + 1);
        const std::string frame = mImage + "[" + k + "]";
        juce::Image image = images.LoadImage(frame);
        if (!image.isValid())
            throw CException("Can't find image " + frame + " for varlo-wavedrawer " + getName().toStdString(),
                             "widgets/VarloWaveDrawer", __LINE__);
        auto cap = std::make_unique<Cap>(getName().toStdString() + "Slider" + k, std::move(image));
        const std::uint32_t id = mSliderIds[static_cast<std::size_t>(i)];
        // The maps hold plain pointers; the child list owns the caps once AddChild has taken them.
        mCaps[id] = cap.get();
        // The left edge of the cap at the reference width. With 16 caps over 320 pixels, cap 8
        // starts at 8 * 0.98 * 320 / 16 = 156.8, rounded to 157.
        mBaseX[id] = static_cast<int>(std::lround(static_cast<float>(i) * 0.98f * w / static_cast<float>(mSliderCount)));
        // Taken before the move below, which leaves cap empty.
        juce::Component* shown = cap.get();
        AddChild(std::move(cap));
        addAndMakeVisible(shown);
        // Puts each cap above the ones before it, without taking the keyboard focus.
        shown->toFront(false);
    }
    // Set before the layout call, which returns at once for an unbuilt drawer.
    mBuilt = true;
    LayoutChildren();
}

void VarloWaveDrawer::LayoutChildren()
{
    if (!mBuilt || mSliderCount <= 0 || mReferenceWidth <= 0)
        return;
    // The width alone sets the scale, for both axes, so the caps keep their proportions.
    const float scale = static_cast<float>(getWidth()) / static_cast<float>(mReferenceWidth);
    for (const std::uint32_t id : mSliderIds)
    {
        mCaps[id]->setTransform(juce::AffineTransform::scale(scale));
        PlaceCap(id);
    }
}

void VarloWaveDrawer::PlaceCap(std::uint32_t id)
{
    if (!mBuilt || getWidth() <= 0)
        return;
    const auto cap = mCaps.find(id);
    // Ids without a cap are ignored, so a notification for one does no harm.
    if (cap == mCaps.end())
        return;
    // Display-only caps rest in the middle; a parameter without a controller puts its cap at the
    // bottom.
    float v = 0.5f;
    if (!mDisplayOnly)
    {
        const DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(id));
        v = controller != nullptr ? std::clamp(controller->GetValue(), 0.0f, 1.0f) : 0.0f;
    }
    // The distance from the top, since y grows downwards: 0 for the full value, 1 for the lowest.
    const float u = 1.0f - v;
    // Caps lean slightly to the right as they go down, by up to 1.5 per cent of their base x: a
    // base of 157 becomes 159 at the bottom. NearestCap repeats this formula, so the two must
    // change together.
    const int x = static_cast<int>((1.0f + 0.015f * u) * static_cast<float>(mBaseX[id]));
    // The transform will scale the bounds, so the height is first taken back to reference
    // coordinates. A drawer of 640 x 200 built at width 320 has a reference height of 100; a cap
    // 20 high at value 0.25 gets y = 80 * 0.75 = 60, which shows at 120.
    const float reference = static_cast<float>(getHeight()) * static_cast<float>(mReferenceWidth) /
                            static_cast<float>(getWidth());
    const int y = static_cast<int>((reference - static_cast<float>(cap->second->getHeight())) * u);
    cap->second->setBounds(x, y, cap->second->getWidth(), cap->second->getHeight());
}

void VarloWaveDrawer::OnParamValueChanged(std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("VarloWaveDrawer::OnParamValueChanged", [&] {
        if (!mDisplayOnly)
            PlaceCap(paramId);
    });
}

int VarloWaveDrawer::NearestCap(float x, float y) const
{
    if (mSliderCount <= 0 || getWidth() <= 0 || getHeight() <= 0)
        return 0;
    // The same lean as in PlaceCap, taken at the height of the pointer instead of the cap's value.
    const float f = 1.0f + y * 0.015f / static_cast<float>(getHeight());
    // The pointer's x in reference coordinates: 300 in a drawer 640 wide, built at 320, becomes
    // 150.
    const float target = static_cast<float>(mReferenceWidth) * x / static_cast<float>(getWidth());
    int best = 0;
    float distance = std::numeric_limits<float>::max();
    for (int i = 0; i < mSliderCount; ++i)
    {
        const float p = std::trunc(static_cast<float>(mBaseX.at(mSliderIds[static_cast<std::size_t>(i)])) * f);
        // Compares left edges, and the strict test gives a tie to the cap with the lower index.
        // For 16 caps built at width 320, a target of 150 at the top lies 13 from cap 7 at 137 and
        // 7 from cap 8 at 157, so cap 8 is chosen.
        if (std::abs(target - p) < distance)
        {
            distance = std::abs(target - p);
            best = i;
        }
    }
    return std::clamp(best, 0, mSliderCount - 1);
}

float VarloWaveDrawer::ValueAt(float y) const
{
    if (getHeight() <= 0)
        return 0.0f;
    const float r = y / static_cast<float>(getHeight());
    // The top edge is 1 and the bottom edge 0, so y = 50 of 200 gives 0.75. A drag beyond the
    // edges stays at the nearer limit.
    return r < 0.0f ? 1.0f : 1.0f - std::min(r, 1.0f);
}

juce::ModifierKeys VarloWaveDrawer::Modifiers() const
{
    // A supplied source of modifiers takes precedence over the real keyboard state.
    return mModifiers ? mModifiers() : juce::ModifierKeys::getCurrentModifiersRealtime();
}

int VarloWaveDrawer::ChooseCap(float x, float y, juce::ModifierKeys mods)
{
    // Holding command ties the sweep to one cap: pressed on cap 3 and dragged over cap 7, it still
    // writes cap 3. The lock is kept in mLocked and outlives the stroke; it is dropped at the
    // first call that finds the key up, which goes back to the nearest cap.
    const bool command = mods.isCommandDown();
    if (mLocked >= 0 && mLocked < mSliderCount)
    {
        if (command)
            return mLocked;
        mLocked = -1;
        return NearestCap(x, y);
    }
    const int nearest = NearestCap(x, y);
    if (command)
        mLocked = nearest;
    return nearest;
}

void VarloWaveDrawer::Write(int cap, float value)
{
    // The cap index must lie within the row, as ChooseCap and the reset loop ensure; it is not
    // checked here.
    SetParamValueById(static_cast<int>(mSliderIds[static_cast<std::size_t>(cap)]), true, value);
}

void VarloWaveDrawer::EndStroke()
{
    // Does nothing without an open sweep, so the release and both hiding paths may all call it.
    mStroke.reset();
}

void VarloWaveDrawer::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VarloWaveDrawer::mouseDown", [&] {
        if (mDisplayOnly || !mBuilt || mSliderCount <= 0)
            return;
        const int cap = ChooseCap(e.position.x, e.position.y, Modifiers());
        // Replacing the pointer ends a sweep that missed its release, before the new undo step
        // opens on the next line.
        mStroke = std::make_unique<Stroke>();
        mStroke->step.emplace(mUndo ? mUndo() : nullptr, UndoTransactionScope::Options{"Draw Wave", false});
        // Opens gestures for the whole row because the sweep may reach any cap, and does so before
        // the first write so that this one falls inside them too.
        for (const std::uint32_t id : mSliderIds)
            if (DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(id)))
                mStroke->gestures.push_back(std::make_unique<EditGesture>(*controller));
        Write(cap, ValueAt(e.position.y));
    });
}

void VarloWaveDrawer::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VarloWaveDrawer::mouseDrag", [&] {
        if (mDisplayOnly || !mBuilt || mSliderCount <= 0)
            return;
        Write(ChooseCap(e.position.x, e.position.y, Modifiers()), ValueAt(e.position.y));
    });
}

void VarloWaveDrawer::mouseUp(const juce::MouseEvent&)
{
    DeclarativeUI::GuiBorder::Run("VarloWaveDrawer::mouseUp", [&] { EndStroke(); });
}

void VarloWaveDrawer::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // A drawer hidden during a sweep may not see the release, which would leave the undo step and
    // the gestures open.
    if (!isVisible())
        EndStroke();
}

void VarloWaveDrawer::OnShowingChanged(bool showing)
{
    SmartComponent::OnShowingChanged(showing);
    if (!showing)
        EndStroke();
}

void VarloWaveDrawer::mouseDoubleClick(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("VarloWaveDrawer::mouseDoubleClick", [&] {
        if (mDisplayOnly || !mBuilt || mSliderCount <= 0)
            return;
        const bool all = Modifiers().isShiftDown();
        // Declared outside the loop, so that a reset of the whole row with shift is a single undo
        // step.
        const UndoTransactionScope step(mUndo ? mUndo() : nullptr, UndoTransactionScope::Options{"Reset Wave", false});
        // Uses the nearest cap directly, so a command lock is neither followed nor changed.
        const int nearest = NearestCap(e.position.x, e.position.y);
        for (int i = 0; i < mSliderCount; ++i)
        {
            if (!all && i != nearest)
                continue;
            DeclarativeUI::IParameterController* controller =
                GetParameterController(static_cast<int>(mSliderIds[static_cast<std::size_t>(i)]));
            if (controller == nullptr)
                continue;
            // The press of a double click opened the row's gestures already.
            std::optional<EditGesture> gesture;
            if (mStroke == nullptr)
                gesture.emplace(*controller);
            Write(i, controller->GetDefaultValue());
        }
    });
}

juce::Component* VarloWaveDrawer::GetCap(int i) const
{
    // Before the build the maps are empty and the lookup below would throw.
    if (!mBuilt || i < 0 || i >= mSliderCount)
        return nullptr;
    return mCaps.at(mSliderIds[static_cast<std::size_t>(i)]);
}

int VarloWaveDrawer::GetBaseX(int i) const
{
    if (!mBuilt || i < 0 || i >= mSliderCount)
        return 0;
    return mBaseX.at(mSliderIds[static_cast<std::size_t>(i)]);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
