#include "Widgets/Sliders/features/WithFader.h"

#include "CException.h"
#include "CLog.h"
#include "CSingleton.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "Graphics/ShadowEffect.h"
#include "LookAndFeel/NFont.h"
#include "LookAndFeel/NLookAndFeel.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/features/WithFader";
constexpr const char* kArrowsFont = "fontawesome-webfont.ttf";
// U+F077 and U+F078, the icon font's chevrons up and down.
constexpr const char* kNextIcon = "\xEF\x81\xB7";
constexpr const char* kPrevIcon = "\xEF\x81\xB8";

struct ShapeWord
{
    std::string_view word;
    WithFader::SShape shape;
};
constexpr std::array<ShapeWord, 3> kShapes = {{{"rectangle", WithFader::SShape::Rectangle},
                                               {"circle", WithFader::SShape::Circle},
                                               {"moustache-box", WithFader::SShape::MoustacheBox}}};

std::string ResolvedImage(const std::string& path)
{
    return CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(path);
}

// The handle's colour under the parameter's MIDI-learn overlay colour.
juce::Colour Overlaid(juce::Colour c, juce::Colour o)
{
    if (c.getAlpha() == 0)
        return o;
    const int ac = c.getAlpha();
    const int ao = o.getAlpha();
    const int alpha = 255 - (((255 - ac) * (255 - ao)) >> 8);
    if (alpha <= 0)
        return c;
    const int k = (255 - ao) * ac / alpha;
    const auto mix = [&](int cc, int oc) { return static_cast<juce::uint8>(std::clamp(oc + (((cc - oc) * k) >> 8), 0, 255)); };
    return juce::Colour(mix(c.getRed(), o.getRed()), mix(c.getGreen(), o.getGreen()), mix(c.getBlue(), o.getBlue()),
                        static_cast<juce::uint8>(alpha));
}

juce::Path Box(juce::Rectangle<float> r, float corners)
{
    juce::Path p;
    if (corners > 0.0f)
        p.addRoundedRectangle(r, corners);
    else
        p.addRectangle(r);
    return p;
}

} // namespace

WithFader::SShape WithFader::ParseShape(const std::string& word, const std::string& name)
{
    for (const ShapeWord& entry : kShapes)
        if (entry.word == word)
            return entry.shape;
    throw CException(name + ": Fader shape " + word + " doesn't exist.", kSource, __LINE__);
}

// ---------------------------------------------------------------- attributes

void WithFader::SetAttributes(const rapidxml::xml_node<>* node, const std::string& name,
                              DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute&)
{
    const SliderAttributeReader reader(node, shared);
    mFaderSize = reader.Float("fader-size", 0.0f);
    mMoustacheBoxExternalSize = reader.Float("fader-moustache-box-external-size", 0.0f);
    mShape = ParseShape(reader.Text("fader-shape", "rectangle"), name);
    ReadImages(reader, name);
    ReadLook(reader, name);
    ISlider& slider = GetSlider();
    if (reader.Has("drag-release-pos"))
        mForceDragReleasePos = reader.Bool("fader-force-drag-release-pos", mForceDragReleasePos);
    else
        slider.mDragReleasePos =
            slider.mAutomaticResetMs == -1 ? ISliderAttribute::kReleaseAtValue : ISliderAttribute::kReleaseAtMiddle;
    RegisterSlots();
    ReadArrows(reader);
    mTooltipTracking = reader.Bool("fader-tooltip-tracking", mTooltipTracking);
}

