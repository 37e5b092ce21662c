#pragma once

#include "Actions/ChildWalk.h"
#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/Signals.h"
#include "DeclarativeUI/Slots.h"

#include <rapidxml/rapidxml.hpp>

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class Button;
class Combobox;
} // namespace Norvane::JuceNorvaneLib::Widgets

namespace Norvane::JuceNorvaneLib::Actions {

// Puts the voices of the instrument into groups and chooses the group being edited. Each voice is
// a group combobox (its displayed item is the voice's group) and an edit button. The edit buttons
// of the voices in the current group are lit and every change is announced by
// "CurrentEditedGroupChanged". A click on an edit button edits that voice's group; a click on a
// group combobox opens the "Assign To" menu: the groups in use and, while one is free, "Create New
// group", which copies the current group's settings into the lowest free group through the preset
// manager before giving it to the voice. The bound parameter, when it changes, names the current
// group by its item index.
//
// The menu is shown without a nested event loop; its answer arrives later (the current group may
// have changed meanwhile and the copy uses the one at that moment).
//
// Thread: the message thread only.
class GroupVoiceManager : public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::IViewControlled
{
public:
    struct VoiceEntry
    {
        int mIndex = 0;
        Widgets::Button* mEditButton = nullptr;
        Widgets::Combobox* mGroupCombobox = nullptr;
    };

    // Shows the menu at the component and hands the chosen id (0 when dismissed) to done, now or
    // later. The default shows the toolkit's popup menu.
    using MenuShower =
        std::function<void(const juce::PopupMenu& menu, juce::Component& at, std::function<void(int)> done)>;

    static constexpr const char* kDefaultGroupPrefix = "G";

    GroupVoiceManager(const std::string& name, int voiceCount, IPresetManager& presetManager,
                      DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& paramIds);
    ~GroupVoiceManager() override;

    // Throws CException for a missing "nb-voices", "group_component" or "edit_component", a voice
    // component that cannot be found or is of the wrong kind, more voices than "nb-voices", and a
    // count that is no int from 0 up.
    static std::unique_ptr<GroupVoiceManager> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     IPresetManager& presetManager, DeclarativeUI::SShared& shared,
                                                     const ChildWalk& walk = {});
    void AddVoice(Widgets::Button& editButton, Widgets::Combobox& groupCombobox);

    // The voice's group (its combobox's displayed item); 0, after an error log, for a voice or a
    // displayed item outside the groups.
    int GetVoiceGroupIdx(int voice) const;
    int GetCurrentGroup() const { return mCurrentGroup; }
    int GetVoiceCount() const { return mVoiceCount; }
    const std::vector<VoiceEntry>& GetVoices() const { return mVoices; }
    void SetGroupPrefix(std::string prefix) { mGroupPrefix = std::move(prefix); }
    void SetMenuShower(MenuShower shower) { mMenuShower = std::move(shower); }

    // The "Assign To" menu of a voice, and what its answer does (id 0: dismissed).
    juce::PopupMenu BuildAssignMenu() const;
    void ApplyAssignChoice(int voice, int menuId);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override;
    void OnParamValueChanged(std::uint32_t paramId) override;

private:
    std::set<int> GroupsInUse() const;
    void ShowAssignMenu(int voice);
    // Copies the current group's settings into the group; false (logged) when the copy failed.
    bool CopyCurrentGroupInto(int group);
    void GroupChanged();

    IPresetManager& mPresetManager;
    int mVoiceCount;
    std::vector<VoiceEntry> mVoices;
    int mCurrentGroup = -1;
    std::string mGroupPrefix = kDefaultGroupPrefix;
    boost::signals2::signal<void(int)> mCurrentEditedGroupChanged;
    MenuShower mMenuShower;
    // Answers of a menu that closes after the manager went are dropped.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Norvane::JuceNorvaneLib::Actions
