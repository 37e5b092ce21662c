// The OpenGL knob: its options, the value it shows and its sectors drawn in the OpenGL pass.

#include "Widgets/Sliders/OpenGLSlider.h"

#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "Widgets/Sliders/SliderAttributeReader.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

constexpr float kPi = juce::MathConstants<float>::pi;

} // namespace

OpenGLSlider::OpenGLSlider(const std::string& name, const SSliderAttribute& attributes,
                           DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId,
                           const SOpenGLSliderAttribute& options)
    : Slider(name, attributes, generator, paramId), SOpenGLSliderAttribute(options)
{
}

std::unique_ptr<OpenGLSlider> OpenGLSlider::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   IMidiAssignmentManager* /*midiManager*/,
                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const SSliderAttribute attributes = GetSliderAttribute(node, shared);
    const SliderAttributeReader r(&node, shared);
    SOpenGLSliderAttribute options;
    options.discColour = r.Colour("disc_color", options.discColour);
    // Read as a number, so any non-zero result turns the option on.
    options.bipolar = r.Float("bipolar", 0.0f) != 0.0f;
    auto slider = std::make_unique<OpenGLSlider>(name, attributes, parameters.mGenerator, parameters.mParamId, options);
    slider->SetOpenGLRendered(true);
    // Binding the listed parameters also gives each its MIDI-learn marking and its tooltip.
    SetParamIdsFromAttributes(&node, name, shared, parameters, slider.get(), true);
    // 2 leaves the slider's own popup setting untouched; 1 switches the popup on and other values
    // switch it off.
    if (parameters.mTooltipPopup != 2)
        slider->SetTooltipPopup(parameters.mTooltipPopup == 1);
    slider->SetTooltipDescription(parameters.mTooltipDescription);
    return slider;
}

std::unique_ptr<DeclarativeUI::SmartComponent> OpenGLSlider::CreateFromTag(const DeclarativeUI::ComponentRequest& request)
{
    // Tells the builder, through the request, not to build the element's children.
    request.buildChildren = false;
    return Create(request.node, request.name, request.builder.GetMidiAssignmentManager(), request.builder.GetContext());
}

void OpenGLSlider::OnParamValueChanged(std::uint32_t paramId)
{
    Slider::OnParamValueChanged(paramId);
    // The next OpenGL frame shows the value.
    repaint();
}

// Snapping comes before reversal. With 5 positions and a step count of 5, 0.3 falls on index 1 and
// becomes 0.25, while 1.0 gives index 5, is clamped to 4 and stays 1.0. Without a controller the
// value starts at 0, which a reversed slider shows as 1.
float OpenGLSlider::GetShownValue()
{
    const auto* controller = GetNumEntries() > 0 ? GetParameterControllerAt(0) : nullptr;
    float v = controller != nullptr ? controller->GetValue() : 0.0f;
    if (const int positions = GetDiscretizationSteps(); positions > 0)
    {
        const int n = GetStepCount();
        const int i = n < 1 ? 0 : std::clamp(static_cast<int>(v * static_cast<float>(n)), 0, n - 1);
        // A single position would make the divisor zero, so it is answered separately.
        v = positions == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(positions - 1);
    }
    return IsReversed() ? 1.0f - v : v;
}