void WithFader::ReadImages(const SliderAttributeReader& reader, const std::string& name)
{
    ISlider& slider = GetSlider();
    const std::string image = reader.Text("fader-image", "");
    const std::string hover = reader.Text("fader-image-hover", "");
    const std::string disabled = reader.Text("fader-image-disabled", "");
    mElementImagePath = image;
    if (!image.empty() && !slider.SetImagePath("fader-image", ResolvedImage(image)))
        throw CException("Fader image " + image + " doesn't exist.", kSource, __LINE__);
    if (image.empty() && !(mFaderSize != 0.0f))
        throw CException("Fader " + name + " needs a fader-image or a fader-size", kSource, __LINE__);
    const auto extra = [&](const std::string& path, const char* key, const std::string& missing) {
        if (path.empty())
            return;
        if (image.empty())
            throw CException("Fader " + name + " needs a fader-image to have a " + key, kSource, __LINE__);
        if (!slider.SetImagePath(key, ResolvedImage(path)))
            throw CException(missing + path + " doesn't exists.", kSource, __LINE__);
    };
    extra(hover, "fader-image-hover", "Fader hover image ");
    extra(disabled, "fader-image-disabled", "Fader disabled image ");
    if (mFaderSize != 0.0f)
        return;
    int w = 0;
    int h = 0;
    if (!slider.GetImageSize("fader-image", w, h))
        throw CException("Can't get size of image: " + image, kSource, __LINE__);
    for (const auto& [path, key] : {std::pair{hover, "fader-image-hover"}, std::pair{disabled, "fader-image-disabled"}})
    {
        if (path.empty())
            continue;
        int ow = 0;
        int oh = 0;
        if (!slider.GetImageSize(key, ow, oh))
            throw CException("Can't get size of image: " + path, kSource, __LINE__);
        if (ow != w || oh != h)
            throw CException(std::string("The sizes of images fader-image and ") + key + " do not match", kSource,
                             __LINE__);
    }
    mFaderSize = static_cast<float>(slider.IsHorizontal() ? w : h);
}

void WithFader::ReadLook(const SliderAttributeReader& reader, const std::string& name)
{
    mFaderColor = reader.Colour("fader-color", mFaderColor);
    mFaderHoverColor = reader.Colour("fader-hover-color", mFaderColor);
    mJumpToMouse = reader.Bool("jump-to-mouse", mJumpToMouse);
    const float glowSize = reader.Float("fader-glow-size", -1.0f);
    if (glowSize == -1.0f)
        mGlowSize = 17.0f;
    else
    {
        mGlowSize = glowSize;
        mGlow = true;
    }
    mGlow = reader.Bool("fader-glow", mGlow);
    mHoverSizeRatio = reader.Float("fader-hover-size-ratio", mHoverSizeRatio);
    mCornersSize = reader.Float("fader-corners-size", mCornersSize);
    mWithText = reader.Bool("fader-with-text", mWithText);
    mWithStaticText = reader.Bool("fader-with-static-text", mWithStaticText);
    if (mWithText && mWithStaticText)
        throw CException("Fader " + name + " can't have both fader-with-text and fader-with-static-text", kSource,
                         __LINE__);
    mEnableHitTest = reader.Bool("enable-hit-test", mEnableHitTest);
    mHitBoxExpand = reader.Float("fader-hit-box-expand", mHitBoxExpand);
    mBorderThickness = reader.Float("fader-border-thickness", mBorderThickness);
    mBorderColor = reader.Colour("fader-border-color", mBorderColor);
    mHoverBorderThickness = reader.Float("fader-hover-border-thickness", mHoverBorderThickness);
    mHoverBorderColor = reader.Colour("fader-hover-border-color", mHoverBorderColor);
    mShadowColor = reader.Colour("fader-shadow-color", juce::Colour(0xFF000000));
    mShadowSize = reader.Float("fader-shadow-size", 0.0f);
    mShadowX = reader.Float("fader-shadow-x", 0.0f);
    mShadowY = reader.Float("fader-shadow-y", 0.0f);
    mPaddingWidth = std::max(0, reader.Int("fader-padding-width", 0));
    mPaddingHeight = std::max(0, reader.Int("fader-padding-height", 0));
}

