#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/OpenGLRenderedSmartComponent.h"

#include <juce_events/juce_events.h>

#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The editor's own tooltip: a speech bubble beside the widget under the mouse that shows one line
// of text, or a small content component of the description whose "<name>_param_name" and
// "<name>_param_value" labels are filled from the tooltip line. The message line sizes it, attaches
// it and hands it the lines; the tooltip managers set the target and start the hover timer.
//
// A developer mode, on when the marker file exists at construction, appends " [<name>:<id>]" to
// text tooltips whose line carries an identifier text.
//
// Content components are adopted once (owned from then on) and cached by name, so that switching
// tooltips never searches the tree again.
//
// Thread: the message thread only; the timer fires there.
class TooltipComponent : public OpenGLRenderedSmartComponent, public juce::Timer
{
public:
    static constexpr int kNoAnchor = INT_MAX;
    static constexpr juce::uint32 kNoColour = 0x00FFFFFF;

    // The developer mode follows the marker under the program-data folder of the resources.
    explicit TooltipComponent(const std::string& name);
    // The developer mode follows the marker of the machine-wide folder under programDataFolder (none when empty).
    TooltipComponent(const std::string& name, const std::string& programDataFolder);
    ~TooltipComponent() override;

    // <program-data folder>/Norvane/tooltipmode.txt
    static std::string MarkerFilePath(const std::string& programDataFolder);

    // Null shows text; a component is adopted on first use and shown, the previous one hidden.
    void SetTooltipContent(DeclarativeUI::SmartComponent* content);
    // Shows the first highlighted line, else the first; nothing for no line.
    void ShowTooltipEntries(const std::vector<DeclarativeUI::TooltipEntry>& lines);
    // Places the bubble beside the target, in the parent's coordinates; nothing without a parent.
    void PlaceNextToTarget();

    // A one-shot guard: the message line reads whether the hover delay still runs.
    void timerCallback() override { stopTimer(); }
    void PaintBackground(juce::Graphics& g) override;

    bool IsDeveloperMode() const { return mDeveloperMode; }
    DeclarativeUI::SmartComponent* GetCurrentContent() const { return mContent; }
    bool IsPlacedLeft() const { return mPlacedLeft; }
    float GetCornerRadius() const { return mCornerRadius; }
    void SetDefaultTextColour(juce::Colour colour) { mDefaultTextColour = colour; }
    void SetDefaultBackgroundColour(juce::Colour colour) { mDefaultBackgroundColour = colour; }
    juce::Colour GetDefaultTextColour() const { return mDefaultTextColour; }
    juce::Colour GetDefaultBackgroundColour() const { return mDefaultBackgroundColour; }

    // Set by the tooltip managers and the message line. The target reads null once destroyed.
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mTarget;
    juce::Point<int> mAnchor{kNoAnchor, kNoAnchor};
    bool mPlacedLeft = false;
    bool mResetSide = true;
    float mLeftOffset = 0.0f;
    float mRightOffset = 0.0f;
    float mVerticalOffset = 0.0f;

private:
    struct CachedContent
    {
        DeclarativeUI::SmartComponent* content = nullptr;
        DeclarativeUI::SmartComponent* nameLabel = nullptr;
        DeclarativeUI::SmartComponent* valueLabel = nullptr;
    };

    void ShowContentLine(const DeclarativeUI::TooltipEntry& line);
    void ShowTextLine(const DeclarativeUI::TooltipEntry& line);
    void PlaceAtAnchor(juce::Component& parent, DeclarativeUI::SmartComponent& target);
    void PlaceBeside(juce::Component& parent);
    CachedContent Adopt(DeclarativeUI::SmartComponent& content);

    juce::Colour mDefaultTextColour{0xFFFFFFFF};
    juce::Colour mDefaultBackgroundColour{0xFF000000};
    float mBubbleHeight = 0.0f;
    float mArrowHalfHeight = 0.0f;
    float mArrowWidth = 0.0f;
    float mCornerRadius = 0.0f;
    bool mPlacedRight = false;
    bool mDeveloperMode = false;
    std::unordered_map<std::string, CachedContent> mContentCache;
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mAdopted;
    DeclarativeUI::SmartComponent* mContent = nullptr;
    DeclarativeUI::SmartComponent* mNameLabel = nullptr;
    DeclarativeUI::SmartComponent* mValueLabel = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
