/*
 * Draws five joined points in a turned unit square and lets the pointer drag them, writing the X
 * and Y of the held point to its parameters. Parameter values flow in through Refresh into the
 * cached points, which painting and hit testing read; a drag flows back out through Write and then
 * refreshes. The held index ties the mouse handlers together: it is set only after a press reaches
 * a point, and EndGesture clears it while closing the host edits that the press opened. The
 * constructor rejects unbound coordinates, so the gesture code can fetch their controllers without
 * checking again.
 */
#include "Widgets/Envelopes/EnvelopeMixer.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSource = "widgets/EnvelopeMixer";
// The view runs from -0.08 to 1.08 on both axes, a margin around the field so that handles on its
// corners are not cut in half.
constexpr float kViewStart = -0.08f;
constexpr float kViewSpan = 1.16f;

// Coordinates are interleaved in the id list: point 3 has its X at index 6 and its Y at 7.
std::size_t XOf(int point)
{
    return static_cast<std::size_t>(2 * point);
}

std::size_t YOf(int point)
{
    return static_cast<std::size_t>(2 * point + 1);
}

std::string ImageKey(int j)
{
    return "img-path" + std::to_string(j);
}

} // namespace

EnvelopeMixer::EnvelopeMixer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const Settings& settings)
    : SmartComponent(name)
    , IViewControlled(generator, settings.mIds, this)
    , mSettings(settings)
{
    // Mandatory for all ten coordinates, because mouseDown and EndGesture use these ids unchecked.
    // The message names the coordinate from its index: 7 gives "Y3".
    for (std::size_t k = 0; k < kCoordinates; ++k)
        if (!IsBound(k))
            throw CException(std::string("EnvelopeMixer::Create : unable to find parameter attached to ")
                                 + (k % 2 == 0 ? "X" : "Y") + std::to_string(k / 2),
                             kSource, __LINE__);
    // Only the length is checked here. A coefficient that is present but unbound is accepted, and
    // Write later skips it.
    if (settings.mComputeCoefficients && settings.mIds.size() < kCoordinates + kCoefficients)
        throw CException(name + ": compute-coeff needs 14 parameters, not " + std::to_string(settings.mIds.size()),
                         kSource, __LINE__);
    // Both values divide the pointer's movement in mouseDrag. Attribute text that std::atoi cannot
    // read as a number also becomes 0 and is refused here.
    if (settings.mPrecision == 0 || settings.mFinePrecision == 0)
        throw CException(name + ": mouse-precision and mouse-precision-finetune must not be 0", kSource, __LINE__);
    SetClickOnMouseDown(true);
    // Slot names count segments from 1 while the flags are indexed from 0. Each segment has its
    // own flag, so several can be on at once; GetDrawnHighlight picks the one to show.
    for (int segment = 1; segment <= kSegments; ++segment)
        CreateSlot<void()>("segment-" + std::to_string(segment) + "-hl", [this, segment] {
            mHighlighted[static_cast<std::size_t>(segment - 1)] = true;
            repaint();
        });
    for (int segment = 1; segment <= kSegments; ++segment)
        CreateSlot<void()>("segment-" + std::to_string(segment) + "-no-hl", [this, segment] {
            mHighlighted[static_cast<std::size_t>(segment - 1)] = false;
            repaint();
        });
    Refresh();
    AttachImages();
}

EnvelopeMixer::~EnvelopeMixer()
{
    // Closes the host edits of a drag still in progress; the controllers are reached through a
    // base class, which outlives this body.
    EndGesture();
}

// Attributes on the node or its style override the defaults in Settings. The colours default to 0,
// which is fully transparent, so segments without a "line-color" are not visible.
std::unique_ptr<EnvelopeMixer> EnvelopeMixer::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    Settings settings;
    settings.mIds = DeclarativeUI::ReadParameterRoles(node, name, shared);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    settings.mImagePrefix = XMLUtils::GetStringAttribute(shared, "img-path", &node, style, "");
    if (const auto* precision = XMLUtils::FindAttributeOrStyle("mouse-precision", &node, style))
        settings.mPrecision = std::atoi(precision->value());
    if (const auto* fine = XMLUtils::FindAttributeOrStyle("mouse-precision-finetune", &node, style))
        settings.mFinePrecision = std::atoi(fine->value());
    if (const auto* coefficients = XMLUtils::FindAttributeOrStyle("compute-coeff", &node, style))
        settings.mComputeCoefficients = ParseXmlBool(coefficients->value(), name, "compute-coeff");
    if (const auto* colour = XMLUtils::FindAttributeOrStyle("line-color", &node, style))
        settings.mLineColour = LookAndFeel::NColour::ParseColourAttribute(colour, shared).getARGB();
    if (const auto* colour = XMLUtils::FindAttributeOrStyle("hl-line-color", &node, style))
        settings.mHighlightColour = LookAndFeel::NColour::ParseColourAttribute(colour, shared).getARGB();
    return std::make_unique<EnvelopeMixer>(name, shared.mControllerGenerator, settings);
}

