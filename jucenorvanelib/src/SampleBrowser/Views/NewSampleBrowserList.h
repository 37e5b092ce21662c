#pragma once

// The common part of the sample browser's lists (banks, added folders, sample files): it owns its
// rows, keeps one selected row by index and by name, gives every row the list's look, rebuilds the
// rows from disk when given a folder, asks before removing a row, and keeps the selected row in view
// inside its scrolling parent, a zoomable component.
//
// Thread: the message thread only.

#include "DeclarativeUI/SmartComponent.h"
#include "SampleBrowser/Views/NewSampleBrowserItem.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}
namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}
namespace Norvane::JuceNorvaneLib::Widgets {
class ZoomableComponent;
}

namespace Norvane::JuceNorvaneLib::SampleBrowser {

class NewSampleBrowserList : public DeclarativeUI::SmartComponent,
                             public NewSampleBrowserItem::Container,
                             public NewSampleBrowserItem::ClickListener
{
public:
    static constexpr std::uint64_t kNoSelection = static_cast<std::uint64_t>(-1);

    explicit NewSampleBrowserList(const std::string& name);
    ~NewSampleBrowserList() override;

    // The selected look and the rows' sizes and icons from the list's own attributes (or its
    // predefined style); the normal look comes from the list's drawable once its children exist.
    void ReadListAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);

    // Rebuilds the rows from path (unless it is the current folder and force is off) and sizes the
    // list to its content. A path that does not exist leaves the list empty.
    void SetRootFolder(const std::string& path, bool force, bool factory, bool addNone);
    const std::string& GetRootFolder() const { return mRootFolder; }
    void ClearSelection();
    virtual void SelectItemByName(const std::string& name, bool notify);
    virtual std::uint64_t GetSelectedIndex(bool /*cue*/) const { return mSelectedIndex; }
    virtual void SetSelectedIndex(std::uint64_t index, bool /*cue*/) { mSelectedIndex = index; }
    const std::string& GetSelectedName() const { return mSelectedName; }
    std::size_t GetNumItems() const { return mItems.size(); }
    NewSampleBrowserItem* GetItem(std::size_t index) const;
    // Chooses row index as a click does (choose: select it rather than cue it) and makes it the
    // list's index of that kind; nothing for an index outside the list.
    void ChooseItem(std::size_t index, bool choose);
    const ItemStyle& GetStyle() const { return mStyle; }
    Widgets::ZoomableComponent* GetViewport() const { return mViewport; }
    // Rows can be removed from factory content too (the sound-design marker is on).
    void SetSoundDesignMode(bool on) { mSoundDesignMode = on; }

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics&) override {}
    void focusLost(FocusChangeType) override { setWantsKeyboardFocus(mRestoreKeyboardFocus); }
    void setVisible(bool shouldBeVisible) override;

    void onItemRemoved(NewSampleBrowserItem* item) override;
    void OnItemClicked(NewSampleBrowserItem* item) override;

protected:
    virtual int LayoutItems() = 0;
    virtual void RefreshItems(bool factory, bool addNone) = 0;
    virtual void RemoveItem(const std::string& name) = 0;
    virtual void SelectItem(NewSampleBrowserItem* item, bool notify) = 0;
    virtual std::string GetDeleteConfirmationText(const std::string& name) const = 0;
    virtual void OnItemDeleted(NewSampleBrowserItem*) {}

    // Adds a row at position (the end by default), shown, listened to and styled.
    NewSampleBrowserItem& AddItem(const std::string& name, const ItemKind& kind, bool removable,
                                  std::size_t position = static_cast<std::size_t>(-1));
    // Removes the rows from first up to (not including) last.
    void RemoveItems(std::size_t first, std::size_t last);
    // Takes the keyboard focus after the user chose a row, remembering the old focus setting.
    void TakeFocusForSelection();
    void ScrollToItem(const NewSampleBrowserItem& item);
    // Marks the rows whose name shows as name (shown(row name) == name) selected and every other row
    // not; the last of the marked ones becomes the selection, none when no row shows as name.
    void MarkRowsShownAs(const std::string& name, const std::function<std::string(const std::string&)>& shown);

    bool mRestoreKeyboardFocus = false;
    std::string mRootFolder;
    std::string mSelectedName;
    std::uint64_t mSelectedIndex = kNoSelection;
    std::vector<std::unique_ptr<NewSampleBrowserItem>> mItems;
    std::string mSampleType;
    Widgets::ZoomableComponent* mViewport = nullptr;
    ItemStyle mStyle;
    bool mSuspendLayout = false;
    bool mSoundDesignMode = false;
    Dialogs::MessagePopup* mMessagePopup = nullptr;

private:
    void DeleteItems();
    // The rows' colours, justification, font, border and corners from the list's drawable chain.
    void ReadDrawableStyle();
    // The part of that look that follows the list's size and scale.
    void ReadLayoutStyle();
};

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
