/*
 * Draws two kinds of level meter: one from coloured, optionally glowing segments, the other from a
 * cropped image or a strip of frames. CreateMeter builds either kind and then reads its
 * attributes, which must happen before the first paint because zones and images are set up there.
 * Levels and peaks are positions from 0 to 1 along the bar, and NeedsRepaint tells whether a
 * change would be visible. PaintBackground then draws the bar, followed by the peak if it is
 * enabled and stands above the level.
 */
#include "Widgets/ListsMeters/VuMeterViews.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "xml_tools.h"

#include <CException.h>
#include <stlutils/PathUtils.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// These two names are the keys under which the images are stored and fetched again, so loading and
// painting must use the same ones.
constexpr const char* kLevelImage = "fg-image";
constexpr const char* kPeakImage = "peak-image";

template <class Meter>
std::unique_ptr<Meter> CreateMeter(const rapidxml::xml_node<>& element, const std::string& name,
                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute attributes =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    auto meter = std::make_unique<Meter>(name, attributes.mGenerator, attributes.mParamId);
    meter->SetAttributes(element, shared);
    return meter;
}

// The children of that name on the element, else on its style.
std::vector<const rapidxml::xml_node<>*> ZoneNodes(const NodeAttributes& a, const char* name)
{
    std::vector<const rapidxml::xml_node<>*> nodes;
    for (const auto* owner : {&a.Node(), a.Style()})
    {
        if (owner == nullptr)
            continue;
        for (const auto* child = owner->first_node(name); child != nullptr; child = child->next_sibling(name))
            nodes.push_back(child);
        // Stopping at the first owner with a match means that an element's own zones replace those
        // of its style and are not merged with them.
        if (!nodes.empty())
            break;
    }
    return nodes;
}

std::string ResolveImage(const std::string& name)
{
    return CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(name);
}

} // namespace

// ---- SoftVuMeter ----

std::unique_ptr<SoftVuMeter> SoftVuMeter::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    return CreateMeter<SoftVuMeter>(element, name, shared);
}

void SoftVuMeter::SetAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    IVuMeter::SetAttributes(node, shared);
    const NodeAttributes a(node, shared);
    // Each current value serves as the default, so an absent attribute leaves its field unchanged.
    mBacklight = static_cast<float>(a.Number("backlight", mBacklight));
    mGlow = static_cast<float>(a.Number("glow", mGlow));
    mGlowAlpha = static_cast<float>(a.Number("glow-alpha", mGlowAlpha));
    mSeparation = static_cast<float>(a.Number("separation-thickness", mSeparation));
    // Thresholds are written in decibels and stored as bar positions, ready to compare with the
    // level. A zone without a colour gets juce::Colour(), which is transparent.
    const auto readZone = [&](const rapidxml::xml_node<>& zoneNode, double defaultDb) {
        const NodeAttributes z(zoneNode, shared, true);
        Zone zone;
        zone.colour = z.Colour("color").value_or(juce::Colour());
        zone.threshold = DbToPosition(z.Number("threshold", defaultDb));
        if (const auto gradient = z.Colour("gradient-color"))
        {
            zone.gradient = *gradient;
            zone.hasGradient = true;
        }
        return zone;
    };
    // Clearing first keeps a second read from appending to the old zones. Document order is kept
    // without sorting, and the painting code relies on thresholds that rise in that order.
    mZones.clear();
    for (const auto* zoneNode : ZoneNodes(a, "optionalcolor"))
        mZones.push_back(readZone(*zoneNode, 0.0));
    if (const auto clip = ZoneNodes(a, "optionalclippingcolor"); !clip.empty())
    {
        // The first clip node counts and further ones are ignored. Without a threshold it takes 1
        // dB, where an ordinary zone takes 0 dB.
        mClipZone = readZone(*clip.front(), 1.0);
        mHasClipZone = true;
    }
}

void SoftVuMeter::Store(float& field, float value)
{
    // An unchanged value returns early and costs no repaint.
    if (field == value)
        return;
    field = value;
    repaint();
}

