/*
 * A row of child sliders, one per step, edited as one surface: mouse events on any step are turned
 * into sequencer coordinates, and the current tool writes the values of the steps the pointer
 * crosses. SetStepValue opens a host gesture per step and EndStroke closes these before the undo
 * step. In the other direction, parameter changes refresh links, accents, position and length,
 * which then set the steps' colours and widths. Child order is step order throughout.
 * UpdateAfterChildrenLoading must run once the sliders exist, as it reads the colours and widths
 * that later painting and layout build on.
 */
#include "Widgets/Sequencers/StepSequencer.h"

#include "DeclarativeUI/MidiAssignable.h"

#include "Preset/ScopedUndoTransaction.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/NDrawable.h"
#include "LookAndFeel/BaseLookAndFeel.h"
#include "Widgets/ISlider.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/Slider.h"
#include "Widgets/Sliders/ISlider.h"

#include <CException.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::SmartComponent;

namespace {

constexpr const char* kSource = "widgets/StepSequencer";

// Both ends are included. Counting in int lets the loop end even for a last value of 255, where an
// eight-bit counter would wrap to 0.
std::vector<std::uint8_t> Range(int first, int last)
{
    std::vector<std::uint8_t> values;
    for (int v = first; v <= last; ++v)
        values.push_back(static_cast<std::uint8_t>(v));
    return values;
}

// Column counts used when no horizontal grid parameter is bound. The parameter's value picks by
// position, so the order matters.
const std::vector<std::uint8_t> kHorizontalChoices = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32};

// The alpha is rounded and clamped before the cast to eight bits: 255 at a factor of 0.35 gives
// 89.25 and so 89.
juce::Colour ScaledAlpha(juce::Colour colour, float factor)
{
    const float alpha = std::nearbyint(static_cast<float>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.0f, 255.0f)));
}

// Splits 0..1 into count equal parts. With 15 choices a value of 0.5 gives 7.5 and so index 7,
// while 1.0 gives 15 and is held at 14, the last index.
std::size_t IndexOf(float value, std::size_t count)
{
    if (count == 0)
        return 0;
    const float scaled = value * static_cast<float>(count);
    // A value that is not a number shows the first choice rather than an undefined index.
    if (!(scaled > 0.0f))
        return 0;
    return std::min(static_cast<std::size_t>(scaled), count - 1);
}

} // namespace

StepSequencer::StepSequencer(const std::string& name, const SStepSequencerAttribute& attributes,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), ISmartComponentListener(name),
      mAttributes(attributes), mIds(ids), mStepCount(attributes.maxStep),
      mHorizontalGrid(attributes.horizontalGrid), mVerticalGrid(attributes.verticalGrid)
{
    const std::size_t n = mStepCount;
    // Later code relies on this: StepUnder takes mStepCount - 1, which would wrap round for zero
    // steps, and Shift rotates by one element.
    if (n < 2)
        throw CException("Invalid number of steps, must be at least 2", kSource, __LINE__);
    // The parameters are found by position in the id list: length at 0, position at 1, then the
    // blocks for links, accents, the two grid counts and the step lights. With links and accents
    // on and 16 steps, links start at 2, accents at 18, the grid pair is 34 and 35, and the lights
    // start at 36.
    mLinkStart = attributes.link ? 2 : 1;
    mAccentStart = attributes.accent ? mLinkStart + n : mLinkStart;
    mGridStart = attributes.accent ? mAccentStart + n : mAccentStart + 1;
    if (attributes.link && mIds.size() < n + 2)
        throw CException("[StepSequencer] Not enough link parameters given", kSource, __LINE__);
    if (attributes.accent && mIds.size() < mAccentStart + n)
        throw CException("[StepSequencer] Not enough accent parameters given", kSource, __LINE__);
    mLightStart = mGridStart + 2;
    if (attributes.positionLights && mIds.size() < mLightStart + n)
        throw CException("[StepSequencer] Not enough step light parameters given", kSource, __LINE__);
    // Fills the vectors to their full size here, because RefreshFromParameters assigns to their
    // elements by index and does not grow them.
    for (std::size_t i = 0; i < n; ++i)
    {
        if (attributes.link)
            mLinks.push_back(ValueOf(mLinkStart + i));
        if (attributes.accent)
            mAccents.push_back(ValueOf(mAccentStart + i));
    }
    // With step lights on and all of them dark, ReadPosition leaves the position alone, so this
    // first value is the one that stays shown.
    mPosition = IdAt(1) == kNoParam ? 0 : static_cast<std::size_t>(GetParameterController(static_cast<int>(IdAt(1)))->GetDiscreteIndex());
    mLength = IdAt(0) == kNoParam ? n : static_cast<std::size_t>(GetParameterController(static_cast<int>(IdAt(0)))->GetDiscreteIndex());
    mHorizontalChoices = ReadChoices(mGridStart, kHorizontalChoices);
    mVerticalChoices = ReadChoices(mGridStart + 1, Range(1, 24));
    RefreshFromParameters();
}

