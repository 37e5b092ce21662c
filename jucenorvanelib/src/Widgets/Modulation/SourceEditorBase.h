#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "Widgets/Modulation/IModulationEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace Sliders {
class SoftKnob;
class WithModulationDisplay;
} // namespace Sliders

class ModulationDragDest;
class SidechainDropZone;

// One modulation arriving at a destination, as a concrete editor form reads it.
struct ModulationInfo
{
    std::uint8_t mSource = 0;
    std::int32_t mAmountId = -1;
    std::int32_t mActivationId = -1;
    bool mHasActivation = false;
    std::uint8_t mSidechainSource = 0;
    std::int32_t mSidechainAmountId = -1;
    std::int32_t mSidechainActivationId = -1;
    bool mHasSidechainActivation = false;
    bool mHasSidechain = false;
    std::optional<std::int32_t> mSlot;
};

// One shown modulation: what the form read, in its colours.
struct DisplayedModulation
{
    ModulationInfo mInfo;
    juce::Colour mColour;
    juce::Colour mSidechainColour{0xff0000ffu};
    // The modulation tried while a source is dragged onto the destination.
    bool mEdited = false;
};

// The look attributes of a source editor, sizes in unscaled pixels.
struct SourceEditorAttributes
{
    int mKnobSize = 60;
    int mSidechainKnobSize = 30;
    int mSpaceBetweenKnobs = 0;
    std::uint8_t mMaxKnobPerRow = 4;
    int mBgMargin = 15;
    int mMargin = 10;
    juce::Colour mSidechainZoneBgColour{0xff2b2b2bu};
    std::vector<juce::Colour> mSrcColours;
    std::vector<std::string> mSrcTooltips;
    std::vector<std::uint8_t> mSrcDisplayed;
    std::vector<bool> mSrcBipolar;
};