const DeclarativeUI::AttributesMap& SoftVuMeter::GetAttributesMap() const
{
    // Built once, on the first call, and shared by all instances. The captured this serves just to
    // reach the parent map while building.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("softvumeter", SmartComponent::GetAttributesMap());
        built.Def<SoftVuMeter>("backlight", &SoftVuMeter::GetBacklight, &SoftVuMeter::SetBacklight, 0.0f);
        built.Def<SoftVuMeter>("glow", &SoftVuMeter::GetGlow, &SoftVuMeter::SetGlow, 0.0f);
        built.Def<SoftVuMeter>("glow-alpha", &SoftVuMeter::GetGlowAlpha, &SoftVuMeter::SetGlowAlpha, 0.2f);
        built.Def<SoftVuMeter>("separation-thickness", &SoftVuMeter::GetSeparation, &SoftVuMeter::SetSeparation,
                               1.0f);
        return built;
    }();
    return map;
}

bool SoftVuMeter::RegisterSlotImpl(const std::string& name)
{
    if (name == "SetOptionalColorThresholdDB" || name == "SetOptionalColorThreshold")
    {
        // Both slot names share one handler: one takes decibels, the other a raw parameter value
        // that goes through MapValue.
        const bool inDb = name == "SetOptionalColorThresholdDB";
        CreateSlot<void(double, int)>(name, [this, inDb](double value, int index) {
            // The index counts zones from 0 in document order, and one outside the list is
            // ignored.
            if (index < 0 || index >= static_cast<int>(mZones.size()))
                return;
            // The zones are not sorted again, so callers must keep the thresholds rising from one
            // zone to the next.
            mZones[static_cast<std::size_t>(index)].threshold =
                inDb ? DbToPosition(value) : MapValue(static_cast<float>(value));
            repaint();
        });
        return true;
    }
    return IVuMeter::RegisterSlotImpl(name);
}

bool SoftVuMeter::NeedsRepaint(bool /*isPeak*/, float oldPosition, float newPosition) const
{
    // A fall to zero is repainted even if it covers less than a pixel, so that no remnant of the
    // bar stays on screen.
    if (newPosition == 0.0f && oldPosition != 0.0f)
        return true;
    const float length = static_cast<float>(BarLength());
    // Moves within one pixel are skipped. On a bar of 100 pixels, 0.501 to 0.504 stays at pixel
    // 50, while 0.509 to 0.511 crosses to 51 and repaints.
    if (static_cast<int>(oldPosition * length) == static_cast<int>(newPosition * length))
        return false;
    return std::abs(oldPosition - newPosition) > 0.00001f;
}

// The zone below all thresholds, taken from the foreground fill. Of a gradient, the last stop
// becomes the end colour and stops in between are not used.
SoftVuMeter::Zone SoftVuMeter::BaseZone() const
{
    Zone zone;
    const auto& fill = GetForeground();
    zone.colour = fill.GetColour();
    if (fill.GetUseGradient())
        if (const auto gradient = fill.GetGradient(); !gradient.stops.empty())
        {
            zone.gradient = gradient.stops.back().colour;
            zone.hasGradient = true;
        }
    return zone;
}

// Turns a position into a pixel coordinate along the bar. Since y grows downwards, an upright bar
// of height 200 puts 0.25 at y 150, or at 50 when inverted.
float SoftVuMeter::Coordinate(float position) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (mVertical)
        return mInvert ? position * h : (1.0f - position) * h;
    return mInvert ? (1.0f - position) * w : position * w;
}

// Accepts the two ends in either order, because an upright bar runs towards smaller y. The glow
// takes its share of the thickness on both sides: a glow of 0.25 on 20 pixels leaves an inner bar
// of 10 starting at 5, and at 0.5 no inner bar is left.
juce::Rectangle<float> SoftVuMeter::Across(float a, float b) const
{
    const float lo = std::min(a, b);
    const float length = std::max(0.0f, std::max(a, b) - lo);
    const float thickness = static_cast<float>(mVertical ? getWidth() : getHeight());
    const float inner = (1.0f - 2.0f * mGlow) * thickness;
    const float start = (thickness - inner) / 2.0f;
    return mVertical ? juce::Rectangle<float>(start, lo, inner, length)
                     : juce::Rectangle<float>(lo, start, length, inner);
}

// Divides each channel's distance to white by the backlight plus one. With a backlight of 1, a
// channel of 55 becomes 255 - 200 / 2 = 155. Zero changes nothing, and alpha is kept.
juce::Colour SoftVuMeter::Lighten(juce::Colour c) const
{
    const auto light = [this](juce::uint8 v) {
        return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(v)) / (mBacklight + 1.0f));
    };
    return juce::Colour(light(c.getRed()), light(c.getGreen()), light(c.getBlue()), c.getAlpha());
}

