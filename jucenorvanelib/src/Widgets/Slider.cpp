/*
 * Builds a slider from its attributes, ties it to one parameter and keeps what it shows in step
 * with the parameter's value. Set-up takes the step count and mapping from the controller, then
 * lets explicit attributes override the mapping. A changed value is snapped to the steps, flipped
 * when reversed, and turned into a text item or a frame number. Mouse hits are decided by the
 * alpha of the frame chosen that way, or by the whole area.
 */
#include "Widgets/Slider.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/AttributeValue.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/IParameterController.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Widgets/SliderValues.h"

#include <stlutils/ValueFormatting.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kImageKey = "image";
constexpr const char* kValueScaledChanged = "ValueScaledChanged";

} // namespace

Slider::Slider(const std::string& name, const SSliderAttribute& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, {paramId}, this)
{
    Init(attributes);
}

Slider::~Slider()
{
    // A slider taken away in the middle of a drag still ends the host's gesture.
    CloseEditGesture();
    // Stopped and detached while the slider is still whole, so that no reset reaches a
    // half-destroyed object.
    mResetTimer.stopTimer();
    mResetTimer.SetOwner(nullptr);
    if (mValueEditor != nullptr)
    {
        // Listening ends first, so that leaving the modal state and destroying the editor cannot
        // call back into a slider that is going away.
        mValueEditor->removeListener(this);
        if (isCurrentlyModal(false))
            exitModalState(0);
    }
    mValueEditor.reset();
    mValueScaledChanged.reset();
}

void Slider::Init(const SSliderAttribute& attributes)
{
    mImageCount = attributes.mImageCount;
    mStyle = attributes.mStyle;
    mReversed = attributes.mReversed;
    mCircular = attributes.mCircular;
    mFaderCursorSize = attributes.mFaderCursorSize;
    mFineTune = attributes.mFineTune;
    mDiscreteValueOffset = attributes.mDiscreteValueOffset;
    mOrigin = attributes.mOrigin;
    mShowGhost = attributes.mShowGhost;
    mShift = attributes.mShift;
    mFollowMouse = attributes.mFollowMouse;
    mCroppingMin = attributes.mCroppingMin;
    mCroppingMax = attributes.mCroppingMax;
    // Out-of-range values become the full width, and so does NaN, for which the comparisons are
    // false.
    mInnerWidth = (attributes.mInnerWidth >= 0.0f && attributes.mInnerWidth <= 1.0f) ? attributes.mInnerWidth : 1.0f;
    // -1 marks a continuous parameter; a discrete one replaces it below.
    mStepCount = -1;
    mGuiOldValueNormalized = 0.0f;
    // Fully transparent white doubles as the mark of a colour that was not given;
    // UpdateAfterChildrenLoading compares against it.
    mFocusedBackgroundColour = juce::Colour(0x00FFFFFFu);
    mFocusedBorderColour = juce::Colour(0x00FFFFFFu);
    mResetTimer.SetOwner(this);

    SetClickOnMouseDown(true);
    if (mStyle == kDraggableText)
    {
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        CreateValueEditor();
    }
    else
        SetTooltipPopup(true);

    // Has to precede the early return below, so that a slider without a parameter has its slots
    // too.
    RegisterSlots();
    // An element that names no parameter the plug-in knows makes a slider that shows nothing and
    // edits nothing, as the other bound widgets do.
    if (!HasController())
    {
        ApplyMappingAttributes(attributes);
        return;
    }
    DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
    if (controller->IsDiscrete())
        mStepCount = controller->GetNbDiscreteValues();
    else if (mDiscreteValueOffset != 0)
        throw CException("The slider attribute discrete-value-offset can be used only for discrete parameters.",
                         "jucenorvanelib/src/widgets/Slider", __LINE__);
    // The controller's mapping is the starting point. ApplyMappingAttributes has to run after this
    // assignment, or the element's mapping and precision would be overwritten.
    mMapping = controller->GetValueMapping();
    mGuiOldValueNormalized = GetDisplayedPosition();
    OnParamValueChanged(kNoParam);
    ApplyMappingAttributes(attributes);
}

void Slider::ApplyMappingAttributes(const SSliderAttribute& attributes)
{
    if (attributes.mMappingGiven)
        mMapping = attributes.mMapping;
    // -1 means not given. A precision of 2 alone yields 2 and 2, while a fine precision alone
    // changes nothing.
    if (attributes.mPrecision != -1)
        mMapping.SetIntegerSettings(
            {attributes.mPrecision, attributes.mFinePrecision != -1 ? attributes.mFinePrecision : attributes.mPrecision});
    if (attributes.mAutomaticResetMs != -1)
        mResetTimer.SetDuration(attributes.mAutomaticResetMs);
}

