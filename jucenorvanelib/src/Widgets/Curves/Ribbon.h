#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A horizontal strip ("ribbon") that springs back: a drag moves its parameter away from 0.5 by
// the distance from the press point (1 / (2 (W - 1)) a pixel), the release puts it back to 0.5. Its
// image ("image", drawn H x H) slides with the finger or the value and hides one second after all
// is at rest. Values stay within 0..1 (a press snapped to an end and a drag past the other could
// reach outside), a strip one pixel wide ignores drags, and the gesture ends on release, when the
// ribbon is hidden and when it is destroyed.
//
// Thread: the message thread only.
class Ribbon : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    static constexpr int kHideMs = 1000;

    Ribbon(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    ~Ribbon() override;

    // Throws CException without "image" or when the image cannot be found.
    static std::unique_ptr<Ribbon> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void PaintBackground(juce::Graphics& g) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    // The hide timer's step (a test runs it instead of waiting).
    void timerCallback() override;

    bool IsImageShown() const { return mVisible; }
    int GetPressX() const { return mPressX; }
    // The image's left edge as drawn now.
    int ImageLeft() const;
    bool IsHideTimerRunning() const { return isTimerRunning(); }

private:
    float Value() const;
    int Slide(int x) const;
    int ImageWidth() const;
    void EndGesture();

    std::uint32_t mParamId;
    bool mVisible = false;
    int mPressX = -1;
    int mDragLeft = -1;
    bool mDragging = false;
    bool mPressed = false;
    bool mReleased = false;
    bool mGesture = false;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
