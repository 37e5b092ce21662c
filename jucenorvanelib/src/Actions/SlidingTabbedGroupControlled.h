#pragma once

#include "Actions/TabbedGroupControlled.h"

#include "math/Easing.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {

// A parameter-bound tabbed group whose pages slide: the page on screen moves out along one axis
// while the new one comes in from the other side, eased, with a motion blur on blurable pages.
//
// Thread: the message thread only.
class SlidingTabbedGroupControlled : public TabbedGroupControlled, public juce::Timer
{
public:
    static constexpr int kPeriodMs = 50;

    static std::unique_ptr<SlidingTabbedGroupControlled> Create(const rapidxml::xml_node<>& node,
                                                                const std::string& name,
                                                                DeclarativeUI::SShared& shared);

    SlidingTabbedGroupControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 std::uint32_t paramId);
    ~SlidingTabbedGroupControlled() override;

    void ReadAttributes(const rapidxml::xml_node<>& node, const std::string& name,
                        DeclarativeUI::SShared& shared) override;
    // Throws CException when an entry has more than one page.
    void onAllGUILoaded() override;
    void SetActivePage(int index, bool byClick) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void timerCallback() override;

    void SetSliding(int durationMs, Easing::EasingType easing, bool horizontal, bool circular);
    int GetSteps() const { return mSteps; }
    bool IsBackward() const { return mBackward; }

private:
    DeclarativeUI::SmartComponent* PageOf(int entry) const;
    bool IsEntry(int index) const { return index >= 0 && static_cast<std::size_t>(index) < GetEntries().size(); }
    void Blur(DeclarativeUI::SmartComponent* page, float amount) const;
    void Unblur(DeclarativeUI::SmartComponent* page) const;
    void Start(int target);
    void SlideStep(DeclarativeUI::SmartComponent& out);
    void EndSlide(DeclarativeUI::SmartComponent& out);

    int mDuration = 0;
    int mSteps = 1;
    Easing::EasingType mEasing = Easing::Linear;
    int mFrom = 0;
    int mTo = 0;
    int mTick = 0;
    float mPreviousEased = 0.0f;
    bool mBackward = true;
    bool mPlaced = false;
    bool mCircularOrder = false;
    bool mHorizontalSliding = false;
};

} // namespace Norvane::JuceNorvaneLib
