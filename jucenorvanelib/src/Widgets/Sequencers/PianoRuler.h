#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

class ZoomableComponent;

// A vertical strip of piano keys beside a zoomable note view: white and black keys, every C
// labelled with its octave, a note another widget reports ("SetHoveredNote") marked. Dragging it
// vertically scrolls the view, horizontally zooms it. It has no parameters.
//
// Thread: the message thread only.
class PianoRuler final : public DeclarativeUI::SmartComponent
{
public:
    struct Options
    {
        std::string zoomable;
        int minNote = 0;
        int noteCount = 128;
        float maxZoom = 4.0f;
        juce::Colour whiteKeys{0xffffffff};
        juce::Colour blackKeys{0xff000000};
    };

    PianoRuler(const std::string& name, const Options& options);
    // Throws CException for a key range outside the MIDI notes.
    static std::unique_ptr<PianoRuler> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                              DeclarativeUI::SShared& shared);
    // "C3" for 60.
    static std::string NoteName(int note);

    int GetHoveredNote() const { return mHovered; }
    void SetHoveredNote(int note);
    // The view it scrolls and zooms; set from "zoomable-comp" once the GUI is built.
    void SetZoomable(ZoomableComponent* zoomable) { mZoomable = zoomable; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    bool RegisterSlotImpl(const std::string& name) override;
    // Throws CException when "zoomable-comp" names no zoomable component.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void paint(juce::Graphics& g) override;
    void LayoutChildren() override;

private:
    Options mOptions;
    ZoomableComponent* mZoomable = nullptr;
    juce::Point<int> mLast;
    int mHovered = -1;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