// Draws one stretch of the bar in a zone's colours. The segment flagged as first also clears the
// component, so it has to be drawn before the others or it would wipe them out.
void SoftVuMeter::DrawSegment(juce::Graphics& g, float from, float to, const Zone& zone, bool first) const
{
    const float half = mSeparation / 2.0f;
    float a = Coordinate(from);
    // The sign below is the direction of travel in pixels: -1 for an upright bar, where a higher
    // position has a smaller y.
    float b = Coordinate(to);
    // Move both ends apart from the neighbours by half a separation (the bar's foot stays put).
    const float towardTo = b >= a ? 1.0f : -1.0f;
    b += towardTo * half;
    if (!(first && mVertical))
        a += towardTo * half;
    // If the ends have crossed, the segment collapses to nothing. Across would otherwise swap them
    // and draw a stretch that should not exist.
    if ((b - a) * towardTo < 0.0f)
        b = a;
    const juce::Rectangle<float> segment = Across(a, b);
    if (first)
    {
        g.setColour(GetBackground().GetColour());
        g.fillRect(getLocalBounds().toFloat());
    }
    // Without backlight the fill is flat or runs along the bar, spanning this segment's own ends
    // and so stretching with it. With backlight the shading runs across the bar, and the zone's
    // gradient colour is not used.
    if (mBacklight <= 0.0f)
    {
        if (zone.hasGradient)
        {
            const auto p0 = mVertical ? juce::Point<float>(0.0f, std::max(a, b)) : juce::Point<float>(std::min(a, b), 0.0f);
            const auto p1 = mVertical ? juce::Point<float>(0.0f, std::min(a, b)) : juce::Point<float>(std::max(a, b), 0.0f);
            g.setGradientFill(juce::ColourGradient(zone.colour, p0, zone.gradient, p1, false));
        }
        else
            g.setColour(zone.colour);
    }
    else
    {
        const auto p0 = mVertical ? segment.getTopLeft() : segment.getTopLeft();
        const auto p1 = mVertical ? segment.getTopRight() : segment.getBottomLeft();
        juce::ColourGradient across(zone.colour, p0, zone.colour, p1, false);
        // The zone's colour stays at both edges and the lightened one sits in the middle, which
        // gives the bar a rounded look.
        across.addColour(0.5, Lighten(zone.colour));
        g.setGradientFill(across);
    }
    g.fillRect(segment);
    if (mGlow > 0.0f)
    {
        // The glow covers the full thickness, including the margins that Across left free, and is
        // laid over the segment already drawn.
        const auto full = mVertical ? juce::Rectangle<float>(0.0f, segment.getY(), static_cast<float>(getWidth()), segment.getHeight())
                                    : juce::Rectangle<float>(segment.getX(), 0.0f, segment.getWidth(), static_cast<float>(getHeight()));
        // The upper bound keeps a glow alpha above 1 from overflowing the 8-bit channel. A glow
        // alpha of 0.2 on an opaque colour gives 51.
        const auto alpha = static_cast<juce::uint8>(std::min(255.0f, std::round(mGlowAlpha * zone.colour.getAlpha())));
        const auto p0 = full.getTopLeft();
        const auto p1 = mVertical ? full.getTopRight() : full.getBottomLeft();
        juce::ColourGradient glow(juce::Colours::transparentBlack, p0, juce::Colours::transparentBlack, p1, false);
        // Opacity rises from the edge to the glow's depth, holds, and falls again on the far side.
        // With a glow of 0.25 on a width of 40, it is full between 10 and 30.
        glow.addColour(mGlow, zone.colour.withAlpha(alpha));
        glow.addColour(1.0 - mGlow, zone.colour.withAlpha(alpha));
        g.setGradientFill(glow);
        g.fillRect(full);
    }
}

// Past the first threshold, the explicit peak colour wins, then the highest zone passed. Below it,
// or without zones, the clip colour comes first, then the peak colour and last the base colour.
juce::Colour SoftVuMeter::PeakCursorColour(bool clipping, float peak) const
{
    if (!mZones.empty() && peak > mZones.front().threshold)
    {
        if (mPeakColour)
            return *mPeakColour;
        juce::Colour colour = mZones.front().colour;
        // The last match wins, which is the highest zone as long as thresholds rise. With
        // thresholds of 0.6 and 0.8, a peak of 0.7 takes the first colour and 0.9 the second.
        for (const Zone& zone : mZones)
            if (peak > zone.threshold)
                colour = zone.colour;
        return colour;
    }
    if (clipping)
        return mClipZone.colour;
    return mPeakColour.value_or(BaseZone().colour);
}

