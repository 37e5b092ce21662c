#pragma once

#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// One extent of a magnetic slider's drag axis: a single value (a magnet the value sticks to while
// the mouse crosses from..to) or a range of values laid linearly over it.
struct MagnetZone
{
    float from = 0.0f;
    float to = 0.0f;
    float valFrom = 0.0f;
    float valTo = 0.0f;
    bool skipAtDragStart = false;
    std::string tooltip;

    bool IsMagnet() const { return valFrom == valTo; }
};

// Magnetic values: drags cross the zones of the slider's <zone> or <magnet-values> children, wheel
// steps jump from magnet to magnet, and a zone's tooltip ("{expr:precision}" over nval, zval and
// mval) describes the value.
//
// Thread: the message thread only.
class WithMagnetism : public SliderFeature
{
public:
    // Throws CException "(<name>) WithMagnetism: ..." or "(<name>) magnet-values: ..." for a
    // description it refuses, among them magnet values outside 0..1.
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId);
    DraggedValue ComputeDraggedValue(int paramId, float base, float delta);
    bool GetWheelValue(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, int& paramId);
    void AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries);

    const std::vector<MagnetZone>& GetZones() const { return mZones; }
    // The zone of a slider value: the one holding it, else the nearest by value (ties low).
    const MagnetZone* FindZone(float value) const;

protected:
    ~WithMagnetism() = default;

private:
    int PaintedParamId() const;
    float ValueOnAxis(float p) const;

    std::vector<MagnetZone> mZones;
    bool mAtDragStart = false;
    bool mJustLeftStart = false;
    float mValueAtPress = -1.0f;
    std::string mName;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
