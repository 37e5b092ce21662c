#pragma once

#include "DeclarativeUI/MouseEnterGroup.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/Modulation/IModulationEditor.h"

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

namespace Sliders {
class WithModulationDisplay;
}
class SourceEditorBase;

// A modulatable control as the place where a modulation source is dropped: hovering it opens the
// source editor over it; dragging a source over it tries the new modulation (taken back when the
// drag leaves, kept on a drop), the trial writes of one whole drag being one host gesture per
// parameter and one undo step. It registers with the source editor so that editors can light the
// modulation on its sliders, and leaves it when destroyed.
//
// Thread: the message thread only.
class ModulationDragDest : public juce::DragAndDropTarget, public MouseEnterGroup, public IModulationEditor::OwnerComp
{
public:
    // Throws CException for a null owner and for a missing "source-editor-name".
    ModulationDragDest(juce::Component* owner, const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared);
    ~ModulationDragDest() override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    void GroupMouseEnter(const juce::MouseEvent& e) override;
    void GroupMouseExit(const juce::MouseEvent& e) override;

    int GetIndex() const override { return static_cast<int>(mDestIndex); }
    bool IsOwnerHovered() const override { return mGroupHovered; }
    juce::Rectangle<int> GetBoundsInEditorParent(const juce::Component& editor) const override;

    // Finds the source editor and the sliders below the owner; registers when both exist.
    void InitSourceEditorRef(const DeclarativeUI::ISharedContext& context);
    void ClearModulationDisplay();
    const std::vector<Sliders::WithModulationDisplay*>& GetDisplays() const { return mDisplays; }
    SourceEditorBase* GetSourceEditor() const;
    // The source editor is going away first.
    void ForgetSourceEditor(SourceEditorBase& editor);
    std::uint32_t GetDestIndex() const { return mDestIndex; }

private:
    juce::Component* mOwnerComponent;
    std::uint32_t mDestIndex = 0;
    std::string mSourceEditorName;
    bool mGroupHovered = false;
    // Either may go first when the tree is taken apart.
    juce::Component::SafePointer<juce::Component> mSourceEditor;
    std::vector<Sliders::WithModulationDisplay*> mDisplays;
};

// The widget form of a drag destination ("modulation_drag_dest"): the destination's controls are
// placed inside it. "MouseIsOverGroup" (int) tells when the pointer enters (1) and leaves (0).
class ModulationDragDestComponent : public DeclarativeUI::SmartComponent, public ModulationDragDest
{
public:
    ModulationDragDestComponent(const std::string& name, const rapidxml::xml_node<>* node,
                                DeclarativeUI::SShared& shared);
    ~ModulationDragDestComponent() override;

    bool RegisterSignalImpl(const std::string& name) override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void GroupMouseEnter(const juce::MouseEvent& e) override;
    void GroupMouseExit(const juce::MouseEvent& e) override;
    juce::Component* GetComponent() override { return this; }

private:
    boost::signals2::signal<void(int)>* mMouseIsOverGroup = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