void Slider::CreateValueEditor()
{
    mValueEditor = std::make_unique<juce::TextEditor>(juce::String());
    mValueEditor->setSelectAllWhenFocused(true);
    // The second argument hands the filter to the editor, which deletes it. At most 6 characters
    // are accepted, so a pasted -0.1234 loses its last digit.
    mValueEditor->setInputFilter(new juce::TextEditor::LengthAndCharacterRestriction(6, "-0.123456789"), true);
    mValueEditor->setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFF0000u));
    mValueEditor->setColour(juce::TextEditor::highlightColourId, juce::Colour(0x66FF9900u));
    mValueEditor->setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000u));
    // addChildComponent leaves the editor invisible, so creating it does not yet cover the
    // slider's text.
    addChildComponent(*mValueEditor);
}

void Slider::RegisterSlots()
{
    CreateSlot<void(int)>("Reverse", [this](int on) { mReversed = on > 0; });
    CreateSlot<void(int)>("SetNbDiscretizationSteps", [this](int steps) { mDiscretizationSteps = steps; });
    CreateSlot<void(const std::string&)>("SetImage", [this](const std::string& image) {
        // Above 1 the name stands for a strip of frames; otherwise it is resolved to the path of
        // one picture.
        if (mImageCount > 1)
            LoadStrip(image);
        else
            SetImagePath(kImageKey,
                         CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(image));
    });
}

bool Slider::RegisterSignalImpl(const std::string& name)
{
    if (name != kValueScaledChanged)
        return SmartComponent::RegisterSignalImpl(name);
    // Made on the first request and then kept, so a repeated registration refers to the same
    // signal and earlier connections are not lost.
    if (mValueScaledChanged == nullptr)
        mValueScaledChanged = std::make_unique<boost::signals2::signal<void(double, double)>>();
    RegisterSignal(name, DeclarativeUI::SignatureOf<void(double, double)>, mValueScaledChanged.get());
    return true;
}

// ---------------------------------------------------------------- value

int Slider::StepValueCount()
{
    // Needs a bound controller. DisplayedPositionOf gets here only with a positive step count,
    // which Init sets from the controller.
    return GetParameterController(kCurrent)->GetNbDiscreteValues();
}

// Snaps first and flips afterwards, so the steps are those of the parameter and not of the
// mirrored scale. A continuous 0.25 is shown at 0.75 when reversed.
float Slider::DisplayedPositionOf(float value)
{
    float p = value;
    if (mStepCount > 0)
        p = SliderValues::QuantiseToSteps(p, mStepCount, StepValueCount());
    return mReversed ? 1.0f - p : p;
}

float Slider::GetDisplayedPosition()
{
    if (!HasController())
        return 0.0f;
    return DisplayedPositionOf(GetParameterController(kCurrent)->GetValue());
}

float Slider::MappedValueOf(float position) const
{
    return SliderValues::MappedValue(mMapping, position);
}

// Frames count from 1, so step index 0 is frame 1. An image count below 1 gives frame 1 for any
// position.
int Slider::FrameOf(float position) const
{
    return mImageCount >= 1 ? SliderValues::StepIndex(position, mImageCount) + 1 : 1;
}

void Slider::RepaintIfFrameChanged(int frame)
{
    if (frame == mCurrentFrame)
        return;
    mCurrentFrame = frame;
    repaint();
}

void Slider::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    if (!HasController())
    {
        repaint();
        return;
    }
    const float d = GetDisplayedPosition();
    if (mStyle == kDraggableText)
    {
        if (mStepCount != -1)
        {
            const std::vector<std::string>& items = GetParameterController(kCurrent)->GetValueNames();
            const int k = SliderValues::StepIndex(d, mStepCount);
            // The text is set only for an index within the names and only when it differs from the
            // one shown.
            if (k >= 0 && static_cast<std::size_t>(k) < items.size() && GetText() != items[static_cast<std::size_t>(k)])
                SetText(items[static_cast<std::size_t>(k)]);
        }
        repaint();
        return;
    }
    if (mImageCount != 0)
    {
        // A value that moves within the same frame causes no repaint here.
        RepaintIfFrameChanged(FrameOf(d));
        return;
    }
    // With no image count there is no frame to compare, so each notification repaints.
    mCurrentFrame = 1;
    repaint();
}

void Slider::SetGhostValue(std::uint32_t /*paramId*/, float value)
{
    if (!mShowGhost)
        return;
    mGhostValue = value;
    if (value < 0.0f || mStyle == kDraggableText)
        return;
    if (mImageCount != 0)
    {
        // Follows the same rule as the current frame: a ghost landing on the frame already held
        // returns without a repaint.
        const int frame = mImageCount < 0 ? 1 : SliderValues::StepIndex(value, mImageCount) + 1;
        if (frame == mGhostFrame)
            return;
        mGhostFrame = frame;
    }
    else
        mGhostFrame = 1;
    repaint();
}

