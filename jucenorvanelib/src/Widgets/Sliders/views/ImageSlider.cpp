// The image-strip slider: its strips, the frame a value selects, the alpha hit test and the marker.

#include "Widgets/Sliders/views/ImageSlider.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <CSingleton.h>
#include <XMLUtils.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/views/ImageSlider";
// Pixels below this alpha let clicks through.
constexpr juce::uint8 kHitAlpha = 64;

std::string WithoutExtension(const std::string& name)
{
    const auto dot = name.rfind('.');
    const auto slash = name.rfind('/');
    // A dot before the last slash belongs to a folder, not to an extension: "skin.v2/knob" is
    // returned whole, while "skin/knob_64.png" becomes "skin/knob_64".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

std::string RequiredMessage(const std::string& name, std::string_view attribute)
{
    // The slider's name goes in front only if there is one: "gain: Attribute (image) required not
    // defined".
    return (name.empty() ? std::string() : name + ": ") + "Attribute (" + std::string(attribute)
           + ") required not defined";
}

} // namespace

ImageSlider::ImageSlider(const std::string& name, const ISliderAttribute& attributes,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<std::uint32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
}

ImageSlider::~ImageSlider() = default;

// ---------------------------------------------------------------- attributes

int ImageSlider::FrameCountFromName(const std::string& name)
{
    // The count is the number after the last underscore, or the whole stem without one:
    // "knob_64.png" and "64.png" both give 64. The result -1 stands for no count.
    const std::string stem = WithoutExtension(name);
    const auto underscore = stem.rfind('_');
    const std::string tail = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
    if (tail.empty() || !(tail[0] == '-' || tail[0] == '+' || std::isdigit(static_cast<unsigned char>(tail[0]))))
        return -1;
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over.
    const char* begin = tail.data() + (tail[0] == '+' ? 1 : 0);
    int count = 0;
    const auto [end, error] = std::from_chars(begin, tail.data() + tail.size(), count);
    // The number has to fill the tail completely and fit an int: "knob_64b" and a number that
    // overflows both give -1.
    return error == std::errc() && end == tail.data() + tail.size() ? count : -1;
}

int ImageSlider::ReadFrameCount(const SliderAttributeReader& r, const std::string& attribute,
                                const std::string& image) const
{
    // The attribute wins over the file name. Since -1 marks an absent count, an attribute written
    // as -1 also falls back to the name, and if that has no count either, loading fails.
    int count = r.Int(attribute, -1);
    if (count == -1)
        count = FrameCountFromName(image);
    if (count == -1)
        throw CException(RequiredMessage(getName().toStdString(), attribute), kSource, __LINE__);
    // A count of 0 or less is kept: such a strip shows nothing, and no frame is selected outside it.
    return count;
}

void ImageSlider::ReadMarker(const SliderAttributeReader& r, const std::string& marker)
{
    const std::string name = getName().toStdString();
    mMarkerFrameCount = ReadFrameCount(r, "marker-image-nb", marker);
    if (!LoadImage("marker-image", marker))
        throw CException("Can't find marker image strip " + marker + " for slider " + name, kSource, __LINE__);
    mMarkerX = r.Int("marker-x", 0);
    mMarkerY = r.Int("marker-y", 0);
    // The box defaults to the size of the strip's first frame file ("mark.png": "mark1.png").
    const std::string stem = WithoutExtension(marker);
    const std::string first = stem + "1" + marker.substr(stem.size());
    auto& images = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
    int w = 0, h = 0;
    // The strip is measured only if the first frame's file gives no size. If neither is known, the
    // box keeps the size it had.
    if (images.GetImageSize(images.ResolveImagePath(first), w, h)
        || images.GetStripImageSize(GetImagePath("marker-image"), 1, w, h))
    {
        mMarkerW = w;
        mMarkerH = h;
    }
    // The explicit sizes are read last, with the measured ones as defaults, so each dimension can
    // be overridden by itself.
    mMarkerW = r.Int("marker-w", mMarkerW);
    mMarkerH = r.Int("marker-h", mMarkerH);
}