StepSequencer::~StepSequencer()
{
    // An open edit gesture would leave the host waiting for its end.
    EndStroke();
}

IUndoSystem* StepSequencer::Undo() const
{
    return mUndo ? mUndo() : nullptr;
}

void StepSequencer::EndStroke()
{
    // The host gestures are ended while the stroke's undo transaction is still open; resetting it
    // first would leave their ends outside the undo step.
    EndEdits(nullptr);
    mStroke.reset();
}

StepSequencer::SStepSequencerAttribute StepSequencer::GetStepSequencerAttribute(const rapidxml::xml_node<>& node,
                                                                                DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    SStepSequencerAttribute r;
    r.accentColour = a.Colour("accent-color").value_or(r.accentColour);
    r.currentColour = a.Colour("current-color").value_or(r.currentColour);
    // Falls back on the current colour, which must therefore have been read already.
    r.axisColour = a.Colour("axis-color").value_or(r.currentColour);
    r.drawGradient = a.Bool("draw-gradient", true);
    if (r.drawGradient)
        r.gradientAlpha = static_cast<float>(a.Number("gradient-alpha", 0.3));
    r.resetValue = static_cast<float>(a.Number("reset-value", 0.5));
    r.stepMargin = static_cast<float>(a.Number("step-margin", 4.0));
    r.glowOnAxis = a.Bool("glow-on-axis", false);
    for (const char* required : {"max-step", "min-step"})
        if (!a.Has(required))
            throw CException(std::string("[StepSequencer] Missing attribute ") + required, kSource, __LINE__);
    const double maxStep = a.Number("max-step", 0.0);
    // The ranges are tested in negated form so that a value that is not a number fails as well. A
    // max-step of 0 or 1 passes here and is turned down by the constructor.
    const double minStep = a.Number("min-step", 0.0);
    // Negative or absurd sizes would wrap to huge step counts.
    if (!(maxStep >= 0.0 && maxStep <= 4096.0) || !(minStep >= 0.0 && minStep <= maxStep))
        throw CException("[StepSequencer] max-step and min-step must satisfy 0 <= min-step <= max-step <= 4096",
                         kSource, __LINE__);
    r.maxStep = static_cast<std::size_t>(maxStep);
    r.minStep = static_cast<std::size_t>(minStep);
    r.link = a.Bool("link", true);
    r.accent = a.Bool("accent", true);
    r.autoLayout = a.Bool("auto-layout", false);
    r.uniformStepsColour = a.Bool("uniform-steps-color", false);
    r.gridColour = a.Colour("grid-color").value_or(r.gridColour);
    // Held to 1..255 and then cut to a whole number, so 3.7 becomes 3. The lower bound keeps the
    // grid from having no columns to divide by.
    r.horizontalGrid = static_cast<std::size_t>(std::clamp(a.Number("horizontal-grid", 1.0), 1.0, 255.0));
    r.verticalGrid = static_cast<std::size_t>(std::clamp(a.Number("vertical-grid", 1.0), 1.0, 255.0));
    r.positionLights = a.Bool("position-lights", false);
    return r;
}

std::unique_ptr<StepSequencer> StepSequencer::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const SStepSequencerAttribute attributes = GetStepSequencerAttribute(node, shared);
    // With step lights the parameters are roles by position, "-1" where there is none.
    if (attributes.positionLights)
        return std::make_unique<StepSequencer>(name, attributes, shared.mControllerGenerator,
                                               DeclarativeUI::ReadParameterRoles(node, name, shared));
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    return std::make_unique<StepSequencer>(name, attributes, parameters.mGenerator, parameters.mParamIds);
}

// A role without a parameter reads as 0, which the callers take as no link, no accent or a dark
// light.
float StepSequencer::ValueOf(std::size_t index)
{
    const std::uint32_t id = IdAt(index);
    return id == kNoParam ? 0.0f : GetParameterController(static_cast<int>(id))->GetValue();
}

