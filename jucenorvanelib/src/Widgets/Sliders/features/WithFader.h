#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// A draggable handle at the painted value: a shape ("fader-shape" rectangle, circle or moustache
// box, "fader-size" along the axis) or the "fader-image" pictures (hover and disabled ones of the
// same size), with a hover look that may grow, glow, drop shadow, border, padding, the value or a
// static text on it and arrow icons beside it. A press beside the handle jumps the value there
// ("jump-to-mouse"); with "enable-hit-test" only the handle takes the mouse; stepped parameters on
// a vertical fader move half a pixel's worth per pixel of its height; "fader-tooltip-tracking"
// puts the tooltip at the handle. Slots change the colours and pictures.
//
// Thread: the message thread only.
class WithFader : public SliderFeature
{
public:
    enum class SShape : std::int32_t
    {
        Rectangle = 0,
        Circle = 1,
        MoustacheBox = 2,
    };
    // Throws CException "<tag>: Fader shape <word> doesn't exist." for any other word.
    static SShape ParseShape(const std::string& word, const std::string& name);

    // Throws CException for a missing or unreadable picture, pictures of different sizes, neither
    // a picture nor a size, and both text flags.
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    void Paint(juce::Graphics& g);
    bool HitTest(int x, int y);
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId);
    float GetDragSensitivity(const juce::MouseEvent& e, int paramId);
    juce::Point<int> GetAnchorPoint() override;

    // The handle as painted, and the rectangle that takes the mouse, at the painted value.
    juce::Rectangle<float> GetPaintBounds();
    juce::Rectangle<float> GetHitBounds();
    float GetFaderSize() const { return mFaderSize; }
    bool HasGlow() const { return mGlow; }
    float GetGlowSize() const { return mGlowSize; }

protected:
    ~WithFader() = default;

    // Draws the handle's shape in r in colour, with the painted parameter's MIDI-learn overlay.
    void PaintShape(juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour);
    juce::Colour ShapeColour() const;
    // The parameter the slider paints, and its value (slider value, 0..1).
    int PaintedParamId() const;
    float PaintedValue() const;
    bool Grows() const;

    // The padding the handle is drawn inside, design pixels (an animated fold changes it).
    int mPaddingWidth = 0;
    int mPaddingHeight = 0;
    float mFaderSize = 0.0f;
    float mHoverSizeRatio = 1.0f;
    juce::Colour mFaderColor{0x00000000};
    juce::Colour mFaderHoverColor{0x00000000};

private:
    void ReadImages(const class SliderAttributeReader& reader, const std::string& name);
    void ReadLook(const class SliderAttributeReader& reader, const std::string& name);
    void ReadArrows(const class SliderAttributeReader& reader);
    void RegisterSlots();
    bool HoverLook() const;
    juce::Path ShapePath(juce::Rectangle<float> r, juce::Rectangle<float> padded) const;
    void PaintImage(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> r, bool disabledOverlay);
    void PaintText(juce::Graphics& g, juce::Rectangle<float> padded);
    void PaintArrows(juce::Graphics& g, juce::Rectangle<float> r);
    void SetColourFromSlot(juce::Colour& target, const std::string& text, const char* slot);

    SShape mShape = SShape::Rectangle;
    float mMoustacheBoxExternalSize = 0.0f;
    juce::Colour mBorderColor{0x00000000};
    juce::Colour mHoverBorderColor{0x00000000};
    bool mGlow = false;
    float mGlowSize = 17.0f;
    float mCornersSize = 0.0f;
    juce::Colour mShadowColor{0xFF000000};
    float mShadowSize = 0.0f;
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    float mBorderThickness = 0.0f;
    float mHoverBorderThickness = 0.0f;
    bool mJumpToMouse = true;
    bool mWithText = false;
    bool mWithStaticText = false;
    bool mEnableHitTest = false;
    float mHitBoxExpand = 0.0f;
    ISliderAttribute::DragReleasePos mSavedDragReleasePos = ISliderAttribute::kReleaseAtClick;
    bool mForceDragReleasePos = false;
    // The press forced the release position: its release puts the slider's own back.
    bool mReleaseForced = false;
    bool mDisplayArrows = false;
    bool mDisplayArrowsHoverOnly = false;
    juce::Font mArrowsFont;
    float mArrowsSize = 15.0f;
    juce::Colour mArrowsColor{0xFFFFFFFF};
    std::string mArrowNextIcon;
    std::string mArrowPrevIcon;
    float mArrowsSpacing = 0.0f;
    bool mTooltipTracking = false;
    // The "fader-image" path the element gave, against which the hover and disabled slots check.
    std::string mElementImagePath;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
