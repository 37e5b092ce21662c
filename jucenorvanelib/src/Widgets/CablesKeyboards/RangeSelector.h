#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A key zone marked over a keyboard ("rangeselector"): two handles over the child "<name>_Child"
// for a start and a stop parameter (0..1 across the child's width), the outside shaded. A press
// within reach of a handle at the top edge grabs it; dragging it past the other hands the drag
// over, so the two never cross. Optional split parameters are copied into the start and the stop
// whenever they change.
//
// Values outside 0..1 or a stop below its start (a damaged preset) are shown clamped and logged,
// not refused: the editor opens whatever the preset holds.
//
// A child that draws with the mouse (an IDrawableComponent) is suspended while a handle is dragged
// over it, so that moving a handle does not also draw; the release, or the selector ceasing to
// show, gives the child its drawing back.
//
// Thread: the message thread only.
class RangeSelector : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Settings
    {
        std::uint32_t mStart = kNoParam;
        std::uint32_t mStop = kNoParam;
        std::uint32_t mSplitStop = kNoParam;
        std::uint32_t mSplitStart = kNoParam;
        std::vector<juce::Image> mHandleImages;
        juce::Colour mSelectorColour{0x00FFFFFFu};
    };

    RangeSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, Settings settings);
    ~RangeSelector() override;

    static std::unique_ptr<RangeSelector> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // Throws CException without the child.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void LayoutChildren() override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void paintOverChildren(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void OnShowingChanged(bool showing) override;

    // x of a normalised value over the child.
    float Marker(float value) const;
    float GetHandleSize() const { return mHandleSize; }
    std::uint32_t GetSelected() const { return mSelected; }
    bool IsDragging() const { return mDragging; }

private:
    float Value(std::uint32_t id);
    void WriteGesture(std::uint32_t id, float value);
    void SetChildDrawing(bool on);
    void EndDrag();
    void PaintHandle(juce::Graphics& g, std::size_t image, int marker, bool endsAtMarker);

    Settings mSettings;
    DeclarativeUI::SmartComponent* mChild = nullptr;
    bool mDragging = false;
    std::uint32_t mSelected = kNoParam;
    int mReferenceWidth = 1;
    float mHandleSize = 10.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