void EnvelopeMixer::AttachImages()
{
    if (mSettings.mImagePrefix.empty())
        return;
    auto& images = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
    // Images come in pairs per point: j = 5 is point 2 in its "On" state, stored under the key
    // "img-path5". GetPointImageKey relies on this numbering.
    for (int j = 0; j < kImages; ++j)
    {
        const std::string path = mSettings.mImagePrefix + std::to_string(j / 2) + (j % 2 == 0 ? "Off.png" : "On.png");
        if (!SetImagePath(ImageKey(j), images.ResolveImagePath(path)))
            throw CException("Can't find image " + path + " for envelopemixer " + getName().toStdString(), kSource,
                             __LINE__);
    }
}

// Turns the square by 45 degrees and scales it to fit the unit view: (0, 0) goes to (0, 0.5), (1,
// 0) to (0.5, 0) and (1, 1) to (1, 0.5).
juce::Point<float> EnvelopeMixer::ToField(juce::Point<float> value)
{
    return {(value.x + value.y) / 2.0f, 0.5f + (value.y - value.x) / 2.0f};
}

// The exact inverse of ToField. A position outside the diamond gives values outside 0..1, which
// mouseDrag clamps before writing.
juce::Point<float> EnvelopeMixer::FromField(juce::Point<float> field)
{
    return {field.x - field.y + 0.5f, field.x + field.y - 0.5f};
}

juce::Point<int> EnvelopeMixer::ToPixel(juce::Point<float> value) const
{
    const juce::Point<float> f = ToField(value);
    const float w = static_cast<float>(getWidth() - 1), h = static_cast<float>(getHeight() - 1);
    // Adding 0.5 before the cast rounds to the nearest pixel. At a width of 117 one view unit is
    // 100 pixels, so a view x of 0 lands on pixel 8.
    return {static_cast<int>((f.x - kViewStart) * w / kViewSpan + 0.5f),
            static_cast<int>((f.y - kViewStart) * h / kViewSpan + 0.5f)};
}

juce::Point<float> EnvelopeMixer::ToValue(juce::Point<float> pixel) const
{
    // An empty widget would divide by zero below; it yields (0, 0) instead.
    if (getWidth() <= 0 || getHeight() <= 0)
        return {};
    return FromField({kViewStart + kViewSpan * pixel.x / static_cast<float>(getWidth()),
                      kViewStart + kViewSpan * pixel.y / static_cast<float>(getHeight())});
}

// Bilinear weights: each corner gets the product of the point's closeness to it on both axes. For
// (0.25, 0.5) they are 0.375, 0.125, 0.125 and 0.375.
std::array<float, EnvelopeMixer::kCoefficients> EnvelopeMixer::BlendCoefficients(juce::Point<float> v)
{
    return {(1.0f - v.x) * (1.0f - v.y), v.x * (1.0f - v.y), v.x * v.y, (1.0f - v.x) * v.y};
}

int EnvelopeMixer::GetDrawnHighlight() const
{
    // The lowest segment wins: with 2 and 4 flagged this returns 2, and 4 shows once 2 is cleared.
    const auto first = std::find(mHighlighted.begin(), mHighlighted.end(), true);
    return first == mHighlighted.end() ? 0 : static_cast<int>(first - mHighlighted.begin()) + 1;
}

std::string EnvelopeMixer::GetPointImageKey(int k) const
{
    return ImageKey(k == mHeld ? 2 * k : 2 * k + 1);
}

float EnvelopeMixer::Read(std::size_t index)
{
    return IsBound(index) ? GetParameterController(static_cast<int>(mSettings.mIds[index]))->GetValue() : 0.0f;
}

void EnvelopeMixer::Write(std::size_t index, float value)
{
    if (IsBound(index))
        SetParamValueById(static_cast<int>(mSettings.mIds[index]), true, value);
}

// Rereads all five points whichever parameter changed, so no mapping from id back to point is
// needed.
void EnvelopeMixer::Refresh()
{
    for (int k = 0; k < kPoints; ++k)
        mPoints[static_cast<std::size_t>(k)] = {Read(XOf(k)), Read(YOf(k))};
    repaint();
}

void EnvelopeMixer::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    Refresh();
}

void EnvelopeMixer::UpdateAfterChildrenLoading()
{
    int w = 0, h = 0;
    // The first image sets the handle size for all points, kept as a fraction of the widget so
    // that handles scale with it: 20 pixels on a width of 200 gives 0.1, drawn as 30 at a width of
    // 300. Without an image the ratios are 0 and painting stops after the lines.
    if (getWidth() > 0 && getHeight() > 0 && GetImageSize(ImageKey(0), w, h))
        mHandleRatios = {static_cast<float>(w) / static_cast<float>(getWidth()),
                         static_cast<float>(h) / static_cast<float>(getHeight())};
    else
        mHandleRatios = {};
}

void EnvelopeMixer::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // A widget hidden during a drag may not get the release, so the host edits are closed here.
    if (!isVisible())
        EndGesture();
}