void WithFader::ReadArrows(const SliderAttributeReader& reader)
{
    mDisplayArrows = reader.Bool("fader-display-arrows", mDisplayArrows);
    mDisplayArrowsHoverOnly = reader.Bool("fader-display-arrows-hover-only", mDisplayArrowsHoverOnly);
    if (!mDisplayArrows && !mDisplayArrowsHoverOnly)
        return;
    const std::string font = reader.Text("fader-arrows-font", kArrowsFont);
    try
    {
        mArrowsFont = CSingleton<LookAndFeel::NFont>::GetInstance().GetFont(font);
    }
    catch (const CException& e)
    {
        // Arrows in a plain font are better than no slider.
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "WithFader: ", e.what());
    }
    mArrowsSize = reader.Float("fader-arrows-size", mArrowsSize);
    mArrowsColor = reader.Colour("fader-arrows-color", mArrowsColor);
    mArrowNextIcon = reader.Text("fader-arrow-next-icon", kNextIcon);
    mArrowPrevIcon = reader.Text("fader-arrow-prev-icon", kPrevIcon);
    mArrowsSpacing = reader.Float("fader-arrows-spacing", mArrowsSpacing);
}

void WithFader::SetColourFromSlot(juce::Colour& target, const std::string& text, const char* slot)
{
    // Text that is no hexadecimal colour is a description error: logged, the colour kept.
    const juce::Colour c = SlotColour(text);
    if (!IsSetColour(c) && text.find_first_not_of("0123456789abcdefABCDEFxX") != std::string::npos)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "WithFader ", slot, ": not a colour: ", text);
        return;
    }
    target = c;
    GetSlider().repaint();
}

void WithFader::RegisterSlots()
{
    ISlider& slider = GetSlider();
    const std::array<std::pair<const char*, juce::Colour*>, 4> colours = {{{"SetFaderColor", &mFaderColor},
                                                                           {"SetFaderHoverColor", &mFaderHoverColor},
                                                                           {"SetFaderBorderColor", &mBorderColor},
                                                                           {"SetFaderHoverBorderColor", &mHoverBorderColor}}};
    for (const auto& [slot, target] : colours)
        slider.CreateSlot<void(const std::string&)>(
            slot, [this, slot = slot, target = target](const std::string& text) { SetColourFromSlot(*target, text, slot); });
    for (const char* key : {"fader-image", "fader-image-hover", "fader-image-disabled"})
    {
        const std::string slot = key == std::string_view("fader-image")         ? "SetFaderImage"
                                 : key == std::string_view("fader-image-hover") ? "SetFaderImageHover"
                                                                                : "SetFaderImageDisabled";
        slider.CreateSlot<void(const std::string&)>(slot, [this, key](const std::string& path) {
            ISlider& s = GetSlider();
            if (key != std::string_view("fader-image") && mElementImagePath.empty())
            {
                CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "WithFader: ", key, " needs a fader-image");
                return;
            }
            if (!s.SetImagePath(key, ResolvedImage(path)))
                CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "WithFader: image not found: ", path);
            s.repaint();
        });
    }
}