void SoftVuMeter::PaintBackground(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const float level = std::clamp(mLevel, 0.0f, 1.0f);
    const float peak = std::clamp(mPeak, 0.0f, 1.0f);
    // The larger of level and peak decides, so a held peak keeps the whole bar in the clip colour
    // after the level has fallen. With a threshold of 0.95, a level of 0.5 and a peak of 0.97
    // still count as clipping.
    const bool clipping = mHasClipZone && mClipZone.threshold <= std::max(level, peak);
    const Zone base = BaseZone();
    const auto zoneOr = [&](const Zone& zone) -> const Zone& { return clipping ? mClipZone : zone; };
    {
        // The rounded clip ends with this scope, so the peak cursor and the border are drawn
        // without it.
        const juce::Graphics::ScopedSaveState state(g);
        if (const float radius = GetScaledCornerSize(); radius > 0.0f)
        {
            juce::Path rounded;
            rounded.addRoundedRectangle(getLocalBounds().toFloat(), radius);
            g.reduceClipRegion(rounded);
        }
        const bool firstZoneBelow = !mZones.empty() && level > mZones.front().threshold;
        // Drawn even at level 0, because this call also paints the background.
        DrawSegment(g, 0.0f, firstZoneBelow ? mZones.front().threshold : level, zoneOr(base), true);
        // Each zone runs from its threshold to the next one or to the level, whichever comes
        // first. With thresholds of 0.6 and 0.8, a level of 0.9 gives 0 to 0.6 in the base
        // colours, then 0.6 to 0.8 and 0.8 to 0.9. At 0.7 the loop ends after the first zone.
        for (std::size_t i = 0; i < mZones.size() && level > mZones[i].threshold; ++i)
        {
            const bool last = i + 1 == mZones.size();
            const float to = last || level <= mZones[i + 1].threshold ? level : mZones[i + 1].threshold;
            DrawSegment(g, mZones[i].threshold, to, zoneOr(mZones[i]), false);
        }
    }
    if (mShowPeak && peak > level)
    {
        const juce::Colour colour = PeakCursorColour(clipping, peak);
        const float length = mPeakCursorFraction * static_cast<float>(BarLength());
        const float centre = Coordinate(peak);
        // The cursor is centred on the peak, so at either end of the bar half of it lies outside
        // the component.
        const juce::Rectangle<float> cursor = Across(centre - length / 2.0f, centre + length / 2.0f);
        if (mBacklight <= 0.0f)
            g.setColour(colour);
        else
        {
            const auto p1 = mVertical ? cursor.getTopRight() : cursor.getBottomLeft();
            juce::ColourGradient across(colour, cursor.getTopLeft(), colour, p1, false);
            across.addColour(0.5, Lighten(colour));
            g.setGradientFill(across);
        }
        g.fillRect(cursor);
    }
    // The border comes last so that neither the bar nor the cursor covers it.
    PaintBorderLayer(g);
}

// ---- ImageVuMeter ----

std::unique_ptr<ImageVuMeter> ImageVuMeter::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    return CreateMeter<ImageVuMeter>(element, name, shared);
}

void ImageVuMeter::SetAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    IVuMeter::SetAttributes(node, shared);
    const NodeAttributes a(node, shared);
    mImageCount = a.Int("image-nb", 0);
    const std::string level = a.Text("fg-image");
    const int overlap = a.Int("peak-image-overlap", 0);
    const std::string name = getName().toStdString();
    if (!level.empty())
    {
        // A count of 0 or 1 means a single image that is cropped to the level, and a larger count
        // a strip with one frame per level step.
        if (mImageCount <= 1)
        {
            if (!SetImagePath(kLevelImage, ResolveImage(level)))
                throw CException("Can't find image " + level + " for vumeter " + name, "widgets/VuMeterViews", 400);
        }
        else if (!LoadImage(kLevelImage, level))
            throw CException("Can't find image strip " + level + " for vumeter " + name, "widgets/VuMeterViews", 403);
    }
    mPeakName = a.Text("peak-image");
    // Without a name of its own, the peak uses the level image itself, or for a strip the level's
    // file name with the frame count inserted before the extension.
    if (mPeakName.empty())
        mPeakName = mImageCount < 2 ? level
                                    : stlutils::RemoveExtension(level) + std::to_string(mImageCount)
                                          + stlutils::GetExtension(level);
    if (mPeakName.empty())
        return;
    // A single image is tried first and the strip is the fallback. Empty mPeakSegments tell
    // PaintBackground that one image serves all peak positions.
    if (SetImagePath(kPeakImage, ResolveImage(mPeakName)))
        mPeakSegments.clear();
    else if (mImageCount >= 2 && LoadImage(kPeakImage, mPeakName))
        BuildPeakSegments(overlap);
    else
        throw CException("Can't find image " + mPeakName + " for vumeter " + name, "widgets/VuMeterViews", 435);
}

