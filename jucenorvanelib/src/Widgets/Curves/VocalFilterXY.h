#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Curves/ParamListGesture.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A round two-dimensional control ("vocalfilter"): a point dragged inside a disc around the
// centre, bound to X (to the right) and Y (upwards), drawn as a circle through the point, a
// translucent disc and a dot in the foreground colour, scaled with the height. Its slot
// "initcurrentxy" moves an exactly centred point off centre (outside preset loads); resetting it
// resets its children's parameters too.
//
// A press, its drag and its release are one undo step and one host gesture per parameter; they
// end on release, when the control is hidden and when it is destroyed.
//
// Thread: the message thread only.
class VocalFilterXY : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    using LoadingQuery = std::function<bool()>;
    static constexpr float kMarkerSize = 24.0f;

    VocalFilterXY(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t x,
                  std::uint32_t y);
    ~VocalFilterXY() override;

    // Throws CException for fewer than two parameters.
    static std::unique_ptr<VocalFilterXY> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);
    void SetUndoSystem(ParamListGesture::UndoSystemGetter undo) { mGesture.SetUndoSystem(std::move(undo)); }
    // Whether a preset is loading now (the builder's preset manager); none: never.
    void SetLoadingQuery(LoadingQuery loading) { mLoading = std::move(loading); }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void ResetAllParamsToDefault(bool notify) override;
    void InitCurrentXY();

    // The point as fractions of the size, y downwards.
    juce::Point<float> GetPoint() const { return mPoint; }

private:
    void Read();

    std::uint32_t mX;
    std::uint32_t mY;
    juce::Point<float> mPoint{0.5f, 0.5f};
    bool mPressed = false;
    int mReferenceHeight = 0;
    LoadingQuery mLoading;
    ParamListGesture mGesture;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
