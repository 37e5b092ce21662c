#pragma once

#include "Widgets/Slider.h"

#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// The two options of the OpenGL knob.
struct SOpenGLSliderAttribute
{
    // The value arc, the pointer and the end dots ("disc_color"; transparent when not given).
    juce::Colour discColour{0x00000000};
    // The arc starts at the middle of the range ("bipolar").
    bool bipolar = false;
};

// One annulus part of the knob: between two arcs about centre, the inner arc's vertices in one
// colour and the outer arc's in another; angles in radians, counter-clockwise from the x axis.
struct KnobSector
{
    int segments = 0;
    juce::Colour inner;
    juce::Colour outer;
    juce::Point<float> centre;
    float innerRadius = 0.0f;
    float outerRadius = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
};

// The knob of the "opengl_knob" element: the basic slider's behaviour, drawn in the root view's
// OpenGL pass instead of by the painter. All sizes follow the width.
//
// Thread: the message thread, except RenderOpenGLWithinParentContext, which runs on the view's
// OpenGL render thread with the message manager locked.
class OpenGLSlider : public Widgets::Slider, public SOpenGLSliderAttribute
{
public:
    static constexpr juce::uint32 kRingColour = 0xFF252525;
    static constexpr juce::uint32 kTopSectorColour = 0xFF373737;

    OpenGLSlider(const std::string& name, const SSliderAttribute& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId,
                 const SOpenGLSliderAttribute& options);

    // Throws CException as the basic slider's creation and for a bad "disc_color" or "bipolar".
    static std::unique_ptr<OpenGLSlider> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                IMidiAssignmentManager* midiManager, DeclarativeUI::SShared& shared);
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateFromTag(const DeclarativeUI::ComponentRequest& request);

    void OnParamValueChanged(std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics&) override {}
    void RenderOpenGLWithinParentContext() override;

    // The value shown: the main parameter's, on the slider's discrete positions, reversed.
    float GetShownValue();
    // The shapes of a knob of width w showing v, in drawing order, in pixels with y running up from
    // the bottom edge (the drawing's projection); learn is the MIDI-learn overlay (transparent: none).
    static std::vector<KnobSector> Sectors(float w, float v, const SOpenGLSliderAttribute& options, juce::Colour learn);
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