// Needs at least two images, since it makes one segment fewer than the count. Lengths are first
// summed in image pixels and then divided by the total, so that painting can scale them to any bar
// length.
void ImageVuMeter::BuildPeakSegments(int overlap)
{
    mPeakSegments.assign(static_cast<std::size_t>(mImageCount - 1), {});
    float sum = 0.0f;
    // Goes from the highest frame down, because offsets on an upright bar count from the top.
    for (int frame = mImageCount - 1; frame >= 1; --frame)
    {
        PeakSegment& segment = mPeakSegments[static_cast<std::size_t>(frame - 1)];
        segment.image = GetImageFromStrip(kPeakImage, frame);
        segment.offset = sum;
        segment.size = segment.image.isValid()
                           ? static_cast<float>(mVertical ? segment.image.getHeight() : segment.image.getWidth())
                           : 0.0f;
        // The overlap is taken off between neighbours but not after the last segment. Three frames
        // of 10 pixels with an overlap of 2 start at 0, 8 and 16 and total 26, so the last one
        // ends exactly at 1 after the division.
        sum += segment.size - (frame > 1 ? static_cast<float>(overlap) : 0.0f);
    }
    // A strip of empty frames has no length to share out.
    if (sum <= 0.0f)
    {
        mPeakSegments.clear();
        return;
    }
    for (PeakSegment& segment : mPeakSegments)
    {
        segment.offset /= sum;
        segment.size /= sum;
    }
}

int ImageVuMeter::FrameOf(float level) const
{
    // Frames count from 1. With 10 images a level of 0.55 gives frame 6, and the clamp keeps 1.0
    // at frame 10 instead of 11.
    return std::clamp(static_cast<int>(static_cast<float>(mImageCount) * level), 0, mImageCount - 1) + 1;
}

int ImageVuMeter::SegmentOf(float peak) const
{
    // The lowest step has no segment and gives -1. With 10 images a peak of 0.55 gives segment 4,
    // two less than the frame for the same value, and the painting code relies on that distance.
    return std::clamp(static_cast<int>(static_cast<float>(mImageCount) * peak), 0, mImageCount - 1) - 1;
}

void ImageVuMeter::OnLevelChanged(float level)
{
    // The test also protects the clamp in FrameOf, whose upper bound would be below its lower one
    // with a count of 0.
    if (mImageCount >= 2)
        mCurrentFrame = FrameOf(level);
}

void ImageVuMeter::OnPeakChanged(float peak)
{
    if (mImageCount >= 2)
        mPeakSegmentIndex = SegmentOf(peak);
}

bool ImageVuMeter::NeedsRepaint(bool isPeak, float oldPosition, float newPosition) const
{
    if (mImageCount < 2)
        return std::abs(oldPosition - newPosition) > 0.00001f;
    // A strip changes its look in steps, so moves within the same frame or segment need no
    // repaint.
    return isPeak ? SegmentOf(oldPosition) != SegmentOf(newPosition) : FrameOf(oldPosition) != FrameOf(newPosition);
}

// Cuts out the part of the image that lies under the band, so a growing bar uncovers the picture
// instead of stretching it. With a component 100 high and an image 200 high, a band at 60 with
// height 40 reads the source from 120 over 80 pixels. The caller must rule out a zero-sized
// component, which would divide by zero here.
void ImageVuMeter::DrawBand(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> band) const
{
    if (!image.isValid() || band.isEmpty())
        return;
    const float sx = static_cast<float>(image.getWidth()) / static_cast<float>(getWidth());
    const float sy = static_cast<float>(image.getHeight()) / static_cast<float>(getHeight());
    // A thin band over a small image could round to no source pixels, so at least one is read.
    const int srcW = std::max(1, static_cast<int>(static_cast<float>(band.getWidth()) * sx));
    const int srcH = std::max(1, static_cast<int>(static_cast<float>(band.getHeight()) * sy));
    g.drawImage(image, band.getX(), band.getY(), band.getWidth(), band.getHeight(),
                static_cast<int>(static_cast<float>(band.getX()) * sx), static_cast<int>(static_cast<float>(band.getY()) * sy),
                srcW, srcH);
}

