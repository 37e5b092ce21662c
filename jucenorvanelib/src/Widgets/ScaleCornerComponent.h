#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/SizeLimits.h"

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
// unscaled size, and the parent paints a stretched still of itself instead of laying its widgets
// out at every step; on release it snaps to the nearest GUI size of the builder, which the builder
// then applies once. The width steps of the window resizers named in "resizers" that are on count
// in the comparison.
//
// Thread: the message thread only.
class ScaleCornerComponent : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr float kDefaultMinScale = 0.25f;

    ScaleCornerComponent(const std::string& name, DeclarativeUI::UIBuilder* builder);
    ~ScaleCornerComponent() override;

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
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;

    void SetResizerNames(std::vector<std::string> names) { mResizerNames = std::move(names); }
    void SetMinScale(float scale) { mMinScale = scale; }
    void SetScreenLimitQuery(ScreenLimitQuery query) { mScreenLimit = std::move(query); }
    const SizeLimits& GetSizeLimits() const { return mLimits; }
    int GetReferenceWidth() const { return mReferenceWidth; }
    std::size_t GetResizerCount() const { return mResizers.size(); }

private:
    DeclarativeUI::SmartComponent* Parent() const;
    int TotalWidth() const;

    juce::Rectangle<float> mDownBounds;
    int mReferenceWidth = 0;
    float mMinScale = kDefaultMinScale;
    SizeLimits mLimits;
    DeclarativeUI::UIBuilder* mBuilder;
    std::vector<IWindowResizer*> mResizers;
    std::vector<std::string> mResizerNames;
    ScreenLimitQuery mScreenLimit = ScreenLimitOf;
    DeclarativeUI::SmartComponent* mListenedParent = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