// Reads the grid divisions from the value names of the parameter, in their order, so that
// OnParamValueChanged can pick one by the parameter's value. Without a parameter the fallback list
// is used; a parameter without names gives an empty list, not the fallback.
std::vector<std::uint8_t> StepSequencer::ReadChoices(std::size_t index, std::vector<std::uint8_t> fallback)
{
    if (IdAt(index) == kNoParam)
        return fallback;
    std::vector<std::uint8_t> choices;
    for (const std::string& text : GetParameterController(static_cast<int>(mIds[index]))->GetValueNames())
    {
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // Only the leading number counts, so "16 steps" would give 16. Text that does not start
        // with a number leaves end at its beginning and is refused, as are 0 and 256, which is
        // also what makes the cast to eight bits below lossless.
        if (end == text.c_str() || value < 1 || value > 255)
            throw CException("[StepSequencer] Grid value " + text + " is not a division from 1 to 255", kSource,
                             __LINE__);
        choices.push_back(static_cast<std::uint8_t>(value));
    }
    return choices;
}

// Offers the editing commands as named slots. Names not known here go on to the base class, whose
// answer is returned.
bool StepSequencer::RegisterSlotImpl(const std::string& name)
{
    if (name == "SelectCurrentTool")
        CreateSlot<void(int)>(name, [this](int tool) { SelectCurrentTool(tool); });
    else if (name == "EraseAll")
        CreateSlot<void()>(name, [this] { EraseAll(); });
    else if (name == "Randomize")
        CreateSlot<void()>(name, [this] { Randomize(); });
    else if (name == "ShiftLeft")
        CreateSlot<void()>(name, [this] { Shift(true); });
    else if (name == "ShiftRight")
        CreateSlot<void()>(name, [this] { Shift(false); });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

// Step numbers are child indices, so adding or reordering children would change which step is
// which. Gives null past the end and for a child that is no ISlider; callers must check.
ISlider* StepSequencer::StepSlider(std::size_t step) const
{
    if (step >= mStepCount || step >= static_cast<std::size_t>(getNumChildComponents()))
        return nullptr;
    return dynamic_cast<ISlider*>(getChildComponent(static_cast<int>(step)));
}

void StepSequencer::UpdateAfterChildrenLoading()
{
    if (static_cast<std::size_t>(getNumChildComponents()) != mStepCount)
        throw CException("Incompatible number of steps and sliders in sequencer", kSource, __LINE__);
    // The first step stands for all of them. Its colours must be read before
    // UpdateStepColoursAndWidths below, which overwrites the foreground with the playing or accent
    // colour.
    if (auto* first = dynamic_cast<SmartComponent*>(getChildComponent(0)))
    {
        mStepBackground = first->GetCurrentDrawable().GetBackground().GetColour();
        mStepColour = first->GetCurrentDrawable().GetForeground().GetColour();
        mDisableColour = first->GetDisableOverlayColour();
    }
    mNaturalWidths.clear();
    for (int i = 0; i < getNumChildComponents(); ++i)
    {
        if (auto* step = dynamic_cast<SmartComponent*>(getChildComponent(i)))
            step->AddListener(this);
        if (mAttributes.link)
            mNaturalWidths.push_back(getChildComponent(i)->getWidth());
    }
    // From here on the sliders leave drags alone, so that one stroke can run across several steps
    // under the control of this class.
    SetStepsOwnDragging(false);
    UpdateStepColoursAndWidths();
}

// Off is the normal state, where the sequencer draws the values. It is on only from a popup-menu
// press with the draw tool until that press is released.
void StepSequencer::SetStepsOwnDragging(bool on)
{
    for (std::size_t i = 0; i < mStepCount; ++i)
        if (ISlider* slider = StepSlider(i))
        {
            slider->SetDragIgnored(!on);
            slider->SetUnboundedDrag(on);
        }
}

void StepSequencer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int n = getNumChildComponents();
    if (mAttributes.autoLayout && n > 0)
    {
        const Graphics::NDrawable& look = GetCurrentDrawable();
        float border = look.GetBorder().GetScaledThickness();
        if (border > 0.0f)
            border = std::max(border, 0.1f);
        else
            border = 0.0f;
        const float available = static_cast<float>(getWidth()) - 2.0f * border;
        const int margin = static_cast<int>(mAttributes.stepMargin * GetScale());
        // The steps are placed only if there is room for the margins and at least a pixel for each
        // step; otherwise they keep the bounds they have.
        if (static_cast<float>(getWidth()) - 4.0f * border > static_cast<float>((n - 1) * margin + n))
        {
            int x = static_cast<int>(border);
            for (int k = 0; k < n; ++k)
            {
                juce::Component* step = getChildComponent(k);
                // Each width comes from the space still left, so rounding errors are spread and
                // not piled up at the end. With 101 pixels, no border, 4 steps and a margin of 4,
                // the widths are 22, 22, 23 and 22, which with three margins make 101.
                const int width = static_cast<int>(std::lround(
                    (available - static_cast<float>(x) + static_cast<float>((k - (n - 1)) * margin))
                    / static_cast<float>(n - k)));
                step->setBounds(x, step->getY(), width, step->getHeight());
                x += margin + width;
            }
        }
    }
    if (mAttributes.link)
    {
        // The widths are taken after the layout above and before the update below, which stretches
        // linked steps. Taken later, a stretched width would pass for the natural one and the step
        // could not shrink back.
        mNaturalWidths.clear();
        for (int i = 0; i < n; ++i)
            mNaturalWidths.push_back(getChildComponent(i)->getWidth());
    }
    UpdateStepColoursAndWidths();
}

