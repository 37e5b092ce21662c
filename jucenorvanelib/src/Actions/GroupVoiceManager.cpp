/*
 * Lets each voice be assigned to a group of settings and tracks which group is being edited. A
 * voice is an edit button paired with a combobox, and its group is read from the combobox whenever
 * needed. The current group can change through an edit button, the manager's own parameter, the
 * EditGroup1 slot or the assignment menu, and each path ends in GroupChanged, which updates the
 * buttons and emits the signal. A click on a combobox opens the menu, whose answer arrives later
 * in ApplyAssignChoice. Group indexes run from 0 to one below the voice count, so there can be as
 * many groups as voices.
 */
#include "Actions/GroupVoiceManager.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "Widgets/Button.h"
#include "Widgets/Combobox.h"
#include "XMLUtils.h"

#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

// Where the description's faults say they were found, with the lines they give.
constexpr const char* kGroupVoiceManagerSource = "GroupVoiceManager";

// The view points into the XML document's buffer, so a caller that keeps the text must copy it.
// The stored size is used, so no terminating null is needed.
std::string_view ValueOf(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

constexpr const char* kAssignHeader = "Assign To";
constexpr const char* kCreateNewGroup = "Create New group";

// A preset-style write of the slot, ended however the work inside ends.
class PresetLoadingScope
{
public:
    PresetLoadingScope(IPresetManager& manager, int slot) : mManager(manager), mSlot(slot)
    {
        mManager.SetPresetLoadingParam(true, mSlot);
    }
    ~PresetLoadingScope() { mManager.SetPresetLoadingParam(false, mSlot); }
    // A copy would have its own destructor and end the loading state a second time.
    PresetLoadingScope(const PresetLoadingScope&) = delete;
    PresetLoadingScope& operator=(const PresetLoadingScope&) = delete;

private:
    IPresetManager& mManager;
    int mSlot;
};

// The default way to show the menu. It returns at once and calls done later with the chosen id, or
// 0 when the menu is dismissed. The menu is copied because showing it needs a non-const object.
void ShowToolkitMenu(const juce::PopupMenu& menu, juce::Component& at, std::function<void(int)> done)
{
    juce::PopupMenu shown(menu);
    shown.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&at), std::move(done));
}

} // namespace

GroupVoiceManager::GroupVoiceManager(const std::string& name, int voiceCount, IPresetManager& presetManager,
                                     DUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& paramIds)
    : ISmartComponentListener(name + "_Listener"),
      IViewControlled(generator, paramIds, nullptr),
      mPresetManager(presetManager),
      mVoiceCount(voiceCount),
      mMenuShower(ShowToolkitMenu)
{
    RegisterSignal("CurrentEditedGroupChanged", DUI::SignatureOf<void(int)>, &mCurrentEditedGroupChanged);
    // Despite its name, the slot selects the group of the first voice, as at start-up, whichever
    // group that is.
    RegisterSlot("EditGroup1", DUI::SignatureOf<void()>, std::function<void()>([this] { onAllGUILoaded(); }));
}

// Clearing the flag first turns a menu callback still pending into a no-op. The component pointers
// used below are valid because onSmartComponentDeleted empties the list as soon as one of the
// components goes.
GroupVoiceManager::~GroupVoiceManager()
{
    *mAlive = false;
    for (const VoiceEntry& voice : mVoices)
    {
        voice.mEditButton->RemoveListener(this);
        voice.mGroupCombobox->RemoveListener(this);
    }
}