// Builds the list back to front, because later sectors paint over earlier ones. It makes no OpenGL
// calls and reads no component state, so the shapes follow from the arguments alone. At w = 128
// the centre is (64, 68.5) and the ring runs from radius 25 to 47.
std::vector<KnobSector> OpenGLSlider::Sectors(float w, float v, const SOpenGLSliderAttribute& options, juce::Colour learn)
{
    juce::Colour ring(kRingColour), top(kTopSectorColour), disc(options.discColour);
    // The overlay's alpha only decides whether to tint; the tint itself is a half-way blend with
    // the opaque colour. A transparent disc colour therefore becomes visible while an overlay
    // applies.
    if (learn.getAlpha() != 0)
    {
        const juce::Colour opaque = learn.withAlpha(1.0f);
        ring = ring.interpolatedWith(opaque, 0.5f);
        top = top.interpolatedWith(opaque, 0.5f);
        disc = disc.interpolatedWith(opaque, 0.5f);
    }
    const juce::Colour arc = disc.interpolatedWith(ring, 0.7f);
    const juce::Point<float> c(0.5f * w, 0.53515625f * w);
    // The range spans 300 degrees from 120: v = 0 gives 120, 0.5 gives 270 and 1 gives 420. The
    // angle is not wrapped to 60, because the arc needs its start below its end.
    const float a = 2.0f * kPi / 3.0f + v * 5.0f * kPi / 3.0f;
    const float ringIn = 0.1953125f * w, ringOut = 0.3671875f * w, dot = 0.03125f * w;
    std::vector<KnobSector> sectors{
        {40, ring, ring, c, ringIn, ringOut, 0.0f, 2.0f * kPi},
        {40, top, top, c, ringIn, ringOut, kPi / 3.0f, 2.0f * kPi / 3.0f},
        {15, disc, disc, {0.24609375f * w, 0.91796875f * w}, dot, 0.0f, 0.0f, 2.0f * kPi},
        {15, disc, disc, {0.75390625f * w, 0.91796875f * w}, dot, 0.0f, 0.0f, 2.0f * kPi},
    };
    float from = 2.0f * kPi / 3.0f, to = a;
    if (options.bipolar)
    {
        // The arc joins 270 degrees and the value's angle, smaller angle first: 0.75 gives 270 to
        // 345, and 0.25 gives 195 to 270. Exactly 0.5 makes both ends equal, so the test below
        // adds no arc.
        from = v > 0.5f ? 1.5f * kPi : a;
        to = v > 0.5f ? a : v < 0.5f ? 1.5f * kPi : from;
    }
    if (from < to)
    {
        // The two bands share the radius 0.3203125 w, so no gap shows between them. The inner band
        // shades outward from the ring colour to the mixed one, and the outer band is plain disc
        // colour.
        sectors.push_back({40, ring, arc, c, 0.29296875f * w, 0.3203125f * w, from, to});
        sectors.push_back({40, disc, disc, c, 0.3203125f * w, ringOut, from, to});
    }
    if (options.bipolar)
        sectors.push_back({15, disc, disc, {0.5f * w, 0.0390625f * w}, dot, 0.0f, 0.0f, 2.0f * kPi});
    // 7.2 degrees wide, kept inside the range at both ends.
    sectors.push_back({2, disc, disc, c, 0.25390625f * w, ringOut, a - v * kPi / 25.0f, a + (1.0f - v) * kPi / 25.0f});
    return sectors;
}

void OpenGLSlider::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    namespace GLU = Graphics::OpenGLGraphicalUtility;
    DeclarativeUI::NorvaneContext* context = GetRenderContext();
    if (context == nullptr)
        return;
    context->UseShader(DeclarativeUI::NorvaneContext::kDefaultShader);
    glDisable(GL_TEXTURE_2D);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    // Paired with the glPopMatrix at the end; a return added in between would leave this knob's
    // projection on the stack.
    glPushMatrix();
    glLoadIdentity();
    // In the component's own pixels, y up from its bottom edge as the sizes are given: the range's
    // gap (the top sector) is at the top and the middle of the range straight down.
    glOrtho(0.0, w, 0.0, h, -10.0, 10.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto* assignable = GetNumEntries() > 0 ? GetMidiAssignable(0) : nullptr;
    // A default colour has zero alpha, which Sectors takes as no overlay.
    const juce::Colour learn = assignable != nullptr ? assignable->GetOverlayColour() : juce::Colour();
    for (const KnobSector& s : Sectors(w, GetShownValue(), *this, learn))
        GLU::DrawRingSector(s.segments, s.inner, s.outer, s.centre, s.innerRadius, s.outerRadius, s.start, s.end);
    // The black frame marks a running MIDI-learn capture; a disabled slider gets it only if it
    // still reacts to the mouse.
    if (IsMidiLearnCapturing() && (!IsDisabledInTree() || GetReactToMouseWhenDisabled()))
    {
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glLineWidth(4.0f);
        glBegin(GL_LINE_LOOP);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(w, 0.0f);
        glVertex2f(w, h);
        glVertex2f(0.0f, h);
        glEnd();
        // Line width is context state and would carry over into later drawing.
        glLineWidth(1.0f);
    }
    // glPopMatrix works on the selected stack, so projection is selected again in case a drawing
    // call changed the mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
