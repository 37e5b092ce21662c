#pragma once

#include "Widgets/CornerComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
class UIBuilder;
} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace Norvane::JuceNorvaneLib::Widgets {

class IWindowResizer;

// The corner that scales the whole editor ("scalecornercomponent"). While dragged it resizes its
// parent (the GUI root) with the proportions kept, between "min-scale" of the unscaled size and the
// unscaled or the largest GUI size, whichever is larger, and the parent paints a stretched still of
// itself instead of laying its widgets out at every step; on release it snaps to the nearest GUI
// size of the builder, which the builder then applies once. The width steps of the window resizers named in "resizers" that are on count
// in the comparison.
//
// Thread: the message thread only.
class ScaleCornerComponent : public CornerComponent
{
public:
    static constexpr float kDefaultMinScale = 0.25f;

    ScaleCornerComponent(const std::string& name, DeclarativeUI::UIBuilder* builder);

    static std::unique_ptr<ScaleCornerComponent> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                        DeclarativeUI::UIBuilder& builder);

    // Index into the resolutions of the one whose width / referenceWidth is nearest to ratio (the
    // first on a tie); -1 for none or no reference width.
    static int NearestResolution(const std::vector<int>& widths, int referenceWidth, double ratio);

    void UpdateAfterChildrenLoading() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;

    void SetResizerNames(std::vector<std::string> names) { mResizerNames = std::move(names); }
    void SetMinScale(float scale) { mMinScale = scale; }
    int GetReferenceWidth() const { return mReferenceWidth; }
    std::size_t GetResizerCount() const { return mResizers.size(); }

private:
    int TotalWidth() const;
    // The height of the largest GUI size the builder offers (0 without sizes).
    int LargestResolutionHeight() const;

    juce::Rectangle<float> mDownBounds;
    int mReferenceWidth = 0;
    float mMinScale = kDefaultMinScale;
    DeclarativeUI::UIBuilder* mBuilder;
    std::vector<IWindowResizer*> mResizers;
    std::vector<std::string> mResizerNames;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