// Reads the state again from the parameters instead of tracking single changes, so it can be
// called after any of them.
void StepSequencer::RefreshFromParameters()
{
    for (std::size_t i = 0; i < mStepCount; ++i)
    {
        if (mAttributes.link)
            mLinks[i] = ValueOf(mLinkStart + i);
        if (mAttributes.accent)
            mAccents[i] = ValueOf(mAccentStart + i);
    }
    ReadPosition();
    const float span = static_cast<float>(mStepCount) - static_cast<float>(mAttributes.minStep);
    // The length runs from minStep to the full step count: with 1 and 16 steps, a value of 0.5
    // gives 1 + 15 * 0.5 = 8.5, rounded to 9. Without a length parameter the full count applies.
    const float length = IdAt(0) == kNoParam ? static_cast<float>(mStepCount)
                                             : static_cast<float>(mAttributes.minStep) + span * ValueOf(0);
    const std::size_t rounded = static_cast<std::size_t>(std::clamp(std::round(length), 0.0f,
                                                                    static_cast<float>(mStepCount)));
    if (rounded != mLength)
    {
        mLength = rounded;
        repaint();
    }
}

void StepSequencer::ReadPosition()
{
    if (!mAttributes.positionLights)
    {
        mPosition = IndexOf(ValueOf(1), mStepCount);
        return;
    }
    // Between two steps every light may be dark for a moment: the last playing step stays shown.
    for (std::size_t i = 0; i < mStepCount; ++i)
        if (ValueOf(mLightStart + i) >= 0.5f)
        {
            if (mPosition != i)
            {
                mPosition = i;
                repaint();
            }
            return;
        }
}

void StepSequencer::UpdateStepColoursAndWidths()
{
    const std::size_t n = std::min(mStepCount, static_cast<std::size_t>(getNumChildComponents()));
    for (std::size_t i = 0; i < n; ++i)
    {
        // The playing step's colour goes before the accent colour, and that before the plain step
        // colour.
        juce::Colour colour = mStepColour;
        if (i == mPosition)
            colour = mAttributes.currentColour;
        else if (mAttributes.accent && mAccents[i] > 0.0f)
            colour = mAttributes.accentColour;
        if (auto* step = dynamic_cast<SmartComponent*>(getChildComponent(static_cast<int>(i))))
        {
            auto& foreground = step->GetCurrentDrawable().GetForeground();
            // Writing and repainting only on a real difference keeps frequent parameter changes
            // from redrawing steps that look the same.
            if (!foreground.HasOwnColour() || foreground.GetColour() != colour)
            {
                foreground.WriteColour(colour);
                step->repaint();
            }
        }
        // A linked step is widened up to the left edge of the next one, closing the gap between
        // them. The last step has no next one and keeps its width. Only the width changes, so the
        // positions read here stay valid through the loop.
        if (mAttributes.link && i + 1 < n && i < mNaturalWidths.size())
        {
            juce::Component* step = getChildComponent(static_cast<int>(i));
            const int width = mLinks[i] <= 0.0f ? mNaturalWidths[i]
                                                : getChildComponent(static_cast<int>(i + 1))->getX() - step->getX();
            step->setSize(width, step->getHeight());
        }
    }
}

void StepSequencer::OnParamValueChanged(std::uint32_t paramId)
{
    // The grid parameters affect only the background lines, so they return early without touching
    // steps, links or accents.
    const bool horizontal = mGridStart < mIds.size() && paramId == mIds[mGridStart];
    const bool vertical = mGridStart + 1 < mIds.size() && paramId == mIds[mGridStart + 1];
    if (horizontal || vertical)
    {
        const std::vector<std::uint8_t>& choices = horizontal ? mHorizontalChoices : mVerticalChoices;
        // A grid parameter without value names keeps the count it had.
        if (!choices.empty())
            (horizontal ? mHorizontalGrid : mVerticalGrid) =
                choices[IndexOf(GetParameterController(static_cast<int>(paramId))->GetValue(), choices.size())];
        repaint();
        return;
    }
    RefreshFromParameters();
    UpdateStepColoursAndWidths();
}

