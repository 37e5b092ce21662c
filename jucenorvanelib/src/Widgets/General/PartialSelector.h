#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/ListsMeters/SCList.h"

#include <juce_events/juce_events.h>
#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class ComponentFlasher;
class IUndoSystem;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The picker of the sound's numbered partials ("partialselector"): a keyboard-navigable list whose
// items each show one look (normal, hovered, selected, active, disabled) computed from the bound
// parameters, as an image per item and look, a background colour, or, with "uses-alphas", the
// item's own colours with a translucent mark on the active one. The description connects the
// list's "SCList_LastActive" to "PartialSelect_LastActive", which writes the current partial and
// the selection. Items can blink ("PartialSelect_Blink", "PartialSelect_BlinkActive").
//
// Parameters, N = "nb-partial": entry 0 the current partial (discrete index k is partial k - 1),
// entries 1..N the selection, N+1..2N a first disabling group, 2N+1..3N a second one. Entries the
// description does not bind read as 0; nothing beyond the bound list or the item list is touched.
//
// Thread: the message thread only.
class PartialSelector : public SCList, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    enum Look : int
    {
        Normal = 0,
        Selected = 1,
        Hovered = 2,
        Active = 3,
    };
    // Blink counters exist for the first items only: more blink requests are ignored.
    static constexpr int kBlinkItems = 12;

    struct Looks
    {
        bool mHasImages = false;
        bool mUsesAlphas = false;
        bool mFlashPartial = false;
        int mNbPartials = 12;
        juce::Colour mDefaultColour, mHoverColour, mSelectedColour, mActiveColour;
        std::string mImagePath;
        std::string mDefaultSuffix, mSelectedSuffix, mDisabledSuffix, mActiveSuffix;
    };

    PartialSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& paramIds, const Looks& looks, const SCList::Options& list);
    ~PartialSelector() override;

    // Throws CException "Partial Editor - Missing default image suffix" in image mode without
    // "partial-default-img", and "<name>: Missing required parameter (current partial)." without a
    // parameter.
    static std::unique_ptr<PartialSelector> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;

    // A pick is one undo step when an undo system is given (none: each write stands alone).
    void SetUndoSystem(IUndoSystem* undo) { mUndo = undo; }
    // Writes the current partial and the selection, each in its own gesture.
    void SelectPartial(int index);
    void UpdateItem(int index);
    void Blink(int index, int milliseconds, int period);
    // One pass of the blink timer (tests call it directly).
    void BlinkTick();

    // The image file of item index for a look's suffix.
    std::string ImageFileOf(int index, const std::string& suffix) const;
    int GetLastLook(int index) const;
    int GetBlinkCounter(int index) const;
    bool IsBlinking() const { return isTimerRunning(); }
    int GetBlinkPeriod() const { return isTimerRunning() ? getTimerInterval() : 0; }

private:
    void timerCallback() override { BlinkTick(); }
    float ValueAt(int position);
    int ActivePartial();
    DeclarativeUI::SmartComponent* ItemAt(int index) const;
    int IndexOfItem(const DeclarativeUI::SmartComponent* component) const;
    void ApplyAlphaActive(DeclarativeUI::SmartComponent& item, int index);

    Looks mLooks;
    std::array<int, kBlinkItems> mBlinkCounters{};
    std::array<int, kBlinkItems> mLastLooks{};
    std::unique_ptr<ComponentFlasher> mFlasher;
    IUndoSystem* mUndo = nullptr;
    int mSecondGroupStart;
    int mThirdGroupStart;
    bool mAnyThirdGroupOn = false;
    std::vector<juce::Colour> mItemForegroundColours;
    std::vector<juce::Colour> mItemBackgroundColours;
    boost::signals2::signal<void(int, int)>* mItemStatusSignal = nullptr;
    boost::signals2::signal<void(int)>* mLastActiveIndexSignal = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
