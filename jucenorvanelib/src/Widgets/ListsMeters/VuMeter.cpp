/*
 * Draws a level meter with an optional peak cursor, as a plain bar, a single image or a strip of
 * frames. Parameter changes and timer ticks both end in Update, which moves the level and the
 * peak, counts down their release and hold times, and asks for a repaint only when something
 * visible changed. PaintBackground then reads mLevel, mPeak, mCurrentFrame and mPeakSegmentIndex
 * without altering them. Only ticks shorten the countdowns, so times given in milliseconds are
 * converted to ticks when the meter is created.
 */
#include "Widgets/ListsMeters/VuMeter.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Widgets/ListsMeters/IVuMeter.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>
#include <stlutils/PathUtils.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kLevelImage = "fg-image";
constexpr const char* kPeakImage = "peak-image";
// Smallest change of level or peak, as a fraction of the full length, that is worth a repaint.
constexpr float kMoved = 0.00001f;

} // namespace

VuMeter::VuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 std::uint32_t paramId, const Settings& settings)
    : SmartComponent(name), IViewControlled(generator, {paramId}, this), mSettings(settings)
{
    // A meter that neither falls back nor shows a peak has nothing to animate, so parameter
    // changes alone drive it.
    if (mSettings.mGoBackToZero || mSettings.mShowPeak)
        startTimer(kTickMs);
}

VuMeter::~VuMeter()
{
    stopTimer();
}

std::unique_ptr<VuMeter> VuMeter::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(element, shared);
    Settings s;
    s.mVertical = !a.Bool("horizontal", false);
    s.mInvert = a.Bool("invert", false);
    s.mGoBackToZero = a.Bool("go-back-to-zero", true);
    // The conversion to ticks drops any fraction, so a time shorter than one tick becomes 0.
    s.mReleaseTicks = static_cast<int>(a.Number("time-to-zero", 400.0) / kTickMs);
    s.mShowPeak = a.Bool("show-peak", false);
    if (a.Has("show-peak"))
    {
        s.mPeakCursorSize = a.Int("peak-cursor-size", 3);
        s.mPeakHoldTicks = static_cast<int>(a.Number("time-show-peak", 400.0) / kTickMs);
    }
    s.mEdgeSize = a.Int("edge-size", 4);
    s.mUseParamMapping = a.Bool("use-param-mapping", false);
    s.mEdgeColour = a.Colour("edge-color").value_or(juce::Colour(0x00FFFFFF));
    const std::string level = a.Text("fg-image");
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    auto meter = std::make_unique<VuMeter>(name, parameters.mGenerator, parameters.mParamId, s);
    // The count must be set before SetUpImages, which uses it to choose between a single image and
    // a strip. It defaults to 1 with a level image and 0 without.
    meter->mImageCount = a.Int("image-nb", level.empty() ? 0 : 1);
    meter->SetUpImages(level, a.Text("peak-image"), a.Int("peak-image-overlap", 0));
    return meter;
}

void VuMeter::SetUpImages(const std::string& level, const std::string& peak, int /*overlap*/)
{
    auto& images = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
    const std::string name = getName().toStdString();
    if (!level.empty())
    {
        if (mImageCount > 1)
        {
            if (!LoadImage(kLevelImage, level))
                throw CException("Can't find image strip " + level + " for vumeter " + name, "widgets/VuMeter", 383);
        }
        else if (!SetImagePath(kLevelImage, images.ResolveImagePath(level)))
            throw CException("Can't find image " + level + " for vumeter " + name, "widgets/VuMeter", 379);
    }
    // With no peak image named, the frame for the highest level is used: for 12 frames "meter.png"
    // leads to "meter12.png" and "meter.nstr" to "meter.nstr[12]". A single-image meter reuses its
    // level image.
    std::string peakName = peak;
    if (peakName.empty() && !level.empty())
    {
        if (mImageCount < 2)
            peakName = level;
        else if (stlutils::GetExtension(level) == ".nstr")
            peakName = level + "[" + std::to_string(mImageCount) + "]";
        else
            peakName = stlutils::RemoveExtension(level) + std::to_string(mImageCount) + stlutils::GetExtension(level);
    }
    if (peakName.empty())
        return;
    // The name is tried as a single image first, and as a strip only for meters with several
    // frames; failing both is an error.
    if (!SetImagePath(kPeakImage, images.ResolveImagePath(peakName))
        && !(mImageCount >= 2 && LoadImage(kPeakImage, peakName)))
        throw CException("Can't find image " + peakName + " for vumeter " + name, "widgets/VuMeter", 427);
}