// Reversed sliders store the mirrored value: a parameter at 0.2 reads as 0.8 here, and
// SetStepValue mirrors it back. Tools can thus treat a larger value as higher on all steps. A step
// without a slider or a controller reads as 0.
float StepSequencer::GetStepValue(std::size_t step)
{
    ISlider* slider = StepSlider(step);
    if (slider == nullptr || !slider->GetSliderBinding().HasController())
        return 0.0f;
    const float v = slider->GetSliderBinding().GetParameterController(kCurrent)->GetValue();
    return slider->IsReversed() ? 1.0f - v : v;
}

void StepSequencer::SetStepValue(std::size_t step, float value)
{
    ISlider* slider = StepSlider(step);
    if (slider == nullptr || !slider->GetSliderBinding().HasController())
        return;
    DeclarativeUI::IParameterController* controller = slider->GetSliderBinding().GetParameterController(kCurrent);
    // A pressed slider holds its own gesture until its release: a second one would nest inside it.
    const auto* plain = dynamic_cast<const Slider*>(slider);
    const auto* soft = dynamic_cast<const Sliders::ISlider*>(slider);
    const bool ownGesture =
        (plain != nullptr && plain->IsEditGestureOpen()) || (soft != nullptr && soft->IsGestureOpen());
    // The first write to a step opens its host gesture and notes the step in mEdited; further
    // writes in the same stroke find it there and reuse the gesture. The caller must reach
    // EndEdits, directly or through EndStroke, to close it.
    if (!ownGesture && std::find(mEdited.begin(), mEdited.end(), step) == mEdited.end())
    {
        mEdited.push_back(step);
        controller->BeginEdit();
    }
    // clamp would let a value that is not a number through, so that case is caught first and
    // becomes 0.
    const float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    slider->GetSliderBinding().SetParamValueById(kCurrent, true, slider->IsReversed() ? 1.0f - v : v);
}

// Balances the BeginEdit calls of SetStepValue using mEdited. The list is emptied afterwards, so
// the next write to a step opens a new gesture.
void StepSequencer::EndEdits(const SmartComponent* except)
{
    for (const std::size_t step : mEdited)
    {
        ISlider* slider = StepSlider(step);
        if (slider == nullptr || &slider->GetSliderComponent() == except || !slider->GetSliderBinding().HasController())
            continue;
        slider->GetSliderBinding().GetParameterController(kCurrent)->EndEdit();
    }
    mEdited.clear();
}

void StepSequencer::SelectCurrentTool(int tool)
{
    // Tool numbers outside this range are ignored and the current tool stays.
    if (tool < kDraw || tool > kErase)
        return;
    // The saved copy is what a release restores after a popup-menu press has switched the tool for
    // a while.
    mTool = mSavedTool = tool;
}

void StepSequencer::EraseAll()
{
    // Declared first and so destroyed last: the writes and the EndEdits at the bottom all fall
    // within this undo step.
    const ScopedUndoTransaction transaction(Undo(), "Erase Steps");
    for (std::size_t i = 0; i < mStepCount; ++i)
        SetStepValue(i, mAttributes.resetValue);
    // A slot is no stroke: its edits end here, not at some later release over a step.
    EndEdits(nullptr);
}

void StepSequencer::Randomize()
{
    const ScopedUndoTransaction transaction(Undo(), "Randomize Steps");
    // One generator shared by all sequencers, which carries on its sequence from call to call.
    static juce::Random random;
    for (std::size_t i = 0; i < mStepCount; ++i)
        SetStepValue(i, random.nextFloat());
    EndEdits(nullptr);
}

// Rotates the values of all steps, including those beyond the current length, and the value pushed
// out at one end comes back in at the other. Values 0.1, 0.2, 0.3 become 0.2, 0.3, 0.1 to the left
// and 0.3, 0.1, 0.2 to the right.
void StepSequencer::Shift(bool left)
{
    const ScopedUndoTransaction transaction(Undo(), left ? "Shift Steps Left" : "Shift Steps Right");
    std::vector<float> values(mStepCount, 0.0f);
    // Everything is read before anything is written, since writing in place would overwrite values
    // still to be moved.
    for (std::size_t i = 0; i < mStepCount; ++i)
        values[i] = GetStepValue(i);
    if (left)
        std::rotate(values.begin(), values.begin() + 1, values.end());
    else
        std::rotate(values.rbegin(), values.rbegin() + 1, values.rend());
    for (std::size_t i = 0; i < mStepCount; ++i)
        SetStepValue(i, values[i]);
    EndEdits(nullptr);
}

