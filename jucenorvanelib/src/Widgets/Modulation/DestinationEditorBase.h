#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "Widgets/Modulation/IModulationEditor.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class IViewControlled;
}

namespace Norvane::JuceNorvaneLib::Widgets {

namespace Sliders {
class SoftBar;
}
class SourceEditorBase;
class ZoomableComponent;

// One destination a source modulates, as a concrete editor form reads it.
struct DestinationModulation
{
    std::int32_t mAmountId = -1;
    std::int32_t mOnOffId = -1;
    std::uint32_t mDestIndex = 0;
    std::string mDestName;
    std::int32_t mSidechainSourceId = -1;
    std::int32_t mSidechainAmountId = -1;
};

// The child widgets of one row, found by name ("<editor> Dest <n> Container" and its children).
struct DestinationRow
{
    DeclarativeUI::SmartComponent* mContainer = nullptr;
    DeclarativeUI::SmartComponent* mText = nullptr;
    Sliders::SoftBar* mAmount = nullptr;
    DeclarativeUI::IViewControlled* mOnOff = nullptr;
    DeclarativeUI::IViewControlled* mSidechainSource = nullptr;
    Sliders::SoftBar* mSidechainAmount = nullptr;
    DeclarativeUI::SmartComponent* mSidechainBorder = nullptr;
};

// The pop-up panel under a source handle listing the destinations the source modulates: one row
// per destination (name, amount, optional on/off and side-chain controls), with the edited
// destinations and destination groups announced ("DestIsEdited", "GrouptIsEdited",
// "DestSwitchModId", "AmountIsHovered") and the modulation lit on the destination widgets through
// the linked source editor.
//
// Refused (CException): fewer destination names than destinations at construction, a different
// count once the children are built, and a row without its text or amount slider.
//
// Thread: the message thread only.
class DestinationEditorBase : public IModulationEditor, public DeclarativeUI::ISmartComponentListener
{
public:
    ~DestinationEditorBase() override;

    virtual std::vector<DestinationModulation> GetModulationsForSource(int source) = 0;
    virtual int GetSourceOnOffParamId(int source) = 0;

    void setVisible(bool visible) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void UpdateContent() override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* c, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* c, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* c, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* c, const juce::MouseEvent& e) override;

    const std::vector<DestinationRow>& GetRows() const { return mRows; }
    const std::vector<DestinationModulation>& GetCurrentModulations() const { return mModulations; }
    const std::vector<std::string>& GetDestNames() const { return mDestNames; }
    const std::unordered_set<std::uint8_t>* GroupsOf(std::uint32_t dest) const;
    SourceEditorBase* GetSourceEditor() const;

protected:
    DestinationEditorBase(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared);
    std::vector<std::string> mDestNames;

private:
    void ReadGroups(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);
    void AmountHover(DeclarativeUI::SmartComponent* c, bool hovered);
    void RefreshSidechain(std::size_t row);
    void SidechainEvent(DeclarativeUI::SmartComponent* c);
    void EmitGroups(std::uint32_t dest, int flag);

    int mOffsetXFromSource = 0;
    std::string mSourceEditorName;
    std::vector<DestinationRow> mRows;
    std::vector<DestinationModulation> mModulations;
    DeclarativeUI::IViewControlled* mGlobalOnOff = nullptr;
    std::vector<ZoomableComponent*> mZoomables;
    // Either editor may go first when the tree is taken apart.
    juce::Component::SafePointer<juce::Component> mSourceEditorRef;
    std::unordered_map<std::uint8_t, std::string> mGroupNames;
    std::unordered_map<std::uint32_t, std::unordered_set<std::uint8_t>> mDestGroups;
    boost::signals2::signal<void(int, int)>* mDestIsEdited = nullptr;
    boost::signals2::signal<void(int, int)>* mGroupIsEdited = nullptr;
    boost::signals2::signal<void(int, int)>* mDestSwitchModId = nullptr;
    boost::signals2::signal<void(int, int)>* mAmountIsHovered = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