float VuMeter::MappedValue()
{
    if (!HasController())
        return 0.0f;
    const DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
    const float v = controller->GetValue();
    if (!mSettings.mUseParamMapping)
        return PpmPosition(v);
    const auto& holder = controller->GetValueMapping();
    const float x = std::clamp(holder.IsReversed() ? 1.0f - v : v, 0.0f, 1.0f);
    const float y = holder.GetMapping() != nullptr ? holder.GetMapping()->Map(x) : x;
    const float range = holder.GetMax() - holder.GetMin();
    // A mapping whose minimum equals its maximum would divide by zero below.
    if (range == 0.0f)
        return 0.0f;
    // Either way the result is the plain value divided by the width of the range: from 0 to 10, a
    // plain 5 and a normalised 0.5 both give 0.5.
    return holder.ProducesPlainValue() ? y / range : (y * range + holder.GetMin()) / range;
}

void VuMeter::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    // mTarget is what the damped level in Update moves towards, and it is used only when the peak
    // is shown.
    if (mSettings.mShowPeak)
        mTarget = MappedValue();
    Update(false);
}

int VuMeter::SegmentOf(float peak) const
{
    if (mImageCount <= 0)
        return -1;
    // The result runs from -1, no segment reached, to mImageCount - 2. With 10 frames a peak of
    // 0.55 gives 4, while Update picks frame 6 for the same level; that distance of 2 is what
    // PaintBackground relies on.
    return std::clamp(static_cast<int>(static_cast<float>(mImageCount) * peak), 0, mImageCount - 1) - 1;
}

