// The image knob: its pictures, their tint and the centre box.

#include "Widgets/Sliders/views/SoftImageKnob.h"

#include "CException.h"
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <CSingleton.h>

#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

// Draws a knob from pictures on top of the behaviour of SoftKnob: a tinted background, a picture
// for the hovered ring part and a centre picture with a hover variant. Loading goes in two steps:
// SetSpecificAttributes registers the pictures under fixed keys and reads the centre box as
// written, then UpdateAfterChildrenLoading turns that box into design pixels with the knob's size
// or the centre picture's size. The paint methods fetch the pictures by the same keys, and
// CenterImageBounds scales the box at each paint.
constexpr const char* kSource = "jucenorvanelib/src/widgets/sliders/views/SoftImageKnob";

// One attribute with the prefix is enough to make the whole box relative. A null element counts as
// having none.
bool HasRelativeBox(const rapidxml::xml_node<>* element)
{
    if (element == nullptr)
        return false;
    constexpr std::string_view kPrefix = "center-image-relative-";
    // rapidxml names need not end in a zero byte, so the view is built with name_size().
    for (const auto* a = element->first_attribute(); a != nullptr; a = a->next_attribute())
        if (std::string_view(a->name(), a->name_size()).starts_with(kPrefix))
            return true;
    return false;
}

// Draws image over area in colour: in its own colours when colour is opaque white, else its
// silhouette (the colour over its opaque pixels).
void DrawPicture(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour(colour);
    // The last argument makes JUCE use only the picture's alpha and fill it with the current
    // colour. The test is for exact opaque white, so a half transparent white still gives a
    // silhouette. The picture is stretched to the area without keeping its proportions.
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, colour != juce::Colour(0xFFFFFFFF));
}

} // namespace

SoftImageKnob::SoftImageKnob(const std::string& name, const ISliderAttribute& attributes,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& paramIds)
    : SoftKnob(name, attributes, generator, paramIds)
{
}

// ---------------------------------------------------------------- attributes

void SoftImageKnob::RegisterPicture(const std::string& key, const std::string& path, bool required)
{
    const std::string resolved = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(path);
    // The path is set whether or not the picture is required; the flag only decides if a failure
    // throws.
    if (!SetImagePath(key, resolved) && required)
        throw CException("Can't find " + key + " " + path + " for component " + getName().toStdString(), kSource,
                         __LINE__);
}

void SoftImageKnob::SetSpecificAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared)
{
    // The base reads its attributes first, so the ring, centre and text settings are in place
    // before the picture attributes are handled.
    SoftKnob::SetSpecificAttributes(node, shared);
    const SliderAttributeReader r(node, shared);
    CreateSlot<void(const std::string&)>("SetBgImageColor", [this](const std::string& text) {
        mBgImageColor = SlotColour(text);
        repaint();
    });
    CreateSlot<void(const std::string&)>("SetSpanHoverImageColor", [this](const std::string& text) {
        mSpanHoverImageColor = SlotColour(text);
        // This picture is only painted in hover zone 1, so in the other zones the new colour needs
        // no repaint.
        if (GetHoverZone() == 1)
            repaint();
    });
    mBgImageColor = r.Colour("bg-image-color", mBgImageColor);
    const std::string centre = r.Text("center-image", "");
    if (!centre.empty())
        RegisterPicture("center-image", centre, true);
    const std::string hover = r.Text("center-hover-image", "");
    // Without a hover picture the centre one serves for both states. It is not required here
    // because the same path has already been registered above, where a failure would have thrown.
    if (hover.empty() && !centre.empty())
        RegisterPicture("center-hover-image", centre, false);
    else if (hover.empty())
        throw CException("Can't find center-hover-image  for component " + getName().toStdString(), kSource, __LINE__);
    else
        RegisterPicture("center-hover-image", hover, true);
    const std::string span = r.Text("span-hover-image", "");
    if (!span.empty())
        RegisterPicture("span-hover-image", span, true);
    // The prefix may stand on the node or on its style. Once it is found on either, the plain
    // "center-image-x" family is no longer read.
    mCenterBoxRelative = HasRelativeBox(r.Node()) || HasRelativeBox(r.Style());
    const std::string p = mCenterBoxRelative ? "center-image-relative-" : "center-image-";
    // A missing relative size means the full knob (1.0). A missing pixel size is marked with -1,
    // which UpdateAfterChildrenLoading replaces with the picture's own size.
    const float fallbackSize = mCenterBoxRelative ? 1.0f : -1.0f;
    mCenterBox = {r.Float(p + "x", 0.0f), r.Float(p + "y", 0.0f), r.Float(p + "w", fallbackSize),
                  r.Float(p + "h", fallbackSize)};
    mSpanHoverImageColor = r.Colour("span-hover-image-color", mSpanHoverImageColor);
}