std::unique_ptr<GroupVoiceManager> GroupVoiceManager::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                             IPresetManager& presetManager, DUI::SShared& shared,
                                                             const ChildWalk& walk)
{
    const auto* countAttribute = node.first_attribute("nb-voices");
    XMLUtils::CheckRequiredAttribute(countAttribute, kGroupVoiceManagerSource, 227, "nb-voices");
    // The attribute may be an expression, and its result is cut towards zero: 4.9 gives 4 voices
    // and -0.5 gives 0, while -1 is refused below.
    const double count = std::trunc(XMLUtils::EvaluateExpression(shared, ValueOf(*countAttribute)));
    // Taken as an int below: a value outside the ints (or not a number) has no count to give.
    if (!(count >= 0.0 && count <= static_cast<double>(std::numeric_limits<int>::max())))
        throw CException("GroupVoiceManager " + name + ": \"nb-voices\" is not a voice count", "Create", __LINE__);
    const DUI::SParameterAttribute parameters = DUI::ReadParametersAttributes(&node, name, shared, "param");
    std::vector<std::uint32_t> edited;
    if (parameters.mParamId != DUI::SParameterAttribute::kNoParam)
        edited.push_back(parameters.mParamId);
    // Without a parameter the manager gets no generator and no ids; OnParamValueChanged tests
    // HasController for that case.
    auto manager = std::make_unique<GroupVoiceManager>(name, static_cast<int>(count), presetManager,
                                                       edited.empty() ? nullptr : parameters.mGenerator, edited);
    if (const auto* prefix = node.first_attribute("group-prefix"))
        manager->SetGroupPrefix(std::string(ValueOf(*prefix)));

    // The lines the faults of each attribute give: the attribute's own, then the lookup's.
    const auto find = [&](const rapidxml::xml_node<>& child, const char* attributeName, int line, int lookupLine) {
        const auto* attribute = child.first_attribute(attributeName);
        XMLUtils::CheckRequiredAttribute(attribute, kGroupVoiceManagerSource, line, attributeName);
        // Constants in the title are resolved before the lookup, and the component must already be
        // in the shared map. The resolved title is returned too, for the callers' error texts.
        const std::string title = shared.ResolveConstants(ValueOf(*attribute));
        const auto found = shared.mComponents.find(title);
        if (found == shared.mComponents.end() || found->second == nullptr)
            throw CException("Child component " + title + " not found for GroupVoiceManager " + name, "operator()",
                             lookupLine);
        return std::make_pair(title, found->second);
    };
    WalkChildren(walk, node, [&](const rapidxml::xml_node<>& child) {
        if (std::string_view(child.name(), child.name_size()) != "children")
            return;
        const auto [groupTitle, group] = find(child, "group_component", 244, 249);
        // The map holds the components by their base type, so the cast also checks that the
        // description named the right kind of widget.
        auto* combobox = dynamic_cast<Widgets::Combobox*>(group);
        if (combobox == nullptr)
            throw CException("Child component " + groupTitle + " should be a combobox for GroupVoiceManager " + name,
                             "operator()", 253);
        const auto [editTitle, edit] = find(child, "edit_component", 257, 261);
        auto* button = dynamic_cast<Widgets::Button*>(edit);
        if (button == nullptr)
            throw CException("Child component " + editTitle + " should be a button for GroupVoiceManager " + name,
                             "operator()", 265);
        // The order of the children sets the voice indexes. Fewer children than "nb-voices" are
        // accepted; one too many throws, and destroying the manager then unsubscribes it from the
        // voices already added.
        manager->AddVoice(*button, *combobox);
    });
    return manager;
}

void GroupVoiceManager::AddVoice(Widgets::Button& editButton, Widgets::Combobox& groupCombobox)
{
    // The limit is tested before subscribing, so a refused pair is left without a listener. With a
    // maximum of 4, the fifth call gets count 5 and throws.
    const int count = static_cast<int>(mVoices.size()) + 1;
    if (count > mVoiceCount)
        throw CException("Too many children [" + std::to_string(count) + "] for component " + GetListenerName() +
                             "[Max=" + std::to_string(mVoiceCount) + "]",
                         kGroupVoiceManagerSource, 71);
    editButton.AddListener(this);
    groupCombobox.AddListener(this);
    mVoices.push_back({static_cast<int>(mVoices.size()), &editButton, &groupCombobox});
}

