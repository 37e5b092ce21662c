#pragma once

#include "DeclarativeUI/MouseEnterGroup.h"
#include "Widgets/Button.h"
#include "Widgets/Modulation/IDragSource.h"
#include "Widgets/Modulation/IModulationEditor.h"
#include "Widgets/Modulation/ModulationDragEdit.h"

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

class DestinationEditorBase;
class DraggableModulationContainer;
class ModulationDragSourceDisplay;

// The handle of one modulation source ("modulation_drag_source"): resting on it opens its
// destination editor under it; a drag held for 150 ms starts a toolkit drag carrying the source,
// whose trial writes form one edit until the drag ends; a modulation drag held over it for 300 ms
// emits "IsDraggedOverByASource".
//
// Thread: the message thread only.
class ModulationDragSource : public Button,
                             public MouseEnterGroup,
                             public juce::MultiTimer,
                             public IDragSource,
                             public IModulationEditor::OwnerComp,
                             public juce::DragAndDropTarget
{
public:
    enum TimerId : int
    {
        kDragStartTimer = 0,
        kDragOverTimer = 1,
    };
    static constexpr int kDragStartDelayMs = 150;
    static constexpr int kDragOverDelayMs = 300;

    ModulationDragSource(const std::string& name, std::uint8_t sourceIndex, std::string destinationEditorName,
                         bool showDisplayOnHover);
    ~ModulationDragSource() override;

    // "source-index" is required (0..255).
    static std::unique_ptr<ModulationDragSource> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    void SetUndoSystem(ModulationDragEdit::UndoGetter undo) { mUndo = std::move(undo); }
    void SetContainer(DraggableModulationContainer* container) { mContainer = container; }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool RegisterSignalImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void GroupMouseEnter(const juce::MouseEvent& e) override;
    void GroupMouseExit(const juce::MouseEvent& e) override;
    void timerCallback(int timerId) override;

    // IDragSource
    void OnDragEnded() override;
    std::uint8_t GetSourceIndex() const override { return mSourceIndex; }
    bool IsDraggedOver(juce::Component& target) const override;
    ModulationDragEdit& GetDragEdit() override { return mDragEdit; }

    // OwnerComp
    juce::Rectangle<int> GetBoundsInEditorParent(const juce::Component& editor) const override;
    bool IsOwnerHovered() const override { return mGroupHovered; }
    int GetIndex() const override { return mSourceIndex; }
    juce::Component* GetComponent() override { return this; }

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails&) override {}

    bool IsDragging() const { return mDragging; }
    DestinationEditorBase* GetDestinationEditor() const;

private:
    void StartDrag();

    std::uint8_t mSourceIndex;
    bool mDragging = false;
    juce::Point<int> mLastDragPosition;
    ModulationDragSourceDisplay* mDisplay = nullptr;
    DraggableModulationContainer* mContainer = nullptr;
    std::string mDestinationEditorName;
    bool mGroupHovered = false;
    bool mShowDisplayOnHover;
    // Either may go first when the tree is taken apart.
    juce::Component::SafePointer<juce::Component> mDestinationEditor;
    ModulationDragEdit mDragEdit;
    ModulationDragEdit::UndoGetter mUndo;
    boost::signals2::signal<void()>* mIsDraggedOverByASource = nullptr;
    boost::signals2::signal<void(int)>* mIsDragging = nullptr;
    boost::signals2::signal<void()>* mStartDragging = nullptr;
    boost::signals2::signal<void()>* mStopDragging = nullptr;
};

// What a source handle shows while it is dragged ("modulation_drag_source_display"); it stands for
// its handle in every drag question.
class ModulationDragSourceDisplay : public DeclarativeUI::SmartComponent, public IDragSource
{
public:
    explicit ModulationDragSourceDisplay(const std::string& name) : SmartComponent(name) {}

    void SetOwner(ModulationDragSource* owner) { mOwner = owner; }
    void OnDragEnded() override;
    std::uint8_t GetSourceIndex() const override;
    bool IsDraggedOver(juce::Component& target) const override;
    ModulationDragEdit& GetDragEdit() override;

private:
    ModulationDragSource* mOwner = nullptr;
    ModulationDragEdit mOrphanEdit;
};

// The container inside which modulation sources are dragged ("draggable_modulation_container"):
// it runs the toolkit's drag and drop, tells the dragged source when a drag ends and carries
// "FocusedSrc" (int: the source under the pointer, -1 when none).
class DraggableModulationContainer : public DeclarativeUI::SmartComponent, public juce::DragAndDropContainer
{
public:
    explicit DraggableModulationContainer(const std::string& name);
    ~DraggableModulationContainer() override;

    void UpdateAfterChildrenLoading() override;
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details) override;
    void EmitFocusedSource(int source);

private:
    boost::signals2::signal<void(int)>* mFocusedSrc = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
