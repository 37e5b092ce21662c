#pragma once

#include "Actions/LocalPresetManager.h"
#include "DeclarativeUI/IViewControlled.h"
#include "PresetBrowser/Views/Pickers/LocalPresetPopupItem.h"
#include "Widgets/ComboboxView.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {
namespace Dialogs {
class MessagePopup;
class TextInputPopup;
} // namespace Dialogs
namespace DeclarativeUI {
class SShared;
class UIBuilder;
} // namespace DeclarativeUI
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

// The combo box of one panel's presets ("localpresetcombobrowser"): it shows the current preset
// name of its target of a panel-preset manager and, when pressed, a menu of the manager's factory
// and user presets from which the user loads, saves, saves under a new name or removes one; it may
// also offer a custom item and the special user preset "Global". The manager links it through its
// "handler" attribute.
//
// The menu is shown without a nested event loop; its answer is acted on when it arrives, unless the
// combo box is gone by then.
//
// Thread: the message thread only.
class LocalPresetComboboxBrowser : public Widgets::ComboboxView, public Actions::LocalPresetManager::GuiHandler
{
public:
    struct Options
    {
        juce::Colour mBrowserTextColour{0};
        juce::Colour mBrowserHoverColour{0};
        std::string mHeader;
        bool mShowPresetName = false;
        bool mShowSave = false;
        std::string mNoneText = "None";
        std::string mCustomItem;
        bool mUseGlobal = false;
        std::int64_t mTargetId = 0;
    };

    // One opening's menu and the ids of its fixed items (0: not offered).
    struct Menu
    {
        juce::PopupMenu mMenu;
        LocalPresetRowLook mLook;
        int mSaveId = 0;
        int mSaveAsId = 0;
        int mCustomId = 0;
    };

    static constexpr const char* kGlobalName = "Global";

    static std::unique_ptr<LocalPresetComboboxBrowser> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                              DeclarativeUI::SShared& shared);

    explicit LocalPresetComboboxBrowser(const std::string& name);
    ~LocalPresetComboboxBrowser() override;

    // Reads the combo box attributes (element, then its style). Throws CException for a bad boolean
    // or a target id above 2147483647.
    void ReadAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    // Throws CException without a linked manager or without the shared popups.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void mouseDown(const juce::MouseEvent& e) override;
    bool RegisterSignalImpl(const std::string& name) override;
    void PaintMidiLearnOverlay(juce::Graphics&) override {}
    void OnPresetNameChanged(std::uint64_t target, const std::string& name) override;

    // Re-reads the preset folders and builds the menu of one press.
    Menu BuildMenu();
    // Acts on the menu's answer (0: dismissed).
    void ActOnChoice(const Menu& menu, int chosen, bool removeRequested);
    // The name shown for the target, read again from the manager.
    void RefreshDisplayedName(bool targetChanged);

    // Saves under name; refuseExisting refuses an existing user preset of that name.
    void SavePreset(const std::string& name, bool refuseExisting);
    // The confirmation's "Ok": true closes it.
    bool RemovePendingPreset();

    const Options& GetOptions() const { return mOptions; }
    int GetCurrentIndex() const { return mCurrentIndex; }
    const std::string& GetCurrentName() const { return mCurrentName; }
    std::int64_t GetTargetId() const { return mOptions.mTargetId; }

protected:
    void SetTargetId(std::int64_t target) { mOptions.mTargetId = target; }
    // The target as the manager's index; none for a target it does not have (logged).
    bool ValidTarget(std::size_t& target) const;

private:
    void ShowPresetName();
    void ShowError();
    bool LoadIndex(std::size_t index);
    void Step(int direction);
    int FindUserEntry(const std::string& name) const;
    void AddPresetEntry(Menu& menu, int id, const std::string& entry, bool removable, std::string& folder);

    Options mOptions;
    std::string mCurrentName;
    int mCurrentIndex = -1;
    int mPendingRemoveIndex = -1;
    Dialogs::TextInputPopup* mTextInputPopup = nullptr;
    Dialogs::MessagePopup* mMessagePopup = nullptr;
    boost::signals2::signal<void()>* mCustomItemClicked = nullptr;
    boost::signals2::signal<void(int)>* mGlobalPresetClicked = nullptr;
};

// The same combo box bound to a discrete parameter whose index (less "target-id-offset") chooses
// the target ("localpresetcombobrowser_controlled").
class LocalPresetComboboxBrowserControlled : public LocalPresetComboboxBrowser, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException when the parameter is not discrete.
    static std::unique_ptr<LocalPresetComboboxBrowserControlled> Create(const rapidxml::xml_node<>& node,
                                                                        const std::string& name,
                                                                        DeclarativeUI::UIBuilder& builder);

    LocalPresetComboboxBrowserControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                         std::uint32_t paramId);
    ~LocalPresetComboboxBrowserControlled() override;

    void OnParamValueChanged(std::uint32_t paramId) override;
    void SetTargetIdOffset(int offset) { mTargetIdOffset = offset; }

private:
    int mTargetIdOffset = 0;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