void ImageSlider::ReadMappingTable(const std::string& text, DeclarativeUI::SShared& shared)
{
    std::vector<float> values;
    std::size_t start = 0;
    // The condition includes the end of the text, so a trailing comma still yields one last, empty
    // item. For "0,0.5,1" the items start at 0, 2 and 6; the next start is 8, past the length of
    // 7, and the loop ends.
    while (start <= text.size())
    {
        const auto comma = std::min(text.find(',', start), text.size());
        values.push_back(static_cast<float>(
            ::XMLUtils::EvaluateExpression(shared, std::string_view(text).substr(start, comma - start))));
        start = comma + 1;
    }
    mMappingTable = std::make_unique<MappingTools::TablePotardMapping>(std::move(values));
    // FrameOf multiplies the mapped value by the frame count, so the table has to stay within 0
    // and 1 to spread over the strip.
    if (mMappingTable->GetMinValue() < 0.0f || mMappingTable->GetMaxValue() > 1.0f)
        throw CException("Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider "
                             + getName().toStdString(),
                         kSource, __LINE__);
}

void ImageSlider::SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared)
{
    const SliderAttributeReader r(node, shared);
    const std::string name = getName().toStdString();
    if (!r.Has("image"))
        throw CException(RequiredMessage(name, "image"), kSource, __LINE__);
    const std::string image = r.Text("image", "");
    // The count has to be known before SetSizeFromStrip, which uses it to choose between the whole
    // image and one frame.
    mFrameCount = ReadFrameCount(r, "image-nb", image);
    if (!LoadImage("image", image))
        throw CException("Can't find image strip " + image + " for slider " + name, kSource, __LINE__);
    SetSizeFromStrip("image");
    const std::string hover = r.Text("hover-image", "");
    // The hover strip has no frame count of its own: PaintBackground asks it for the same frame
    // number as the main strip, so the two have to match frame by frame.
    mHasHoverStrip = !hover.empty();
    if (mHasHoverStrip && !LoadImage("hover-image", hover))
        throw CException("Can't find (hover) image strip " + hover + " for slider " + name, kSource, __LINE__);
    const std::string marker = r.Text("marker-image", "");
    if (!marker.empty())
        ReadMarker(r, marker);
    const std::string table = r.Text("image-mapping-table", "");
    if (!table.empty())
        ReadMappingTable(table, shared);
}

const DeclarativeUI::AttributesMap& ImageSlider::GetAttributesMap() const
{
    // Built on the first call and shared by all instances, since the entries are member pointers
    // and not values of this object. The base slider's attributes are its starting point.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("imageslider", ISlider::GetAttributesMap());
        built.DefReadWrite("image-nb", &ImageSlider::mFrameCount, 1);
        built.DefReadWrite("marker-image-nb", &ImageSlider::mMarkerFrameCount, 0);
        built.DefReadWrite("marker-x", &ImageSlider::mMarkerX, 0);
        built.DefReadWrite("marker-y", &ImageSlider::mMarkerY, 0);
        built.DefReadWrite("marker-w", &ImageSlider::mMarkerW, 0);
        built.DefReadWrite("marker-h", &ImageSlider::mMarkerH, 0);
        return built;
    }();
    return map;
}

void ImageSlider::SetSizeFromStrip(const std::string& key)
{
    int w = 0, h = 0;
    bool known = false;
    // With fewer than two frames the image as a whole gives the size; otherwise the first frame
    // does, as frames are numbered from 1.
    if (mFrameCount < 2)
        known = GetImageSize(key, w, h);
    else if (const juce::Image frame = GetImageFromStrip(key, 1); frame.isValid())
    {
        w = frame.getWidth();
        h = frame.getHeight();
        known = true;
    }
    if (!known)
        return;
    // Only a dimension that is still 0 is filled in: a slider with width 40 and no height, over a
    // frame of 64 by 64, becomes 40 by 64.
    setBounds(getX(), getY(), getWidth() > 0 ? getWidth() : w, getHeight() > 0 ? getHeight() : h);
}

// ---------------------------------------------------------------- frames

int ImageSlider::PaintedParamId() const
{
    const std::size_t index = GetParamIdxToPaint();
    // An index past the bound parameters gives -1, so callers have to be ready for an id that
    // names no parameter.
    if (index >= GetNumEntries())
        return -1;
    return static_cast<int>(GetParamIdFromIdx(static_cast<int>(index)));
}