void EnvelopeMixer::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (getWidth() <= 1 || getHeight() <= 1)
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const int highlight = GetDrawnHighlight();
    // Segments are drawn before the handles so that the handles cover the line ends.
    for (int segment = 1; segment <= kSegments; ++segment)
    {
        const juce::Point<float> a = ToPixel(mPoints[static_cast<std::size_t>(segment - 1)]).toFloat();
        const juce::Point<float> b = ToPixel(mPoints[static_cast<std::size_t>(segment)]).toFloat();
        g.setColour(juce::Colour(segment == highlight ? mSettings.mHighlightColour : mSettings.mLineColour));
        g.drawLine({a, b}, 0.007f * h);
    }
    const int iw = static_cast<int>(w * mHandleRatios.x), ih = static_cast<int>(h * mHandleRatios.y);
    if (iw <= 0 || ih <= 0)
        return;
    for (int k = 0; k < kPoints; ++k)
    {
        const juce::Image image = GetImage(GetPointImageKey(k));
        if (!image.isValid())
            continue;
        const juce::Point<int> p = ToPixel(mPoints[static_cast<std::size_t>(k)]);
        g.drawImage(image, p.x - iw / 2, p.y - ih / 2, iw, ih, 0, 0, image.getWidth(), image.getHeight());
    }
}

void EnvelopeMixer::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("EnvelopeMixer::mouseDown", [&] {
        if (Blocked())
            return;
        // A second button pressed during a drag arrives as another press; the open edits must end
        // before new ones begin, or their begin and end calls would not pair up.
        EndGesture();
        const juce::Point<float> at = ToValue(e.position);
        int nearest = -1;
        float best = 0.0f;
        for (int k = 0; k < kPoints; ++k)
        {
            const float d2 = at.getDistanceSquaredFrom(mPoints[static_cast<std::size_t>(k)]);
            // The strict comparison gives a tie to the lower index, so of two points lying on each
            // other the earlier one is taken.
            if (nearest < 0 || d2 < best)
            {
                best = d2;
                nearest = k;
            }
        }
        // The distance is squared, so the reach is about 0.114 in value units. A press farther
        // away holds nothing, and mouseDrag then ignores the movement.
        if (best <= kReach)
        {
            mHeld = nearest;
            for (const std::size_t index : {XOf(mHeld), YOf(mHeld)})
                GetParameterController(static_cast<int>(mSettings.mIds[index]))->BeginEdit();
            mStart = mPoints[static_cast<std::size_t>(mHeld)];
            // Linux has no Command-click: fine adjustment is Ctrl or the right button.
            mPrecisionInUse = e.mods.isCtrlDown() || e.mods.isRightButtonDown() ? mSettings.mFinePrecision
                                                                               : mSettings.mPrecision;
            mPressedAt = at;
        }
        repaint();
        SmartComponent::mouseDown(e);
    });
}

void EnvelopeMixer::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("EnvelopeMixer::mouseDrag", [&] {
        if (Blocked() || mHeld < 0)
            return;
        // Measured from the press rather than from the previous event, so rounding does not build
        // up and a pointer that overshoots the edge retraces its path. The negative divisor
        // cancels the subtraction below: from 0.5, a movement of 0.2 gives 0.7 at precision -1 and
        // 0.54 at -5.
        const juce::Point<float> moved = (ToValue(e.position) - mPressedAt) / static_cast<float>(mPrecisionInUse);
        const juce::Point<float> value(std::clamp(mStart.x - moved.x, 0.0f, 1.0f),
                                       std::clamp(mStart.y - moved.y, 0.0f, 1.0f));
        Write(XOf(mHeld), value.x);
        Write(YOf(mHeld), value.y);
        // The weights of the point as it now stands, whether or not the parameters reported the
        // two writes back yet.
        mPoints[static_cast<std::size_t>(mHeld)] = value;
        if (mSettings.mComputeCoefficients)
        {
            const auto weights = BlendCoefficients(value);
            for (std::size_t c = 0; c < kCoefficients; ++c)
                Write(kCoordinates + c, weights[c]);
        }
        Refresh();
        SmartComponent::mouseDrag(e);
    });
}

void EnvelopeMixer::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("EnvelopeMixer::mouseUp", [&] {
        // Ends the host gestures even when the widget became disabled meanwhile.
        mPressedAt = {};
        EndGesture();
        if (!Blocked())
            SmartComponent::mouseUp(e);
    });
}

void EnvelopeMixer::EndGesture()
{
    // Makes repeated calls harmless: release, hiding, a new press and destruction can each come
    // after the gesture has already ended.
    if (mHeld < 0)
        return;
    for (const std::size_t index : {XOf(mHeld), YOf(mHeld)})
        GetParameterController(static_cast<int>(mSettings.mIds[index]))->EndEdit();
    // Cleared only after the loop, which needs the index to find the controllers; the repaint then
    // brings back the image of a point not held.
    mHeld = -1;
    repaint();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