void WithFader::AddAttributesToMap(DeclarativeUI::AttributesMap& map)
{
    const auto self = [](ISlider& s) -> WithFader& { return dynamic_cast<WithFader&>(s); };
    const auto cself = [](const ISlider& s) -> const WithFader& { return dynamic_cast<const WithFader&>(s); };
    for (const char* key : {"fader-image", "fader-image-hover", "fader-image-disabled"})
        map.Def<ISlider>(
            key, [key](const ISlider& s) { return s.GetImagePath(key); },
            [key](ISlider& s, const std::string& path) { s.SetImagePath(key, path); }, std::string());
#define TARSEL_FADER_ENTRY(word, member, fallback)                                                                  \
    map.Def<ISlider>(                                                                                               \
        word, [cself](const ISlider& s) { return cself(s).member; },                                                \
        [self](ISlider& s, decltype(WithFader::member) v) { self(s).member = v; }, fallback)
    TARSEL_FADER_ENTRY("fader-size", mFaderSize, 0.0f);
    TARSEL_FADER_ENTRY("fader-moustache-box-external-size", mMoustacheBoxExternalSize, 0.0f);
    map.Def<ISlider>(
        "fader-shape", [cself](const ISlider& s) { return std::string(kShapes[static_cast<std::size_t>(cself(s).mShape)].word); },
        [self](ISlider& s, const std::string& word) { self(s).mShape = ParseShape(word, s.getName().toStdString()); },
        std::string("rectangle"));
    TARSEL_FADER_ENTRY("fader-hover-size-ratio", mHoverSizeRatio, 1.0f);
    TARSEL_FADER_ENTRY("fader-color", mFaderColor, juce::Colour(0x00000000));
    TARSEL_FADER_ENTRY("fader-border-color", mBorderColor, juce::Colour(0x00000000));
    TARSEL_FADER_ENTRY("fader-hover-border-color", mHoverBorderColor, juce::Colour(0x00000000));
    TARSEL_FADER_ENTRY("fader-glow", mGlow, false);
    TARSEL_FADER_ENTRY("fader-glow-size", mGlowSize, 17.0f);
    TARSEL_FADER_ENTRY("fader-border-thickness", mBorderThickness, 0.0f);
    TARSEL_FADER_ENTRY("fader-hover-border-thickness", mHoverBorderThickness, 0.0f);
    TARSEL_FADER_ENTRY("fader-corners-size", mCornersSize, 0.0f);
    TARSEL_FADER_ENTRY("jump-to-mouse", mJumpToMouse, true);
    TARSEL_FADER_ENTRY("fader-with-text", mWithText, false);
    TARSEL_FADER_ENTRY("enable-hit-test", mEnableHitTest, false);
    TARSEL_FADER_ENTRY("fader-padding-width", mPaddingWidth, 0);
    TARSEL_FADER_ENTRY("fader-padding-height", mPaddingHeight, 0);
    TARSEL_FADER_ENTRY("fader-display-arrows", mDisplayArrows, false);
    TARSEL_FADER_ENTRY("fader-display-arrows-hover-only", mDisplayArrowsHoverOnly, false);
    TARSEL_FADER_ENTRY("fader-arrows-size", mArrowsSize, -1.0f);
    TARSEL_FADER_ENTRY("fader-arrows-color", mArrowsColor, juce::Colour(0xFFFFFFFF));
    TARSEL_FADER_ENTRY("fader-arrow-next-icon", mArrowNextIcon, std::string(kNextIcon));
    TARSEL_FADER_ENTRY("fader-arrow-prev-icon", mArrowPrevIcon, std::string(kPrevIcon));
    TARSEL_FADER_ENTRY("fader-arrows-spacing", mArrowsSpacing, 0.0f);
    TARSEL_FADER_ENTRY("fader-hit-box-expand", mHitBoxExpand, 0.0f);
#undef TARSEL_FADER_ENTRY
}

// ---------------------------------------------------------------- geometry

int WithFader::PaintedParamId() const
{
    const ISlider& slider = GetSlider();
    const std::size_t index = slider.GetParamIdxToPaint();
    if (index < slider.GetNumEntries())
        return static_cast<int>(slider.GetParamIdFromIdx(static_cast<int>(index)));
    return slider.GetMainParamId();
}

float WithFader::PaintedValue() const
{
    return std::clamp(GetSlider().GetSliderValue(PaintedParamId()), 0.0f, 1.0f);
}

bool WithFader::Grows() const
{
    const ISlider& slider = GetSlider();
    return slider.IsHovered() || slider.IsDragging();
}

bool WithFader::HoverLook() const
{
    // Over an element the view draws for a feature, the handle keeps its plain look.
    const ISlider& slider = GetSlider();
    return slider.IsHovered() && !slider.IsHoverColourBlocked();
}

juce::Rectangle<float> WithFader::GetPaintBounds()
{
    ISlider& slider = GetSlider();
    const float size = mFaderSize * (Grows() ? mHoverSizeRatio : 1.0f) * slider.GetScale();
    return slider.GetThumbBounds(PaintedValue(), size);
}

juce::Rectangle<float> WithFader::GetHitBounds()
{
    ISlider& slider = GetSlider();
    return slider.GetThumbBounds(PaintedValue(), (mFaderSize + mHitBoxExpand) * slider.GetHeightRatio());
}