// Takes the last step whose left edge is at or before x, which needs the children to run from left
// to right. A gap belongs to the step before it: with left edges at 0, 26 and 52, x = 24 gives
// step 0. Left of the first step also gives 0.
std::size_t StepSequencer::StepUnder(int x) const
{
    std::size_t step = 0;
    const int count = getNumChildComponents();
    for (int i = 1; i < count; ++i)
        if (getChildComponent(i)->getX() <= x)
            step = static_cast<std::size_t>(i);
    return std::min(step, mStepCount - 1);
}

void StepSequencer::ApplyTool(int x, int y)
{
    const int height = getHeight();
    if (x < 0 || height <= 0)
        return;
    // The top is 1 and the bottom 0: at a height of 200, y = 50 gives 0.75. A pointer dragged
    // above or below the widget holds the value at 1 or 0.
    mCurrentValue = std::clamp(static_cast<float>(height - y) / static_cast<float>(height), 0.0f, 1.0f);
    // A quick stroke reaches the widget as events some steps apart: the draw and erase tools write
    // every step the pointer crossed since the last event, not only the one it is over now.
    switch (mTool)
    {
    case kDraw: SetStepsAlong(mLastStep, mLastValue, mCurrentStep, mCurrentValue, {.fromWritten = true}); break;
    case kErase:
        SetStepsAlong(mLastStep, mAttributes.resetValue, mCurrentStep, mAttributes.resetValue, {.fromWritten = true});
        break;
    // The line starts at the pressed point, not at the last event, so the whole line is written
    // anew on each move.
    case kLine: SetStepsAlong(mAnchorStep, mAnchorValue, mCurrentStep, mCurrentValue, {}); break;
    default: break;
    }
    // The next event continues from here, so these must be set after the tool has used the old
    // ones.
    mLastStep = mCurrentStep;
    mLastValue = mCurrentValue;
}

void StepSequencer::SetStepsAlong(std::size_t from, float fromValue, std::size_t to, float toValue, StepsAlong options)
{
    // One step has no distance to interpolate over, and the division below would be by zero. A
    // fresh press also comes this way.
    if (from == to)
    {
        SetStepValue(to, toValue);
        return;
    }
    const float span = static_cast<float>(from < to ? to - from : from - to);
    // Interpolates evenly in either direction. From step 2 at 0.2 to step 6 at 1.0, steps 3 to 6
    // get 0.4, 0.6, 0.8 and 1.0. With fromWritten the start is skipped because the previous event
    // wrote it already; otherwise step 2 gets its 0.2 as well.
    for (std::size_t k = options.fromWritten ? 1 : 0; k <= static_cast<std::size_t>(span); ++k)
    {
        const std::size_t step = from < to ? from + k : from - k;
        SetStepValue(step, fromValue + static_cast<float>(k) * (toValue - fromValue) / span);
    }
}

// Lets a stroke show at once, without relying on OnParamValueChanged being called for it. The
// state must be read before the colours and widths that depend on it.
void StepSequencer::AfterEdit()
{
    RefreshFromParameters();
    UpdateStepColoursAndWidths();
    repaint();
}

// While MIDI learn picks parameters by click, a press on a step is the step's own: it picks the
// step's parameter, and the stroke it starts draws nothing. (A step taken by learn may not pass its
// press on at all, so the drag and the release ask again.)
bool StepSequencer::LearnTakesPress(const SmartComponent* step) const
{
    for (std::size_t i = 0; i < mStepCount; ++i)
        if (ISlider* slider = StepSlider(i); slider != nullptr && &slider->GetSliderComponent() == step)
        {
            const DeclarativeUI::MidiAssignable* learn = slider->GetSliderBinding().GetMidiAssignable(0);
            return learn != nullptr && learn->TakesMouse();
        }
    return false;
}

// Finds the step by its component's address. Null means the component is not one of the steps or
// its slider has no controller, so callers check before use.
DeclarativeUI::IViewControlled* StepSequencer::BindingOf(const SmartComponent* step) const
{
    for (std::size_t i = 0; i < mStepCount; ++i)
        if (ISlider* slider = StepSlider(i); slider != nullptr && &slider->GetSliderComponent() == step)
            return slider->GetSliderBinding().HasController() ? &slider->GetSliderBinding() : nullptr;
    return nullptr;
}

