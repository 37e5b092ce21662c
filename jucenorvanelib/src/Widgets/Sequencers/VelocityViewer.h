#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// Marks a velocity, or the span of two, on a vertical scale of velocities 1..127: a tick at the
// right edge and the number beside it. What it shows comes through "SetSelectedVelocityRange"
// (the velocity lane's "SelectedVelocityRangeChanged"); it has no parameter and no input.
//
// Thread: the message thread only.
class VelocityViewer final : public DeclarativeUI::SmartComponent
{
public:
    // Where a velocity's tick and text stand, in the widget's pixels.
    struct Marks
    {
        int tickLow = 0;
        int tickHigh = 0;
        int textLow = 0;
        int textHigh = 0;
        int textHeight = 0;
        bool single = true;
    };

    VelocityViewer(const std::string& name, float notesHeight);
    static std::unique_ptr<VelocityViewer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void SetSelectedVelocityRange(int low, int high);
    // Nothing to show for a velocity outside 1..127.
    bool HasMarks() const;
    Marks ComputeMarks();

    bool RegisterSlotImpl(const std::string& name) override;
    void paint(juce::Graphics& g) override;

private:
    int mLow = 0;
    int mHigh = 0;
    float mNotesHeight;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