int ImageSlider::FrameOf(float value) const
{
    const float n = static_cast<float>(mFrameCount);
    // The value is clamped only for the table lookup; without a table, the limits on the next line
    // do that work.
    const float x = mMappingTable != nullptr ? n * mMappingTable->Map(std::clamp(value, 0.0f, 1.0f)) : value * n;
    // With 64 frames, 0.5 gives index 32 and so frame 33. A value of 1 gives 64, which is held to
    // 63, the last frame; negative values end at the first.
    const int frame = std::max(std::min(mFrameCount - 1, static_cast<int>(std::trunc(x))), 0);
    return frame + 1;
}

void ImageSlider::SelectFrame(std::uint32_t paramId, bool force)
{
    const int painted = PaintedParamId();
    // A change of another parameter does not alter the picture. Both force and kNoParam skip this
    // test.
    if (!force && paramId != kNoParam && static_cast<int>(paramId) != painted)
        return;
    // With no frames the number is still set to a valid 1, so that hitTest does not ask for a
    // stale frame.
    if (mFrameCount <= 0)
    {
        mCurrentFrame = 1;
        repaint();
        return;
    }
    // An unbound slider has no value to show: it stays on the first frame.
    const int frame = ControllerOf(painted) != nullptr ? FrameOf(GetSliderValue(painted)) : 1;
    // Many small value changes fall within the same frame; they cost no repaint.
    if (frame == mCurrentFrame)
        return;
    mCurrentFrame = frame;
    repaint();
}

void ImageSlider::OnParamValueChanged(std::uint32_t paramId)
{
    ISlider::OnParamValueChanged(paramId);
    SelectFrame(paramId, false);
}

void ImageSlider::SetParamIdxToPaint(std::size_t index)
{
    // The base class has to take the new index first, because SelectFrame asks for the painted
    // parameter again.
    ISlider::SetParamIdxToPaint(index);
    SelectFrame(kNoParam, true);
}

// ---------------------------------------------------------------- hover and hits

void ImageSlider::mouseEnter(const juce::MouseEvent& e)
{
    // The flag changes before the base class runs, so code called from there already sees the new
    // state.
    mHovered = true;
    ISlider::mouseEnter(e);
    if (mHasHoverStrip)
        repaint();
}

void ImageSlider::mouseExit(const juce::MouseEvent& e)
{
    mHovered = false;
    ISlider::mouseExit(e);
    if (mHasHoverStrip)
        repaint();
}

