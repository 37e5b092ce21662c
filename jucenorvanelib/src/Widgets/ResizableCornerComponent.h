#pragma once

#include "Widgets/CornerComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The corner that resizes its parent freely ("resizablecornercomponent"): in both directions, with
// the proportions kept ("mode" uniform), or along one axis ("vertical", "horizontal"), within the
// limits given in unscaled GUI units and never below the screens. No snapping.
//
// Thread: the message thread only.
class ResizableCornerComponent : public CornerComponent
{
public:
    enum class Mode
    {
        Free,
        Uniform,
        Vertical,
        Horizontal,
    };

    struct Settings
    {
        Mode mMode = Mode::Free;
        int mResizeMinWidth = 0;
        int mResizeMinHeight = 0;
        int mResizeMaxHeight = SizeLimits::kUnlimited;
    };

    ResizableCornerComponent(const std::string& name, const Settings& settings);

    static std::unique_ptr<ResizableCornerComponent> Create(const rapidxml::xml_node<>& element,
                                                            const std::string& name, DeclarativeUI::SShared& shared);
    static Mode ParseMode(const std::string& text);

    void UpdateAfterChildrenLoading() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;

    const Settings& GetSettings() const { return mSettings; }

private:

    juce::Rectangle<int> mDownBounds;
    Settings mSettings;
    bool mDragging = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