// Returns an index from 0 to mVoiceCount - 1 in every case where voices exist. An unknown voice or
// a combobox value out of range is logged and reported as group 0, which callers cannot tell from
// a real group 0.
int GroupVoiceManager::GetVoiceGroupIdx(int voice) const
{
    if (voice < 0 || voice >= mVoiceCount || static_cast<std::size_t>(voice) >= mVoices.size())
    {
        NORVANE_LOG("parameters", CLog::Error, "GroupVoiceManager : Invalid Voice Idx : ", voice);
        return 0;
    }
    const Widgets::Combobox& combobox = *mVoices[static_cast<std::size_t>(voice)].mGroupCombobox;
    const int group = combobox.GetParamIdxDisplayed();
    if (group >= 0 && group < mVoiceCount)
        return group;
    NORVANE_LOG("parameters", CLog::Error, "GroupVoiceManager : Invalid Value for GroupID recorded for combobox ",
                combobox.GetTitle(), " : ", group);
    return 0;
}

// The set removes duplicates and sorts: voices in groups 2, 0 and 2 give {0, 2}. BuildAssignMenu
// relies on that order for its items.
std::set<int> GroupVoiceManager::GroupsInUse() const
{
    std::set<int> groups;
    for (std::size_t v = 0; v < mVoices.size(); ++v)
        groups.insert(GetVoiceGroupIdx(static_cast<int>(v)));
    return groups;
}

void GroupVoiceManager::GroupChanged()
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, "GroupVoiceManager : GroupChanged ");
    // Several buttons can be lit at once, one for each voice in the current group. The combobox
    // value is compared as it is, without GetVoiceGroupIdx's fallback to 0. The signal follows, so
    // its receivers run with the buttons already up to date.
    for (const VoiceEntry& voice : mVoices)
        voice.mEditButton->SetToggleState(voice.mGroupCombobox->GetParamIdxDisplayed() == mCurrentGroup);
    mCurrentEditedGroupChanged(mCurrentGroup);
}

// With no voices the current group stays as it was, but it is still announced.
void GroupVoiceManager::onAllGUILoaded()
{
    if (!mVoices.empty())
        mCurrentGroup = GetVoiceGroupIdx(0);
    GroupChanged();
}

void GroupVoiceManager::OnParamValueChanged(std::uint32_t)
{
    if (!HasController())
        return;
    const int group = GetParameterController(kCurrent)->GetDiscreteIndex();
    // A notification that repeats the current group stops here, so the buttons and the signal are
    // not triggered again.
    if (group == mCurrentGroup)
        return;
    mCurrentGroup = group;
    GroupChanged();
}

void GroupVoiceManager::onSmartComponentDeleted(DUI::SmartComponent* component)
{
    // The other voices' components stop being heard of too: the list goes as a whole.
    for (const VoiceEntry& voice : mVoices)
    {
        // The component being deleted is skipped and only its partner and the other voices'
        // components are unsubscribed. With the list empty, the destructor and a late menu answer
        // find no stale pointers.
        if (voice.mEditButton != component)
            voice.mEditButton->RemoveListener(this);
        if (voice.mGroupCombobox != component)
            voice.mGroupCombobox->RemoveListener(this);
    }
    mVoices.clear();
}

void GroupVoiceManager::onSmartComponentClicked(DUI::SmartComponent* component, const juce::MouseEvent&)
{
    for (std::size_t i = 0; i < mVoices.size(); ++i)
    {
        if (component == mVoices[i].mEditButton)
        {
            // The edit button selects the clicked voice's group, so every voice sharing that group
            // lights up with it.
            mCurrentGroup = GetVoiceGroupIdx(static_cast<int>(i));
            GroupChanged();
        }
        else if (component == mVoices[i].mGroupCombobox)
        {
            ShowAssignMenu(static_cast<int>(i));
            return;
        }
    }
}

// ---------------------------------------------------------------- assignment menu

juce::PopupMenu GroupVoiceManager::BuildAssignMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader(kAssignHeader);
    const std::set<int> groups = GroupsInUse();
    // Item ids are the group index plus one, because 0 is what the menu returns when dismissed.
    // The label counts from one as well, so group 0 appears as the prefix followed by 1.
    for (const int group : groups)
        menu.addItem(group + 1, juce::String::fromUTF8((mGroupPrefix + std::to_string(group + 1)).c_str()), true,
                     false);
    // A new group is offered only while an index is free. Its id cannot clash with a group's: with
    // 4 voices the groups use ids 1 to 4 and the new group gets 5.
    if (static_cast<int>(groups.size()) != mVoiceCount)
    {
        menu.addSeparator();
        menu.addItem(mVoiceCount + 1, kCreateNewGroup, true, false);
    }
    return menu;
}