void StepSequencer::onSmartComponentMouseDown(SmartComponent* step, const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("StepSequencer::onSmartComponentMouseDown", [&] {
        mLearnPress = LearnTakesPress(step);
        if (mLearnPress)
            return;
        // Event positions are relative to the pressed step, so its own position is added to get
        // sequencer coordinates.
        const int x = static_cast<int>(std::lround(e.getMouseDownX())) + step->getX();
        const int y = e.getPosition().y + step->getY();
        if (x < 0 || y < 0 || getHeight() <= 0)
            return;
        if (e.mods.isPopupMenu() && mTool == kDraw)
        {
            // The step handles this click itself (its own menu or value editing).
            mTool = kPassThrough;
            SetStepsOwnDragging(true);
        }
        // At most one undo transaction is open per stroke, and a press handled by the step itself
        // opens none here.
        if (mTool != kPassThrough && mStroke == nullptr)
            mStroke = std::make_unique<ScopedUndoTransaction>(Undo(), "Edit Steps");
        // The anchor stays for the whole stroke and serves the line tool, while the last step and
        // value move with each event. Setting them all to the pressed step makes the first
        // ApplyTool write that step alone.
        mAnchorStep = mCurrentStep = mLastStep = StepUnder(x);
        mAnchorValue = static_cast<float>(getHeight() - y) / static_cast<float>(getHeight());
        mLastValue = std::clamp(mAnchorValue, 0.0f, 1.0f);
        ApplyTool(x, y);
        AfterEdit();
    });
}

void StepSequencer::onSmartComponentMouseDrag(SmartComponent* step, const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("StepSequencer::onSmartComponentMouseDrag", [&] {
        if (mTool == kPassThrough || mLearnPress || LearnTakesPress(step))
            return;
        // The event still belongs to the pressed step, even when the pointer is over another one.
        // The position is the step's edge plus the press point plus the distance moved: an edge at
        // 52, a press at 10.4 and a pointer at 40.6 give 52 + 10 + 30 = 92.
        const int x = step->getX() + static_cast<int>(std::lround(e.getMouseDownX()))
                      + static_cast<int>(std::lround(e.position.x - e.mouseDownPosition.x));
        const int y = e.getPosition().y + step->getY();
        mCurrentStep = StepUnder(x);
        if (mCurrentStep != mAnchorStep)
        {
            // The stroke goes on over other steps: the parameter the pressed step shows on the
            // value line stays there while the pointer is away from it.
            if (DeclarativeUI::IViewControlled* binding = BindingOf(step))
                binding->SetTooltipClose(false);
            step->mouseExit(e);
        }
        ApplyTool(x, y);
        AfterEdit();
    });
}

void StepSequencer::onSmartComponentMouseUp(SmartComponent* step, const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("StepSequencer::onSmartComponentMouseUp", [&] {
        // The flag is cleared as it is read, so a press taken by learn does not carry over to the
        // next one.
        if (std::exchange(mLearnPress, false) || LearnTakesPress(step))
            return;
        // Ends the detour started by a popup-menu press: the chosen tool returns and the sliders
        // ignore drags again.
        if (mTool == kPassThrough)
        {
            mTool = mSavedTool;
            SetStepsOwnDragging(false);
        }
        if (e.mods.isPopupMenu())
            mTool = mSavedTool;
        if (DeclarativeUI::IViewControlled* binding = BindingOf(step))
            binding->SetTooltipClose(true);
        // Comes last: it closes the gestures of all steps the stroke wrote and then its undo step.
        EndStroke();
    });
}

float StepSequencer::GridLineAlphaFactor(std::size_t i, std::size_t h)
{
    if (h <= 11)
        return 1.0f;
    if (h == 12)
        return i % 3 == 0 ? 1.0f : 0.35f;
    if (h == 16)
        return i % 4 == 0 ? 1.0f : 0.35f;
    if (h == 32 && i % 8 == 4)
        return 0.675f;
    return i % 8 == 0 ? 1.0f : 0.35f;
}