void ImageVuMeter::PaintBackground(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return;
    const float level = std::clamp(mLevel, 0.0f, 1.0f);
    if (mImageCount > 1)
    {
        const juce::Image frame = GetImageFromStrip(kLevelImage, mCurrentFrame);
        if (frame.isValid())
            g.drawImage(frame, getLocalBounds().toFloat());
    }
    else
    {
        SmartComponent::PaintBackground(g);
        const int length = static_cast<int>(level * static_cast<float>(mVertical ? h : w));
        // An upright bar grows from the bottom: with a height of 200 and a level of 0.25, the band
        // is 50 high and starts at 150. Inverted, it hangs from the top.
        const juce::Rectangle<int> band = mVertical ? (mInvert ? juce::Rectangle<int>(0, 0, w, length)
                                                               : juce::Rectangle<int>(0, h - length, w, length))
                                                    : (mInvert ? juce::Rectangle<int>(w - length, 0, length, h)
                                                               : juce::Rectangle<int>(0, 0, length, h));
        DrawBand(g, GetImage(kLevelImage), band);
    }
    if (!mShowPeak || std::clamp(mPeak, 0.0f, 1.0f) <= level)
        return;
    const float barLength = static_cast<float>(mVertical ? h : w);
    if (!mPeakSegments.empty())
    {
        // Skips the -1 of the lowest step, and also a peak whose step the bar has already reached.
        // For segment 4 that is frame 6 and above.
        if (mPeakSegmentIndex < 0 || mPeakSegmentIndex >= static_cast<int>(mPeakSegments.size())
            || mCurrentFrame >= mPeakSegmentIndex + 2)
            return;
        const PeakSegment& segment = mPeakSegments[static_cast<std::size_t>(mPeakSegmentIndex)];
        const int at = static_cast<int>(segment.offset * barLength);
        // The offset is rounded down and the length up, so rounding leaves no gap at the end of a
        // segment.
        const int length = static_cast<int>(std::ceil(segment.size * barLength));
        if (segment.image.isValid())
            g.drawImage(segment.image, (mVertical ? juce::Rectangle<int>(0, at, w, length) : juce::Rectangle<int>(at, 0, length, h)).toFloat());
        return;
    }
    if (mImageCount < 2)
    {
        const int length = static_cast<int>(mPeakCursorFraction * barLength);
        // On an upright bar the cursor hangs below the peak, on a horizontal one it ends at the
        // peak. With a length of 200, a peak of 0.75 and a cursor fraction of 0.1, it covers 50 to
        // 70 from the top or 130 to 150 from the left.
        const int at = mVertical ? static_cast<int>((1.0f - mPeak) * static_cast<float>(h))
                                 : static_cast<int>(mPeak * static_cast<float>(w)) - length;
        DrawBand(g, GetImage(kPeakImage), mVertical ? juce::Rectangle<int>(0, at, w, length) : juce::Rectangle<int>(at, 0, length, h));
        return;
    }
    // An index of -1 leaves here too, since frames start at 1.
    if (mCurrentFrame >= mPeakSegmentIndex + 2)
        return;
    // A strip meter with a single peak image divides the bar into one cell fewer than its frames
    // and shows the part of the image under the peak's cell. With 5 images, index 1 and a height
    // of 200, the cell is 50 high and starts at 100.
    const float c = 1.0f / static_cast<float>(mImageCount - 1);
    const int length = static_cast<int>(std::ceil(c * barLength));
    const float step = static_cast<float>(mPeakSegmentIndex + 1) * c;
    const int at = mVertical ? static_cast<int>(std::ceil((1.0f - step) * static_cast<float>(h)))
                             : static_cast<int>(std::ceil(step * static_cast<float>(w)));
    DrawBand(g, GetImage(kPeakImage), mVertical ? juce::Rectangle<int>(0, at, w, length) : juce::Rectangle<int>(at, 0, length, h));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
