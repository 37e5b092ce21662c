#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Visualizers/RulerGraduation.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A graduated ruler over the visible part of 0..max value ("zoomruler"): a mainly horizontal drag
// pans, a mainly vertical one zooms about the press point, a double-click shows everything. It
// announces the visible part on "ZoomChanged" (length, start) as fractions and follows "NewZoom"
// without announcing it, so views wired both ways do not loop.
//
// Thread: the message thread.
class ZoomRuler : public DeclarativeUI::SmartComponent
{
public:
    using Tick = RulerTick;

    explicit ZoomRuler(const std::string& name);

    // Throws CException for "max-zoom-factor" that is not finite (and the readers' errors).
    static std::unique_ptr<ZoomRuler> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;

    void ResetZoom();
    void SetZoom(double length, double start);
    void SetMaxValue(float value);

    // The ticks a paint draws for a label width (in pixels); never more than one a pixel.
    std::vector<Tick> Ticks(int labelWidth) const;
    // The graduation step and the label step for a label width.
    std::pair<float, float> Steps(int labelWidth) const;

    double GetZoomStart() const { return mZoomStart; }
    double GetZoomEnd() const { return mZoomEnd; }
    float GetMaxValue() const { return mMaxValue; }
    double GetMinimumZoomWidth() const { return mMinimumZoomWidth; }

private:
    void Announce(double length, double start);

    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    double mAnchor = 0.0;
    int mLastX = 0;
    int mLastY = 0;
    float mMaxValue = 10.0f;
    double mMinimumZoomWidth = 1.0 / 512.0;
    bool mDisplayMouse = false;
    boost::signals2::signal<void(double, double)> mZoomChanged;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