void StepSequencer::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth() - 2);
    const float h = static_cast<float>(getHeight() - 2);
    const std::size_t columns = std::max<std::size_t>(mHorizontalGrid, 1);
    juce::Colour line = mAttributes.gridColour;
    for (std::size_t i = 0; i <= columns; ++i)
    {
        line = ScaledAlpha(mAttributes.gridColour, GridLineAlphaFactor(i, columns));
        g.setColour(line);
        // Two pixels wide with a one-pixel border leaves no inside, so this draws a solid line. At
        // a width of 102 and 4 columns the lines start at 1, 26, 51, 76 and 101.
        g.drawRect(juce::Rectangle<float>(1.0f + static_cast<float>(i) * w / static_cast<float>(columns), 1.0f, 2.0f, h),
                   1.0f);
    }
    // The colour is still that of the last column line, so the top and bottom edges match the
    // right one.
    g.setColour(line);
    g.drawRect(juce::Rectangle<float>(1.0f, 1.0f, w, 2.0f), 1.0f);
    g.drawRect(juce::Rectangle<float>(1.0f, static_cast<float>(getHeight() - 1), w, 2.0f), 1.0f);
    g.setColour(ScaledAlpha(mAttributes.gridColour, 0.35f));
    // Starts at 1 because the top edge is drawn already; a vertical grid of 1 adds no lines.
    for (std::size_t k = 1; k < mVerticalGrid; ++k)
        g.drawRect(juce::Rectangle<float>(1.0f, 1.0f + static_cast<float>(k) * h / static_cast<float>(mVerticalGrid),
                                          w, 2.0f),
                   1.0f);
    juce::Colour group{0x00000000};
    for (int i = 0; i < getNumChildComponents(); ++i)
    {
        // The shade changes at every fourth step: steps 0 to 3 get the full background, 4 to 7 the
        // one with 0.6 of its alpha, 8 to 11 the full one again. With uniform colours all groups
        // get the full one.
        if (i % 4 == 0)
            group = group != mStepBackground || mAttributes.uniformStepsColour ? mStepBackground
                                                                              : ScaledAlpha(mStepBackground, 0.6f);
        g.setColour(group);
        g.fillRect(getChildComponent(i)->getBounds());
    }
}

void StepSequencer::PaintDebugOverlay(juce::Graphics& g)
{
    const int n = getNumChildComponents();
    if (n == 0)
    {
        SmartComponent::PaintDebugOverlay(g);
        return;
    }
    // The clip keeps the drawing between the left edge of the first step and the right edge of the
    // last. It holds for the base class call too, and is undone by restoreState at the end.
    g.saveState();
    const int left = getChildComponent(0)->getX();
    g.reduceClipRegion(left, 0, getChildComponent(n - 1)->getRight() - left, getHeight());
    const float axis = static_cast<float>(getHeight()) * 0.5f;
    g.setColour(mAttributes.axisColour);
    auto* look = dynamic_cast<LookAndFeel::BaseLookAndFeel*>(&getLookAndFeel());
    // The glow needs the library's own look and feel; with another one the axis is drawn as a
    // plain line.
    if (mAttributes.glowOnAxis && look != nullptr)
    {
        juce::Path line;
        line.startNewSubPath(0.0f, axis);
        line.lineTo(static_cast<float>(getWidth()), axis);
        look->StrokePathWithGlow(g, line, mAttributes.axisColour, kAxisThickness, kAxisGlow);
    }
    else
        g.drawLine(0.0f, axis, static_cast<float>(getWidth()), axis, kAxisThickness);
    if (mAttributes.drawGradient && mPosition < static_cast<std::size_t>(n))
    {
        const juce::Component* playing = getChildComponent(static_cast<int>(mPosition));
        const float width = static_cast<float>(playing->getWidth());
        const float right = static_cast<float>(playing->getRight());
        // The trail fades in over five widths of the playing step and is strongest at its right
        // edge. With steps 20 wide and no gaps, step 7 ends at 160 and the trail starts at 60.
        const float start = right - 5.0f * width;
        // Rounded to the 255 levels a colour can hold: 0.3 gives 76.5, so 77 / 255, about 0.302.
        const float alpha = mAttributes.gradientAlpha <= 0.0f   ? 0.0f
                            : mAttributes.gradientAlpha >= 1.0f ? 1.0f
                                                                : std::round(mAttributes.gradientAlpha * 255.0f) / 255.0f;
        g.setGradientFill(juce::ColourGradient(juce::Colour(0x00FFFFFF), start, 0.0f,
                                               mAttributes.currentColour.withAlpha(alpha), right, 0.0f, false));
        // Near the start the five widths may reach past the left edge, so the fill begins at 0.
        const float x0 = mPosition < 5 ? 0.0f : start;
        g.fillRect(juce::Rectangle<float>(x0, 0.0f, right - x0, static_cast<float>(getHeight())));
    }
    // Covers the steps beyond the current length: with a length of 12 out of 16 that is steps 12
    // to 15. At full length there is nothing to cover, and no child at that index.
    if (mLength < mStepCount && mLength < static_cast<std::size_t>(n))
    {
        const juce::Component* first = getChildComponent(static_cast<int>(mLength));
        const juce::Component* last = getChildComponent(n - 1);
        g.setColour(mDisableColour);
        g.fillRect(juce::Rectangle<int>::leftTopRightBottom(first->getX(), first->getY(), last->getRight(),
                                                             last->getBottom()));
    }
    SmartComponent::PaintDebugOverlay(g);
    // The toolkit counts a component as disabled when an ancestor is.
    if (!isEnabled())
    {
        g.setColour(GetDisableOverlayColour());
        g.fillAll();
    }
    g.restoreState();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
