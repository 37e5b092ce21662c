#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The panel an overlay lays over its whole host while it is shown: it catches the clicks outside
// the overlay and can darken the host. The darkening is drawn by the view's OpenGL pass; where no
// OpenGL context renders the view (software painting, snapshots) the panel paints it itself, so
// the host looks the same either way.
//
// Thread: the message thread.
class TransparentPanel : public DeclarativeUI::SmartComponent
{
public:
    explicit TransparentPanel(const std::string& name) : SmartComponent(name) {}

    // Transparent white (0x00FFFFFF) draws nothing.
    void SetDarkening(juce::Colour colour);
    juce::Colour GetDarkening() const { return mDarkening; }

    void paint(juce::Graphics& g) override;

private:
    juce::Colour mDarkening{0x00FFFFFF};
};

} // namespace Norvane::JuceNorvaneLib::Widgets
