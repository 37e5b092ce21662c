#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Curves/ParamListGesture.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A quadratic curve of four parameters ("modulation-curve"): the start level, the control point's
// position and level, the end level, drawn over two axis arrows with three round handles that the
// user grabs (within a value-space radius of 0.141) and drags. Values are shown over -0.055..1.045
// horizontally and -0.1..1.1 vertically (1 at the top) and always written within 0..1.
//
// A grab, its drag and its release are one undo step and one host gesture per parameter; they end
// on release, when the curve is hidden and when it is destroyed. An unbound role reads 0 and is
// never written.
//
// Thread: the message thread only.
class ModulationCurve : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Handle : int
    {
        kNone = -1,
        kStart = 1,
        kControl = 2,
        kEnd = 3,
    };
    struct Colours
    {
        juce::Colour mLine{0x00000000};
        juce::Colour mArrow{0x00000000};
        juce::Colour mBackground{0x00000000};
    };
    static constexpr float kXMin = -0.055f;
    static constexpr float kXRange = 1.1f;
    static constexpr float kYMax = 1.1f;
    static constexpr float kYRange = 1.2f;
    static constexpr float kGrabRadiusSquared = 0.02f;

    ModulationCurve(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::array<std::uint32_t, 4>& ids, const Colours& colours);
    ~ModulationCurve() override;

    // Throws CException for a "param" list of fewer than four parameters.
    static std::unique_ptr<ModulationCurve> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);
    void SetUndoSystem(ParamListGesture::UndoSystemGetter undo) { mGesture.SetUndoSystem(std::move(undo)); }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void PaintBackground(juce::Graphics& g) override;
    void OnParamValueChanged(std::uint32_t paramId) override;

    // Value space to pixels and back.
    juce::Point<int> ToScreen(juce::Point<float> value) const;
    juce::Point<float> ToValue(juce::Point<int> pixel) const;
    juce::Point<float> HandlePosition(int handle) const;
    int GetSelectedHandle() const { return mSelected; }
    float Value(int role) const { return mValues[static_cast<std::size_t>(role)]; }

private:
    bool Blocked() const { return IsDisabledInTree() && !GetReactToMouseWhenDisabled(); }
    int NearestHandle(juce::Point<float> at) const;
    void Set(int role, float value);
    void Refresh();
    void Release();

    std::array<std::uint32_t, 4> mIds;
    std::array<float, 4> mValues{};
    Colours mColours;
    juce::Point<float> mDown;
    juce::Point<float> mHandleAtDown;
    int mSelected = kNone;
    ParamListGesture mGesture;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
