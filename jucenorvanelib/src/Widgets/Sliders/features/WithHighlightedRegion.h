#pragma once

#include "Widgets/ListsMeters/Highlightable.h"
#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/SliderFeature.h"

#include <boost/signals2/signal.hpp>

#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
struct SParameterAttribute;
}

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

// A recommended sub-range of the slider's values (a sound-design tip), kept in the 8-byte data
// parameter titled "highlighted-region" (two floats, lower and upper end, in the slider's shown
// orientation; (-1, -1) is none), so presets and automation carry it. The optional on/off
// parameters "highlight-on", "highlight-edit" and "highlight-hover" decide when it shows and when
// the mouse edits it: a press edits the upper end, with Shift, Ctrl or the right button the
// lower; a double click places a region at the value. The region never gets narrower than
// kMinWidth. A highlight container reaches it through Highlightable.
//
// Thread: the message thread only.
class WithHighlightedRegion : public SliderFeature, public Highlightable
{
public:
    static constexpr float kMinWidth = 0.05f;
    static constexpr float kDefaultWidth = 0.25f;
    static constexpr float kEditSensitivity = 0.004f;

    struct Region
    {
        float mLower = -1.0f;
        float mUpper = -1.0f;
        bool IsSet() const { return !(mLower == -1.0f && mUpper == -1.0f); }
        bool operator==(const Region&) const = default;
    };

    // Throws CException without a "highlighted-region" parameter or when it is no data of 8 bytes.
    void SetAttributes(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                       const DeclarativeUI::SParameterAttribute& parameters);
    static void AddAttributesToMap(DeclarativeUI::AttributesMap& map);
    void OnParamValueChanged(std::uint32_t paramId);
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId);
    void Paint(juce::Graphics& g);

    bool IsHighlightEditable() const;
    void SetHighlightRegion(Region region);
    Region GetRegion() const { return mRegion; }

    // ---- Highlightable
    std::uint32_t GetRegionParamId() const override;
    void StartHighlight() override;
    void RemoveHighlight() override;

protected:
    WithHighlightedRegion() = default;
    ~WithHighlightedRegion() override = default;

private:
    int IdAt(int index) const;
    float ShownValueAt(int index) const;
    Region StoredRegion() const;
    void Write(Region region);
    bool HandleDrag(const juce::MouseEvent& e, bool lowerSelected);

    juce::Colour mColour{0xFFFFFF00};
    bool mEditRange = true;
    bool mDisplayExtremities = true;
    int mRegionIndex = -1;
    int mOnIndex = -1;
    int mEditIndex = -1;
    int mHoverIndex = -1;
    Region mRegion;
    bool mLowerSelected = false;
    bool mHasHighlight = false;
    boost::signals2::signal<void(int)>* mHasHighlightSignal = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