void GroupVoiceManager::ShowAssignMenu(int voice)
{
    Widgets::Combobox& at = *mVoices[static_cast<std::size_t>(voice)].mGroupCombobox;
    // The answer can come after the manager is destroyed, so the callback holds only a weak
    // reference to the flag and touches this after checking it. The voice is passed as an index,
    // not a pointer, so that ApplyAssignChoice can check it against the list as it is then.
    mMenuShower(BuildAssignMenu(), at, [this, voice, alive = std::weak_ptr<bool>(mAlive)](int id) {
        DUI::GuiBorder::Run("GroupVoiceManager menu", [&] {
            if (const auto living = alive.lock(); living != nullptr && *living)
                ApplyAssignChoice(voice, id);
        });
    });
}

bool GroupVoiceManager::CopyCurrentGroupInto(int group)
{
    try
    {
        // The slot is read once, so the loading state is ended for the same slot it was begun for,
        // even if the current slot changes during the copy.
        const int slot = mPresetManager.mCurrentSlot;
        // The scope ends before the catch block runs, so the loading state is already off when a
        // failure is logged.
        const PresetLoadingScope loading(mPresetManager, slot);
        mPresetManager.AssertPresetParamWrapper();
        IPresetParamWrapper& wrapper = *mPresetManager.mPresetParamWrapper;
        wrapper.PrepareApply(slot);
        wrapper.CopyChildParameters(mCurrentGroup, group, slot, 0);
        return true;
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("gui", CLog::Error, "GroupVoiceManager : group ", mCurrentGroup, " not copied into group ", group,
                    ": ", e.what());
        return false;
    }
}

void GroupVoiceManager::ApplyAssignChoice(int voice, int menuId)
{
    // The voice list may have gone while the menu was open.
    if (voice < 0 || static_cast<std::size_t>(voice) >= mVoices.size())
        return;
    // This undoes the plus one of the menu ids: mVoiceCount means a new group, and a dismissed
    // menu gives -1, which the range check below turns away.
    int chosen = menuId - 1;
    if (chosen == mVoiceCount)
    {
        // The groups are read again because they may have changed while the menu was open. The
        // lowest free index is taken: with {0, 1, 3} in use the new group is 2.
        const std::set<int> groups = GroupsInUse();
        int fresh = 0;
        while (groups.contains(fresh))
            ++fresh;
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, "Assign Voice ", voice, " to NEW group ", fresh);
        // A failed copy leaves the voice where it was rather than in a group of stale settings.
        if (mCurrentGroup >= 0 && !CopyCurrentGroupInto(fresh))
            return;
        chosen = fresh;
    }
    else
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, "Assign Voice ", voice, " to group ", chosen);
    if (chosen < 0 || chosen >= mVoiceCount)
        return;

    Widgets::Combobox& combobox = *mVoices[static_cast<std::size_t>(voice)].mGroupCombobox;
    if (!combobox.HasController())
        return;
    DUI::IParameterController& controller = *combobox.GetParameterController(kCurrent);
    const int items = controller.GetNbDiscreteValues();
    // A parameter without items has no position for a group.
    if (items < 1)
        return;
    // The parameter takes a normalised value: group 2 of 5 items becomes 2 / 4 = 0.5. A single
    // item has only position 0, and dividing by items - 1 would be a division by zero.
    const float value = items == 1 ? 0.0f : static_cast<float>(chosen) / static_cast<float>(items - 1);
    combobox.SetNotifiedParamsValue(true, value);
    combobox.AnnounceParamValueChangedWithId(static_cast<int>(controller.mParamId), value);
    // Editing follows the voice into its group. This comes after the combobox has been given its
    // new value, because GroupChanged reads the comboboxes to decide which buttons light up.
    mCurrentGroup = chosen;
    GroupChanged();
}

} // namespace Norvane::JuceNorvaneLib::Actions