void VuMeter::Update(bool withTick)
{
    const int n = mImageCount;
    const int release = mSettings.mReleaseTicks;
    const float entry = mLevel;
    // Rises are taken at once, falls close a fifth of the gap per call: from 0.8 towards 0.3 the
    // level goes to 0.7.
    if (mSettings.mShowPeak)
        mLevel = mTarget < mLevel ? mLevel + 0.2f * (mTarget - mLevel) : mTarget;
    if (n >= 2)
    {
        // Frames are numbered from 1. The upper clamp keeps a full level of 1.0 on the last frame
        // instead of one past it.
        const int frame = std::clamp(static_cast<int>(static_cast<float>(n) * mLevel), 0, n - 1) + 1;
        if (frame != mCurrentFrame)
        {
            mCurrentFrame = frame;
            if (isShowing())
                repaint();
        }
    }
    else if (isShowing() && std::abs(entry - mLevel) > kMoved)
        repaint();
    if (mSettings.mShowPeak)
    {
        if (mLevel > mPeak)
        {
            mPeak = std::clamp(mLevel, 0.0f, 1.0f);
            mPeakSegmentIndex = SegmentOf(mPeak);
            // The countdown covers hold and release together. With 10 ticks each it starts at 20,
            // and the peak stays still until 10 is reached.
            mPeakCountdown = release + mSettings.mPeakHoldTicks;
        }
        const float d = mPeak - mLevel;
        // The gap is spread over the ticks that remain, at most the release time, so the peak
        // meets the level as the countdown ends: a gap of 0.5 with 5 ticks left gives 0.1. mStep
        // is shared, so fall uses the same value for the level.
        if (release > 0)
            mStep = mPeakCountdown > 0 ? d / static_cast<float>(std::min(mPeakCountdown, release)) : d;
        else
            mStep = d;
    }
    if (withTick)
    {
        --mLevelCountdown;
        --mPeakCountdown;
    }
    const float g = MappedValue();
    // Taken after the damping above, so each repaint test measures only the change made by its own
    // stage.
    const float before = mLevel;
    bool tested = true;
    const auto fall = [&] {
        mLevel -= mStep;
        if (mLevel < 0.0f)
        {
            // Reaching zero ends the release; the level then rests until a value above it arrives.
            mLevel = 0.0f;
            mLevelCountdown = -1;
        }
    };
    if (!mSettings.mGoBackToZero)
        mLevel = g;
    else if (g > mLevel)
    {
        // A higher value restarts the release, and its first step is taken in the same call: 0.8
        // over 10 ticks gives a step of 0.08 and leaves 0.72.
        mLevel = g;
        mLevelCountdown = release;
        mStep = release > 0 ? g / static_cast<float>(release) : g;
        if (release >= 0)
            fall();
        else
            tested = false;
    }
    else if (mLevelCountdown >= 0)
        fall();
    else
        tested = false;
    if (tested && isShowing() && std::abs(before - mLevel) > kMoved)
        repaint();
    // Above the release time the peak is being held, and below zero its fall is over.
    if (mSettings.mShowPeak && mPeakCountdown >= 0 && mPeakCountdown <= release)
    {
        const float oldPeak = mPeak;
        mPeak -= mStep;
        if (mPeak <= 0.0f)
        {
            mPeak = 0.0f;
            mPeakCountdown = -1;
        }
        else if (mPeakCountdown == 0)
        {
            mStep = (mPeak - mLevel) / static_cast<float>(release > 0 ? release : 1);
            // The countdown ran out with the peak still above zero. Setting it to 1 lets the next
            // tick bring it back to 0, inside the range that keeps the peak sinking.
            mPeakCountdown = 1;
        }
        if (n >= 2)
        {
            // A strip shows whole segments, so a sinking peak needs a repaint only when it crosses
            // into another one.
            const int index = SegmentOf(mPeak);
            if (index != mPeakSegmentIndex)
            {
                mPeakSegmentIndex = index;
                if (isShowing())
                    repaint();
            }
        }
        else if (isShowing() && std::abs(oldPeak - mPeak) > kMoved)
            repaint();
    }
}

void VuMeter::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("VuMeter::timerCallback", [this] { Update(true); });
}

void VuMeter::resized()
{
    SmartComponent::resized();
    const int length = mSettings.mVertical ? getHeight() : getWidth();
    // A meter without length keeps its last fraction rather than an infinite one.
    if (length > 0)
        mPeakCursorFraction = static_cast<float>(mSettings.mPeakCursorSize) / static_cast<float>(length);
}

void VuMeter::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Scaling down must not make the edge vanish, hence at least one pixel.
    mEdgePixels = std::max(1, static_cast<int>(static_cast<float>(mSettings.mEdgeSize) * GetScale()));
}

juce::Rectangle<int> VuMeter::LevelBand(float level) const
{
    const int w = getWidth();
    const int h = getHeight();
    // A strip frame already depicts the level, so it is drawn over the whole area.
    if (mImageCount > 1)
        return getLocalBounds();
    if (mSettings.mVertical)
    {
        // The bar grows from the bottom, or from the top when inverted. At level 0.25 and height
        // 200 it is 50 high and starts at y 150, or at 0 when inverted.
        const int length = static_cast<int>(level * static_cast<float>(h));
        return mSettings.mInvert ? juce::Rectangle<int>(0, 0, w, length) : juce::Rectangle<int>(0, h - length, w, length);
    }
    const int length = static_cast<int>(level * static_cast<float>(w));
    return mSettings.mInvert ? juce::Rectangle<int>(w - length, 0, length, h) : juce::Rectangle<int>(0, 0, length, h);
}