const DeclarativeUI::AttributesMap& SoftImageKnob::GetAttributesMap() const
{
    // Built once and shared by all instances. The captured pointer only serves to reach the base
    // map during that first call; the accessors get their knob as an argument.
    static const DeclarativeUI::AttributesMap map = [this] {
        DeclarativeUI::AttributesMap built("softimageknob", SoftKnob::GetAttributesMap());
        // The three pictures by path, as the component keeps its own.
        for (const char* key : {"center-image", "center-hover-image", "span-hover-image"})
            built.Def<SoftImageKnob>(
                key, [key](const SoftImageKnob& k) { return k.GetImagePath(key); },
                [key](SoftImageKnob& k, const std::string& path) {
                    // Repaints only when the new path was accepted.
                    if (k.SetImagePath(key, path))
                        k.repaint();
                },
                std::string(), DeclarativeUI::AttributesMap::Image);
        const auto colour = [&](std::string_view name, juce::Colour SoftImageKnob::*member) {
            built.Def<SoftImageKnob>(
                name, [member](const SoftImageKnob& k) { return k.*member; },
                [member](SoftImageKnob& k, juce::Colour c) {
                    // Setting the colour it already has costs no repaint.
                    if (k.*member == c)
                        return;
                    k.*member = c;
                    k.repaint();
                },
                juce::Colour(kUnsetColour));
        };
        colour("bg-image-color", &SoftImageKnob::mBgImageColor);
        colour("span-hover-image-color", &SoftImageKnob::mSpanHoverImageColor);
        // The index picks the side of the box: 0 is x, 1 is y, 2 is width and 3 is height. For a
        // relative box the getters give fractions before UpdateAfterChildrenLoading has resolved
        // it and pixels afterwards.
        const auto box = [&](std::string_view name, float fallback, int which) {
            built.Def<SoftImageKnob>(
                name,
                [which](const SoftImageKnob& k) {
                    const auto& b = k.mCenterBox;
                    return which == 0 ? b.getX() : which == 1 ? b.getY() : which == 2 ? b.getWidth() : b.getHeight();
                },
                [which](SoftImageKnob& k, float v) {
                    auto& b = k.mCenterBox;
                    if (which == 0)
                        b.setX(v);
                    else if (which == 1)
                        b.setY(v);
                    else if (which == 2)
                        b.setWidth(v);
                    else
                        b.setHeight(v);
                },
                fallback);
        };
        box("center-image-x", 0.0f, 0);
        box("center-image-y", 0.0f, 1);
        box("center-image-w", -1.0f, 2);
        box("center-image-h", -1.0f, 3);
        return built;
    }();
    return map;
}