std::string Slider::GetValueText(int index)
{
    DeclarativeUI::IParameterController* controller =
        index < 0 ? GetParameterController(kCurrent) : GetParameterControllerAt(static_cast<std::size_t>(index));
    const auto settings = mMapping.GetIntegerSettings();
    if (mStepCount < 1)
    {
        const float w = MappedValueOf(controller->GetValue());
        // The fine precision is chosen when the value has a residual between the two precisions,
        // so digits left by a fine drag are not hidden by the normal rounding.
        const int precision =
            SliderValues::PrecisionResidual(settings[0], settings[1], w) != 0.0f ? settings[1] : settings[0];
        return stlutils::FormatValueWithPrecision(precision, w);
    }
    DeclarativeUI::IParameterController* current = GetParameterController(kCurrent);
    const float b = SliderValues::QuantiseToSteps(current->GetValue(), mStepCount, current->GetNbDiscreteValues());
    // The flip comes before the index, so a reversed slider numbers its steps from the other end.
    // Index 2 with an offset of 1 reads 3.
    const int k = SliderValues::StepIndex(mReversed ? 1.0f - b : b, current->GetNbDiscreteValues());
    return std::to_string(k + mDiscreteValueOffset);
}

// ---------------------------------------------------------------- layout

void Slider::UpdateAfterChildrenLoading()
{
    if (mValueEditor != nullptr)
    {
        const juce::Colour unset(0x00FFFFFFu);
        std::optional<juce::Colour> selected;
        // Selected text takes the focused background or, when only a border colour was given, the
        // slider's own background. With neither, the editor keeps the colours from its creation.
        if (mFocusedBackgroundColour != unset)
            selected = mFocusedBackgroundColour;
        else if (mFocusedBorderColour != unset)
            selected = GetCurrentDrawable().GetBackground().GetColour();
        if (selected)
        {
            mValueEditor->setColour(juce::TextEditor::highlightedTextColourId, *selected);
            mValueEditor->setColour(juce::TextEditor::outlineColourId, mFocusedBorderColour);
            mValueEditor->setColour(juce::CaretComponent::caretColourId, mFocusedBorderColour);
            mValueEditor->setColour(juce::TextEditor::highlightColourId, mFocusedBorderColour);
            mValueEditor->setColour(juce::TextEditor::textColourId, GetCurrentDrawable().GetTextPart().GetColour());
        }
        mValueEditor->applyFontToAllText(GetCurrentDrawable().GetTextPart().GetFont());
    }
    mReferenceHeight = getHeight();
    // One picture cannot tell hitTest where the cursor or bar stands, so these styles are reported
    // and get their alpha test switched off through the attribute's own setter. Strips of several
    // frames keep theirs.
    if (mStyle >= kVerticalFader && mStyle <= kHorizontalFaderAndBar && !GetIgnoreAlpha() && mImageCount <= 1)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "The Fader/Bar slider ", getName().toStdString(),
                                            " with only one image should have the attribute alpha-hit-test to 0. "
                                            "The fader/bar is not supported in the hittest.",
                                            "jucenorvanelib/src/widgets/Slider:", __LINE__);
        GetAttributesMap().GetAttributeAccessor("alpha-hit-test").setter(*this, DeclarativeUI::AttributeValue(false));
    }
}

void Slider::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mValueEditor == nullptr)
        return;
    mValueEditor->setBounds(getLocalBounds());
    juce::Font font = GetCurrentDrawable().GetTextPart().GetFont();
    // The font is a local copy, so the slider's own text keeps its size. A height of 30 in an
    // editor 20 pixels high is cut to 22.
    font.setHeight(std::min(font.getHeight(), static_cast<float>(mValueEditor->getHeight() + 2)));
    mValueEditor->applyFontToAllText(font);
}

bool Slider::hitTest(int x, int y)
{
    // Only the knob and the vertical fader go on to look at the picture; the other styles take the
    // mouse over their whole area.
    if (GetIgnoreAlpha() || mStyle > kVerticalFader)
        return true;
    const juce::Image img = GetImageFromStrip(mCurrentFrame);
    // Without a picture the whole area counts as hit. The size checks also keep the scaling below
    // from dividing by zero.
    if (!img.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return true;
    // Widget pixels are scaled to image pixels: x 10 in a slider 50 wide, showing a frame 100
    // wide, reads column 20.
    const int ix = static_cast<int>(static_cast<float>(x) * static_cast<float>(img.getWidth()) / static_cast<float>(getWidth()));
    const int iy =
        static_cast<int>(static_cast<float>(y) * static_cast<float>(img.getHeight()) / static_cast<float>(getHeight()));
    // An alpha of 64 out of 255, about a quarter opaque, is the least that catches the mouse.
    return img.getPixelAt(ix, iy).getAlpha() >= 0x40;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