juce::Colour WithFader::ShapeColour() const
{
    return HoverLook() && mFaderHoverColor.getARGB() != 0 ? mFaderHoverColor : mFaderColor;
}

// ---------------------------------------------------------------- painting

juce::Path WithFader::ShapePath(juce::Rectangle<float> r, juce::Rectangle<float> padded) const
{
    const ISlider& slider = GetSlider();
    const float ratio = slider.GetHeightRatio();
    const float corners = mCornersSize > 0.0f ? mCornersSize * ratio : 0.0f;
    switch (mShape)
    {
    case SShape::Circle:
    {
        juce::Path p;
        const float d = mFaderSize * ratio;
        p.addEllipse(juce::Rectangle<float>(d, d).withCentre(r.getCentre()));
        return p;
    }
    case SShape::MoustacheBox:
    {
        const float e = mMoustacheBoxExternalSize * ratio;
        const auto outer = const_cast<ISlider&>(slider).GetThumbBounds(PaintedValue(), e);
        juce::Path p = Box(juce::Rectangle<float>(outer.getWidth(), outer.getHeight()).withCentre(r.getCentre()), corners);
        p.addPath(Box({r.getX() + r.getWidth() * 0.25f, r.getY(), std::max(0.0f, r.getWidth() * 0.5f), r.getHeight()},
                      corners));
        return p;
    }
    case SShape::Rectangle:
        break;
    }
    return Box(padded, corners);
}

void WithFader::PaintShape(juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    ISlider& slider = GetSlider();
    const float s = slider.GetScale();
    const float ratio = slider.GetHeightRatio();
    const float pw = static_cast<float>(mPaddingWidth) * s;
    const float ph = static_cast<float>(mPaddingHeight) * s;
    const juce::Rectangle<float> padded(r.getX() + pw, r.getY() + ph, std::max(0.0f, r.getWidth() - 2.0f * pw),
                                        std::max(0.0f, r.getHeight() - 2.0f * ph));
    const bool hoverLook = HoverLook();
    const juce::Colour border = hoverLook && mHoverBorderColor.getARGB() != 0 ? mHoverBorderColor : mBorderColor;
    const float thickness = hoverLook && mHoverBorderThickness != 0.0f ? mHoverBorderThickness : mBorderThickness;
    const juce::Path path = ShapePath(r, padded);
    if (mShadowSize > 0.0f && mShadowColor.getAlpha() != 0)
        Graphics::ShadowEffect::DrawForPath(
            juce::DropShadow(mShadowColor, std::max(1, static_cast<int>(mShadowSize * s)),
                             {static_cast<int>(mShadowX * s), static_cast<int>(mShadowY * s)}),
            g, path, false);
    if (mGlow)
        LookAndFeel::NLookAndFeel::GetInstance().DrawGlow(g, path, c, mGlowSize * ratio);
    const auto* assignable = slider.GetMidiAssignable(slider.GetParamIdxToPaint());
    g.setColour(Overlaid(c, assignable != nullptr ? assignable->GetOverlayColour() : juce::Colour(0x00000000)));
    if (!g.getClipBounds().isEmpty() && !path.isEmpty())
        g.fillPath(path);
    if (thickness > 0.0f && mShape != SShape::MoustacheBox)
    {
        const float l = std::max(thickness * s, 0.1f);
        g.setColour(border);
        if (mShape == SShape::Circle)
        {
            const float d = mFaderSize * ratio - l;
            g.drawEllipse(juce::Rectangle<float>(d, d).withCentre(r.getCentre()), l);
        }
        else
        {
            const auto inset = padded.reduced(l * 0.5f);
            if (mCornersSize > 0.0f)
                g.drawRoundedRectangle(inset, mCornersSize * ratio, l);
            else
                g.drawRect(inset, l);
        }
    }
    if (slider.IsDisabledInTree() && slider.GetDisableOverlayColour().getARGB() != kUnsetColour)
    {
        g.setColour(slider.GetDisableOverlayColour());
        g.fillRect(mGlow ? padded.expanded(mGlowSize * ratio) : padded);
    }
    PaintText(g, padded);
}