void VuMeter::PaintBackground(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // Besides saving work, this keeps drawPart from dividing by zero.
    if (w <= 0 || h <= 0)
        return;
    const float level = std::clamp(mLevel, 0.0f, 1.0f);
    const juce::Rectangle<int> band = LevelBand(level);
    const juce::Image image = mImageCount < 2 ? GetImage(kLevelImage) : GetImageFromStrip(kLevelImage, mCurrentFrame);
    // Cuts out the part of the source that would lie there if the image were stretched over the
    // whole meter. For a 20 by 100 image on a 40 by 200 meter, a band at y 150 with height 50
    // comes from source row 75 with height 25. At least one source pixel is taken each way.
    const auto drawPart = [&](const juce::Image& source, juce::Rectangle<int> part) {
        const float sx = static_cast<float>(source.getWidth()) / static_cast<float>(w);
        const float sy = static_cast<float>(source.getHeight()) / static_cast<float>(h);
        g.drawImage(source, part.getX(), part.getY(), part.getWidth(), part.getHeight(),
                    static_cast<int>(static_cast<float>(part.getX()) * sx),
                    static_cast<int>(static_cast<float>(part.getY()) * sy),
                    std::max(1, static_cast<int>(static_cast<float>(part.getWidth()) * sx)),
                    std::max(1, static_cast<int>(static_cast<float>(part.getHeight()) * sy)));
    };
    if (image.isValid())
    {
        SmartComponent::PaintBackground(g);
        if (!band.isEmpty())
            drawPart(image, band);
    }
    else
    {
        g.setColour(GetForeground().GetColour());
        g.fillRect(band);
        if (mSettings.mEdgeColour.getAlpha() != 0 && !band.isEmpty())
        {
            // The edge marks the moving end of the bar, so its side changes with the direction and
            // with mInvert.
            const int e = std::max(mEdgePixels, 1);
            g.setColour(mSettings.mEdgeColour);
            if (mSettings.mVertical)
                g.fillRect(band.getX(), mSettings.mInvert ? band.getBottom() - e : band.getY(), band.getWidth(), e);
            else
                g.fillRect(mSettings.mInvert ? band.getX() : band.getRight() - e, band.getY(), e, band.getHeight());
        }
    }
    const float peak = std::clamp(mPeak, 0.0f, 1.0f);
    // A peak at or below the level would lie inside the bar and is not drawn.
    if (!mSettings.mShowPeak || peak <= level)
        return;
    juce::Rectangle<int> cursor;
    const float barLength = static_cast<float>(mSettings.mVertical ? h : w);
    if (mImageCount < 2)
    {
        const int length = std::max(1, static_cast<int>(mPeakCursorFraction * barLength));
        cursor = mSettings.mVertical ? juce::Rectangle<int>(0, static_cast<int>((1.0f - peak) * static_cast<float>(h)), w, length)
                                     : juce::Rectangle<int>(static_cast<int>(peak * static_cast<float>(w)) - length, 0, length, h);
    }
    else
    {
        // The level's frame has already reached the peak's segment, so a separate cursor would add
        // nothing.
        if (mCurrentFrame >= mPeakSegmentIndex + 2)
            return;
        // Frame 1 has no segment reached, so n frames share the length among n - 1 segments. With
        // 5 frames, segment index 1 and height 200, the cursor starts at y 100 and is 50 high.
        const float c = 1.0f / static_cast<float>(mImageCount - 1);
        const int length = static_cast<int>(std::ceil(c * barLength));
        const float step = static_cast<float>(mPeakSegmentIndex + 1) * c;
        cursor = mSettings.mVertical ? juce::Rectangle<int>(0, static_cast<int>(std::ceil((1.0f - step) * static_cast<float>(h))), w, length)
                                     : juce::Rectangle<int>(static_cast<int>(std::ceil(step * static_cast<float>(w))), 0, length, h);
    }
    const juce::Image peakImage = GetImage(kPeakImage);
    // Going through drawPart shows just the slice of the peak image that belongs at the cursor's
    // place.
    if (peakImage.isValid())
        drawPart(peakImage, cursor);
    else
    {
        g.setColour(GetForeground().GetColour());
        g.fillRect(cursor);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