bool ImageSlider::hitTest(int x, int y)
{
    bool allowClicksOnSelf = true, allowClicksOnChildren = true;
    getInterceptsMouseClicks(allowClicksOnSelf, allowClicksOnChildren);
    // With clicks on the slider itself turned off, the point has to lie on a visible child that
    // accepts it. Such a point still goes through the alpha test below.
    if (!allowClicksOnSelf)
    {
        if (!allowClicksOnChildren)
            return false;
        bool onChild = false;
        for (int i = getNumChildComponents(); --i >= 0 && !onChild;)
        {
            juce::Component* child = getChildComponent(i);
            const juce::Point<int> p = child->getLocalPoint(this, juce::Point<int>(x, y));
            onChild = child->isVisible() && child->getLocalBounds().contains(p) && child->hitTest(p.x, p.y);
        }
        if (!onChild)
            return false;
    }
    const juce::Image frame = GetImageFromStrip("image", mCurrentFrame);
    // Without a frame to test, the whole area takes clicks. The size check also keeps the
    // divisions below from dividing by zero.
    if (GetIgnoreAlpha() || !frame.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return true;
    // The point is scaled from the component to the frame's pixels: x = 50 in a width of 100 falls
    // on column 32 of a 64 pixel frame.
    const int ix = static_cast<int>(std::trunc(static_cast<double>(x) * frame.getWidth() / getWidth()));
    const int iy = static_cast<int>(std::trunc(static_cast<double>(y) * frame.getHeight() / getHeight()));
    if (ix < 0 || iy < 0 || ix >= frame.getWidth() || iy >= frame.getHeight())
        return false;
    return frame.getPixelAt(ix, iy).getAlpha() >= kHitAlpha;
}

// ---------------------------------------------------------------- painting

juce::Colour ImageSlider::PaintedOverlay() const
{
    if (IsDisabledInTree() && !GetReactToMouseWhenDisabled())
        return juce::Colour(kUnsetColour);
    const std::size_t index = GetParamIdxToPaint();
    // An index out of range falls back to the first parameter's overlay.
    if (const auto* assignable = GetMidiAssignable(index < GetNumEntries() ? index : 0))
        return assignable->GetOverlayColour();
    return juce::Colour(kUnsetColour);
}

void ImageSlider::DrawStripFrame(juce::Graphics& g, const juce::Image& frame, juce::Rectangle<int> area,
                                 juce::Colour overlay)
{
    const auto tint = [&](juce::Colour c) {
        // A fully transparent colour would leave no trace, so the extra drawing is saved.
        if (c.getAlpha() == 0)
            return;
        g.setColour(c);
        // The last argument makes JUCE fill the image's alpha channel with the current colour, so
        // the tint follows the shape of the picture and leaves its transparent parts alone.
        g.drawImage(frame, area.toFloat(), juce::RectanglePlacement::stretchToFit, true);
    };
    g.drawImage(frame, area.toFloat(), juce::RectanglePlacement::stretchToFit, false);
    // The tints are laid over each other, so their order shows: overlay, hover, foreground and, on
    // top, the disabled colour. Hover and disabled exclude each other.
    tint(overlay);
    const bool enabled = !IsDisabledInTree();
    if (enabled && isMouseOver(false))
        tint(GetHoverColour());
    tint(GetForeground().GetColour());
    if (!enabled)
        tint(GetDisableOverlayColour());
}

void ImageSlider::PaintBackground(juce::Graphics& g)
{
    if (mFrameCount <= 0)
        return;
    // JUCE draws images with the opacity of the current colour, so an opaque one is set to keep an
    // earlier translucent colour from fading the strip.
    g.setColour(juce::Colour(0xFFFFFFFF));
    const juce::Image frame = GetImageFromStrip(IsHoverShown() ? "hover-image" : "image", mCurrentFrame);
    if (!frame.isValid())
        return;
    DrawStripFrame(g, frame, getLocalBounds(), PaintedOverlay());
}

juce::Rectangle<int> ImageSlider::ScaledMarkerBox() const
{
    // The box was given for the height at load and grows with the slider.
    const float s = GetHeightAtLoad() > 0 ? static_cast<float>(getHeight()) / static_cast<float>(GetHeightAtLoad()) : 1.0f;
    const auto scaled = [s](int v) { return static_cast<int>(std::trunc(static_cast<float>(v) * s)); };
    return {scaled(mMarkerX), scaled(mMarkerY), scaled(mMarkerW), scaled(mMarkerH)};
}

juce::Rectangle<int> ImageSlider::MarkerBounds() const
{
    // The clipped box serves for repainting; drawing uses the unclipped one, so a marker that
    // sticks out is cut off and not squeezed.
    return ScaledMarkerBox().getIntersection(getLocalBounds());
}

void ImageSlider::PaintValueShape(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, int /*paramId*/,
                                  float value)
{
    if (mMarkerFrameCount <= 0)
        return;
    // For the picture itself only the opacity of this colour counts.
    g.setColour(colour);
    const int frame =
        std::max(std::min(mMarkerFrameCount - 1, static_cast<int>(std::trunc(mMarkerFrameCount * value))), 0) + 1;
    const juce::Image picture = GetImageFromStrip("marker-image", frame);
    if (!picture.isValid())
        return;
    DrawStripFrame(g, picture, ScaledMarkerBox(), overlay);
}

void ImageSlider::RepaintValue(float /*a*/, float /*b*/)
{
    // The two values are ignored because the marker changes its picture and not its place: one box
    // covers the old state and the new.
    const juce::Rectangle<int> box = MarkerBounds();
    if (box.getWidth() > 0 && box.getHeight() > 0)
        repaint(box);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