// The pop-up panel over a modulation destination: one amount knob per modulation arriving there,
// in its source's colour, with an optional side-chain knob under it and a side-chain drop zone over
// both while a source is dragged in. Hovering a knob lights its modulation on the destination's
// sliders. The routing itself is read and written by the concrete forms (slots or matrix).
//
// Refused at build (CException): a colour list ("src-colors") that is not one colour per source, a
// tooltip list that is neither empty nor one per source, a bipolar index at or beyond nb-src, and
// "max-knob-per-row" 0.
//
// Thread: the message thread only.
class SourceEditorBase : public IModulationEditor,
                         public SourceEditorAttributes,
                         public DeclarativeUI::ISmartComponentListener,
                         public juce::DragAndDropTarget
{
public:
    static constexpr std::uint32_t kDimmedAlpha = 0x33000000u;
    enum SourceTimerId : int
    {
        kEnterTimer = 2,
        kLeaveTimer = 3,
        kKnobTimer = 4,
    };
    static constexpr int kHoverDelayMs = 100;

    ~SourceEditorBase() override;

    // ---- what the forms implement
    virtual std::vector<ModulationInfo> GetModulationsOfDestination(std::uint32_t dest) = 0;
    virtual bool IsModulationActivated(std::uint8_t /*source*/, std::uint32_t /*dest*/) { return true; }
    virtual bool IsSidechainActivated(std::uint8_t /*source*/, std::uint32_t /*dest*/) { return true; }
    // The amount parameter of the new modulation, none when there is no free place.
    virtual std::optional<std::int32_t> AssignModulation(std::uint8_t source, std::uint32_t dest) = 0;
    virtual std::optional<std::int32_t> AssignSidechain(std::uint8_t source, std::uint32_t dest,
                                                        std::uint8_t sidechainSource,
                                                        std::optional<std::int32_t> slot) = 0;
    virtual void RemoveModulation(std::int32_t amountId) = 0;
    virtual void RemoveSidechain(std::int32_t id, std::optional<std::int32_t> slot) = 0;
    virtual void RemoveUnusedSidechain(std::uint8_t source, std::uint32_t dest, std::optional<std::int32_t> slot) = 0;

    bool IsSourceUnassigned(std::uint8_t source) const;
    virtual std::string GetSourceTooltip(std::uint8_t source, std::uint32_t dest, std::int32_t amountId);

    // ---- the widget
    void setVisible(bool visible) override;
    void Hide() override;
    void UpdateAfterChildrenLoading() override;
    void UpdateContent() override;
    void UpdateModulationList();
    void SetDropZonesVisible(bool visible);
    void GroupMouseEnter(const juce::MouseEvent& e) override;
    void GroupMouseExit(const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* c, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* c, const juce::MouseEvent& e) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // ---- lighting modulations on destination sliders
    virtual void ShowModulationOnOwner(const DisplayedModulation& entry);
    virtual void ClearModulationOnOwner();
    static void ApplyModulationToDisplays(const std::vector<Sliders::WithModulationDisplay*>& displays,
                                          std::int32_t amountId, std::optional<std::int32_t> activationId,
                                          juce::Colour colour, bool bipolar);
    void ShowModulationOnDestination(std::uint32_t dest, std::uint8_t source, std::int32_t amountId);
    void ClearModulationOnDestination(std::uint32_t dest);
    // Drag destinations register under their destination index and leave when they go, so the
    // editor never lights a destroyed one.
    void RegisterDestination(std::uint32_t dest, ModulationDragDest& destination);
    void UnregisterDestination(ModulationDragDest& destination);
    const std::vector<ModulationDragDest*>* DestinationsOf(std::uint32_t dest) const;

    // ---- state the drag targets share
    const std::vector<DisplayedModulation>& GetEntries() const { return mEntries; }
    std::optional<std::int32_t> mEditedAmountId;
    std::optional<std::int32_t> mEditedSidechainId;
    bool mDragOver = false;
    bool mDropZonesVisible = false;
    std::uint8_t mDraggedSource = 0;
    bool mContentLocked = false;

    const std::vector<Sliders::SoftKnob*>& GetAmountKnobs() const { return mAmountKnobs; }
    const std::vector<Sliders::SoftKnob*>& GetSidechainKnobs() const { return mSidechainKnobs; }
    const std::vector<SidechainDropZone*>& GetDropZones() const { return mDropZones; }
    // Side-chain knobs, amount knobs and drop zones come in equal numbers.
    bool ListsConsistent() const;
    static juce::Colour Dimmed(juce::Colour c) { return juce::Colour((c.getARGB() & 0x00ffffffu) | kDimmedAlpha); }

protected:
    SourceEditorBase(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared);
    void OnTimer(int timerId) override;

private:
    void ReadAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared);
    void RegisterSignalsAndSlots(DeclarativeUI::SShared& shared);
    void EmitAssignedSources();
    void RemoveUnusedSidechains();
    // Layout (SourceEditorLayout.cpp).
    struct Metrics;
    Metrics ComputeMetrics(int itemCount) const;
    void ScaleBackgroundOutline();
    void FullLayout(const std::vector<DeclarativeUI::SmartComponent*>& placeholders);
    void LightLayout();
    void PlaceItem(const Metrics& m, std::size_t item, int x, int y,
                   const std::vector<DeclarativeUI::SmartComponent*>& placeholders);
    void PlaceDropZone(const Metrics& m, const DisplayedModulation& entry, SidechainDropZone& zone, int x, int y);
    static void PaintKnob(DeclarativeUI::SmartComponent& knob, juce::Colour colour);

    DeclarativeUI::SmartComponent* mBackground = nullptr;
    // The background's border thickness and corner size as drawn when the children were found
    // (their scale provider's scale included); the layout keeps them in step with the editor's scale.
    float mBgBorderThickness = 0.0f;
    float mBgCornerSize = 0.0f;
    std::vector<Sliders::SoftKnob*> mAmountKnobs;
    std::vector<Sliders::SoftKnob*> mSidechainKnobs;
    std::vector<DeclarativeUI::SmartComponent*> mPlaceholders;
    std::vector<SidechainDropZone*> mDropZones;
    std::vector<DisplayedModulation> mEntries;
    std::optional<std::uint8_t> mHoveredKnob;
    std::uint8_t mHoveredSource = 0;
    std::optional<std::uint8_t> mHoveredSidechainSource = std::uint8_t{0};
    std::map<std::uint32_t, std::vector<ModulationDragDest*>> mDestinationDisplays;

    boost::signals2::signal<void(int, int)>* mSrcAssignedToCurrentDst = nullptr;
    boost::signals2::signal<void(int)>* mOneAmountIsHovered = nullptr;
    boost::signals2::signal<void(int, int)>* mSrcIsEdited = nullptr;
    boost::signals2::signal<void(int, int)>* mEditedModAmountId = nullptr;
    boost::signals2::signal<void(int, int)>* mEditedModAmountDestId = nullptr;
    boost::signals2::signal<void(int)>* mEditedModAmountSrc = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