void SoftImageKnob::UpdateAfterChildrenLoading()
{
    SoftKnob::UpdateAfterChildrenLoading();
    const juce::Image centre = GetImage("center-image");
    if (!centre.isValid())
        return;
    // On a knob of 200 by 100, the fractions 0.25, 0.25, 0.5, 0.5 become 50, 25, 100, 50.
    if (mCenterBoxRelative)
    {
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        mCenterBox = {mCenterBox.getX() * w, mCenterBox.getY() * h, mCenterBox.getWidth() * w, mCenterBox.getHeight() * h};
        // Cleared so that a second call does not multiply the pixels by the size again.
        mCenterBoxRelative = false;
        return;
    }
    // Width and height are filled in separately, so a given width can go with the picture's own
    // height.
    if (mCenterBox.getWidth() < 0.0f)
        mCenterBox.setWidth(static_cast<float>(centre.getWidth()));
    if (mCenterBox.getHeight() < 0.0f)
        mCenterBox.setHeight(static_cast<float>(centre.getHeight()));
}

// ---------------------------------------------------------------- hover

void SoftImageKnob::mouseEnter(const juce::MouseEvent& e)
{
    SoftKnob::mouseEnter(e);
    // Repaints without a condition, because the base does so only for differences in its own
    // centre and ring colours, and the centre picture changes as well.
    repaint();
}

void SoftImageKnob::mouseExit(const juce::MouseEvent& e)
{
    SoftKnob::mouseExit(e);
    repaint();
}

// ---------------------------------------------------------------- painting

juce::Rectangle<float> SoftImageKnob::CenterImageBounds() const
{
    // Both axes use the height ratio, so the box keeps its proportions. At a ratio of 1.5 a box of
    // 10, 10, 40, 40 becomes 15, 15, 60, 60.
    const float s = GetHeightRatio();
    return {mCenterBox.getX() * s, mCenterBox.getY() * s, mCenterBox.getWidth() * s, mCenterBox.getHeight() * s};
}

void SoftImageKnob::PaintKnobImages(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    if (const juce::Image bg = GetImage("bg-image"); bg.isValid())
    {
        DrawPicture(g, bg, bounds, juce::Colour(0xFFFFFFFF));
        // The tint goes over the picture already drawn, so a translucent colour lets it show
        // through while an opaque one covers it.
        if (mBgImageColor.getAlpha() != 0)
            DrawPicture(g, bg, bounds, mBgImageColor);
    }
    const juce::Image span = GetImage("span-hover-image");
    if (GetHoverZone() != 1 || !span.isValid())
        return;
    // An unset colour shows the picture in its own colours. Any other colour with zero alpha hides
    // it, and a visible one draws its silhouette instead.
    if (mSpanHoverImageColor == juce::Colour(kUnsetColour))
        DrawPicture(g, span, bounds, juce::Colour(0xFFFFFFFF));
    else if (mSpanHoverImageColor.getAlpha() != 0)
        DrawPicture(g, span, bounds, mSpanHoverImageColor);
}

void SoftImageKnob::PaintCenter(juce::Graphics& g, bool useHoverColour, bool /*enabled*/)
{
    juce::Colour overlay(kUnsetColour);
    const std::size_t index = GetParamIdxToPaint();
    // A disabled knob shows no assignment overlay unless it still reacts to the mouse. An index
    // beyond the entries falls back to entry 0.
    if (!IsDisabledInTree() || GetReactToMouseWhenDisabled())
        if (const auto* assignable = GetMidiAssignable(index < GetNumEntries() ? index : 0))
            overlay = assignable->GetOverlayColour();
    const juce::Image picture = GetImage(useHoverColour ? "center-hover-image" : "center-image");
    if (picture.isValid())
    {
        const juce::Rectangle<float> box = CenterImageBounds();
        DrawPicture(g, picture, box, juce::Colour(0xFFFFFFFF));
        if (overlay.getAlpha() != 0)
            DrawPicture(g, picture, box, overlay);
    }
    // Text and value come after the picture so that they lie on top of it, and the value is handed
    // the same overlay colour.
    PaintCenterText(g);
    PaintCenterValue(g, overlay);
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