void WithFader::PaintText(juce::Graphics& g, juce::Rectangle<float> padded)
{
    ISlider& slider = GetSlider();
    if (!mWithText && !mWithStaticText)
        return;
    const std::string text = mWithStaticText ? slider.GetText() : slider.GetParamValueText(-1);
    g.setFont(slider.GetTextPart().GetFont());
    g.setColour(slider.GetTextPart().GetColour());
    g.drawText(juce::String::fromUTF8(text.c_str()), padded, juce::Justification::centred, true);
}

void WithFader::PaintImage(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> r, bool disabledOverlay)
{
    ISlider& slider = GetSlider();
    const auto clampInt = [](float v) {
        return static_cast<int>(std::clamp<double>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    const int x = clampInt(std::floor(r.getX()));
    const int y = clampInt(std::floor(r.getY()));
    const juce::Rectangle<int> area(x, y, clampInt(std::ceil(r.getRight())) - x, clampInt(std::ceil(r.getBottom())) - y);
    g.setColour(juce::Colours::white);
    g.drawImage(image, area.toFloat(), juce::RectanglePlacement::stretchToFit, false);
    if (const auto* assignable = slider.GetMidiAssignable(slider.GetParamIdxToPaint());
        assignable != nullptr && assignable->PaintOverlay(g))
        g.drawImage(image, area.toFloat(), juce::RectanglePlacement::stretchToFit, true);
    if (disabledOverlay && slider.IsDisabledInTree() && slider.GetDisableOverlayColour().getARGB() != kUnsetColour)
    {
        g.setColour(slider.GetDisableOverlayColour());
        g.fillRect(area);
    }
}

void WithFader::PaintArrows(juce::Graphics& g, juce::Rectangle<float> r)
{
    ISlider& slider = GetSlider();
    const float s = slider.GetScale();
    const juce::Font font = mArrowsFont.withHeight(mArrowsSize * s);
    const float f = font.getHeight();
    const int hf = juce::roundToInt(f);
    const juce::String next = juce::String::fromUTF8(mArrowNextIcon.c_str());
    const juce::String prev = juce::String::fromUTF8(mArrowPrevIcon.c_str());
    const float wn = font.getStringWidthFloat(next);
    const float wp = font.getStringWidthFloat(prev);
    const float spacing = mArrowsSpacing * s;
    g.setColour(mArrowsColor);
    g.setFont(font);
    const auto draw = [&](const juce::String& icon, float x, float y, float w) {
        g.drawText(icon, juce::Rectangle<int>(juce::roundToInt(x), juce::roundToInt(y), juce::roundToInt(w), hf),
                   juce::Justification::centredLeft, false);
    };
    if (slider.IsHorizontal())
    {
        const float pw = static_cast<float>(mPaddingWidth) * s;
        const float top = r.getY() + (r.getHeight() - f) / 2.0f;
        draw(prev, r.getX() + pw - spacing - wp, top, wp);
        draw(next, r.getRight() - pw + spacing, top, wn);
        return;
    }
    const float ph = static_cast<float>(mPaddingHeight) * s;
    const float left = r.getX() + (r.getWidth() - wn) / 2.0f;
    draw(next, left, r.getY() + ph - (spacing + static_cast<float>(hf)), wn);
    draw(prev, left, r.getBottom() - ph + spacing, wn);
}

void WithFader::Paint(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const juce::Rectangle<float> r = GetPaintBounds();
    const juce::Image hover = slider.GetImage("fader-image-hover");
    // The hover picture follows the slider's hover state; the hover colour its hover look.
    const juce::Image image = slider.IsHovered() && hover.isValid() ? hover : slider.GetImage("fader-image");
    const juce::Image disabled = slider.GetImage("fader-image-disabled");
    if (slider.IsDisabledInTree() && disabled.isValid())
        PaintImage(g, disabled, r, false);
    else if (image.isValid())
        PaintImage(g, image, r, true);
    else if (ShapeColour().getARGB() != 0)
        PaintShape(g, r, ShapeColour());
    if (mDisplayArrows || (mDisplayArrowsHoverOnly && slider.IsHovered()))
        PaintArrows(g, r);
}

// ---------------------------------------------------------------- input

bool WithFader::HitTest(int x, int y)
{
    if (!mEnableHitTest)
        return true;
    if (!GetSlider().GetImage("fader-image").isValid() && mFaderColor.getARGB() == 0)
        return false;
    return GetHitBounds().contains(static_cast<float>(x), static_cast<float>(y));
}

bool WithFader::HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId)
{
    ISlider& slider = GetSlider();
    if (kind == kMouseEnterExit)
    {
        if (mFaderHoverColor != mFaderColor || mHoverBorderColor != mBorderColor)
            slider.repaint();
        return false;
    }
    if (kind == kMouseRelease)
    {
        // Whatever the pointer is over now: a release position forced at the press never stays.
        if (std::exchange(mReleaseForced, false))
            slider.mDragReleasePos = mSavedDragReleasePos;
        return false;
    }
    if (kind != kMousePress)
        return false;
    // Over an element the view draws for a feature, the view's release rules stay.
    if (mForceDragReleasePos && !slider.IsHoverColourBlocked())
    {
        mSavedDragReleasePos = slider.mDragReleasePos;
        mReleaseForced = true;
        slider.mDragReleasePos =
            slider.mAutomaticResetMs == -1 ? ISliderAttribute::kReleaseAtValue : ISliderAttribute::kReleaseAtMiddle;
    }
    // A slider whose drags a parent owns (a step of a sequencer's row) leaves the press's value to
    // that parent too: written here it would land outside the parent's stroke and its undo step.
    if (!mJumpToMouse || slider.IsDragIgnored() || paramId != PaintedParamId() || slider.getWidth() <= 0 ||
        slider.getHeight() <= 0)
        return false;
    if (const auto* assignable = slider.GetMidiAssignable(slider.GetParamIdxToPaint());
        assignable != nullptr && assignable->GetOverlayColour().getAlpha() != 0)
        return false;
    const juce::Point<int> at = e.getEventRelativeTo(&slider).getPosition();
    const auto hit = GetHitBounds();
    if (at.x >= hit.getX() && at.y >= hit.getY() && at.x < hit.getRight() && at.y < hit.getBottom())
        return false;
    const int id = paramId == -1 ? slider.GetMainParamId() : paramId;
    if (slider.ControllerOf(id) == nullptr)
        return false;
    const float t = slider.IsHorizontal() ? static_cast<float>(at.x) / static_cast<float>(slider.getWidth())
                                          : std::clamp(1.0f - static_cast<float>(at.y) / static_cast<float>(slider.getHeight()),
                                                       0.0f, 1.0f);
    // Inside the press's gestures: the slider ends it with them.
    slider.BeginGesture(id);
    slider.SetValueThroughMapping(id, true, false, slider.ComputeDraggedValue(id, t, 0.0f).mValue);
    return true;
}

float WithFader::GetDragSensitivity(const juce::MouseEvent& e, int paramId)
{
    const ISlider& slider = GetSlider();
    if (e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        return ISlider::kNoSensitivity;
    const auto* controller = slider.ControllerOf(paramId);
    if (controller != nullptr && !controller->GetValueNames().empty() && !slider.IsHorizontal() && !slider.mFollowMouse
        && slider.getHeight() > 0)
        return 0.5f / static_cast<float>(slider.getHeight());
    return ISlider::kNoSensitivity;
}

juce::Point<int> WithFader::GetAnchorPoint()
{
    if (!mTooltipTracking)
        return {kNoAnchor, kNoAnchor};
    ISlider& slider = GetSlider();
    const float size = std::round(mFaderSize * (Grows() ? mHoverSizeRatio : 1.0f) * slider.GetHeightRatio());
    const auto r = slider.GetThumbBounds(PaintedValue(), size);
    return {static_cast<int>(std::round(r.getRight() - static_cast<float>(mPaddingWidth) * slider.GetScale())),
            static_cast<int>(std::round(r.getCentreY()))};
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
