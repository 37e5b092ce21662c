/*
 * Turns a press and drag into a parameter value around 0.5 and moves an image along the strip to
 * match. mouseDown opens the host gesture and fixes the press point, mouseDrag writes values
 * relative to it, and EndGesture writes 0.5 and closes the gesture. Value changes from outside
 * arrive in OnParamValueChanged and show the image too. Hiding is left to a timer that checks the
 * state again when it fires.
 */
#include "Widgets/Curves/Ribbon.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kRibbonImage = "image";

bool Centred(float v)
{
    return std::abs(v - 0.5f) < 0.0001f;
}

} // namespace

Ribbon::Ribbon(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, {paramId}, this), mParamId(paramId)
{
}

Ribbon::~Ribbon()
{
    stopTimer();
    EndGesture();
}

std::unique_ptr<Ribbon> Ribbon::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const rapidxml::xml_attribute<>* image = node.first_attribute("image");
    XMLUtils::CheckRequiredAttribute(image, __FILE__, __LINE__, "image");
    const std::string path = shared.ResolveConstants(image->value());
    auto ribbon = std::make_unique<Ribbon>(name, parameters.mGenerator, parameters.mParamId);
    // An empty path is accepted and gives a ribbon that draws nothing; only a path that fails to
    // load throws.
    if (!path.empty() && !ribbon->LoadImage(kRibbonImage, path))
        throw CException("Can't find image " + path + " for ribbon " + name, "Create", __LINE__);
    return ribbon;
}

float Ribbon::Value() const
{
    auto* self = const_cast<Ribbon*>(this);
    return self->GetParameterController(static_cast<int>(mParamId))->GetValue();
}

int Ribbon::ImageWidth() const
{
    return GetImage(kRibbonImage).isValid() ? GetImage(kRibbonImage).getWidth() : 0;
}

// Maps a position in the strip to the image's left edge so that the image stays inside at both
// ends. With a width of 101 and an image 20 wide, x = 0 gives 0, x = 50 gives 40 and x = 100 gives
// 80.
int Ribbon::Slide(int x) const
{
    const int g = getWidth() - 1;
    if (g <= 0)
        return 0;
    const float h = static_cast<float>(std::clamp(x, 0, g));
    return static_cast<int>(h - static_cast<float>(ImageWidth()) * h / static_cast<float>(g));
}

void Ribbon::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Ribbon::mouseDown", [&] {
        // Closes a gesture whose release never came, so each BeginEdit keeps its own EndEdit.
        EndGesture();
        GetParameterController(static_cast<int>(mParamId))->BeginEdit();
        mGesture = true;
        mVisible = mPressed = true;
        const float w = static_cast<float>(getWidth());
        mPressX = static_cast<int>(std::nearbyint(e.position.x));
        // Presses within 2% of an end snap to it: in a width of 200, x up to 4 becomes 0 and x
        // from 196 becomes 200.
        if (static_cast<float>(mPressX) <= 0.02f * w)
            mPressX = 0;
        else if (static_cast<float>(mPressX) >= 0.98f * w)
            mPressX = getWidth();
        repaint();
    });
}

void Ribbon::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Ribbon::mouseDrag", [&] {
        const int g = getWidth() - 1;
        if (!mGesture || g <= 0)
            return;
        mDragging = true;
        const int h = std::clamp(static_cast<int>(e.position.x), 0, g);
        mDragLeft = Slide(h);
        // At the press point this is 0.5. With g = 100 and a press at 50, a drag to 75 gives (75 +
        // 100 - 50) / 200 = 0.625. A press snapped to 101 and dragged to 0 gives -0.005, hence the
        // clamp.
        const float value = static_cast<float>(h + g - mPressX) / static_cast<float>(2 * g);
        SetParamValueById(static_cast<int>(mParamId), true, std::clamp(value, 0.0f, 1.0f));
    });
}

void Ribbon::mouseUp(const juce::MouseEvent& /*e*/)
{
    DeclarativeUI::GuiBorder::Run("Ribbon::mouseUp", [&] {
        mDragging = mPressed = false;
        mReleased = true;
        repaint();
        EndGesture();
        startTimer(kHideMs);
    });
}

void Ribbon::EndGesture()
{
    if (!mGesture)
        return;
    // Cleared first, so a nested or second call returns at once. The write of 0.5 must come before
    // EndEdit to belong to the same gesture.
    mGesture = false;
    SetParamValueById(static_cast<int>(mParamId), false, 0.5f);
    GetParameterController(static_cast<int>(mParamId))->EndEdit();
}

void Ribbon::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isVisible())
    {
        mDragging = mPressed = false;
        EndGesture();
    }
}

void Ribbon::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    mVisible = true;
    mReleased = false;
    if (!mDragging && !mPressed && Centred(Value()))
    {
        startTimer(kHideMs);
        return;
    }
    repaint();
}

void Ribbon::timerCallback()
{
    // Makes the repeating timer fire once. If the ribbon is pressed or off centre the image stays,
    // and a later release or return to 0.5 starts the wait again.
    stopTimer();
    if (mPressed || !Centred(Value()))
        return;
    mVisible = false;
    mPressX = -1;
    repaint();
}

int Ribbon::ImageLeft() const
{
    if (mDragging)
        return mDragLeft;
    // After a release the image rests at the press point, not at the value, until a parameter
    // change clears mReleased.
    if (mPressed || mReleased)
        return Slide(std::max(0, mPressX));
    return static_cast<int>(static_cast<float>(getWidth() - 1 - ImageWidth()) * Value());
}

void Ribbon::PaintBackground(juce::Graphics& g)
{
    const juce::Image image = GetImage(kRibbonImage);
    if (!mVisible || !image.isValid())
        return;
    g.drawImage(image, ImageLeft(), 0, getHeight(), getHeight(), 0, 0, image.getWidth(), image.getHeight(), false);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
