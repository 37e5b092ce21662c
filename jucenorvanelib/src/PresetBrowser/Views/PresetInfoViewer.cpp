#include "PresetBrowser/Views/PresetInfoViewer.h"

#include "Dialogs/MessagePopup.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "Widgets/TextBox.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <algorithm>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::Views {

PresetInfoViewer::PresetInfoViewer(const std::string& name, IPresetManager* presetManager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager)
{
}

namespace {

constexpr const char* kEditableChildren[] = {"Preset Name", "Preset Pack", "Preset Designer", "Preset Comment"};

} // namespace

PresetInfoViewer::~PresetInfoViewer()
{
    if (mDelete != nullptr)
        mDelete->RemoveListener(this);
    for (SmartComponent* box : mEditBoxes)
        box->RemoveListener(this);
    if (mListening)
        mPresetManager->mListeners.erase(this);
}

void PresetInfoViewer::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    mDelete = FindChild(kDeleteButton, true, 1);
    if (mDelete != nullptr)
        mDelete->AddListener(this);
    for (const char* child : kEditableChildren)
        if (auto* box = dynamic_cast<Widgets::TextBox*>(FindChild(child, true, 1)))
        {
            box->AddListener(this);
            mEditBoxes.push_back(box);
        }
    if (mPresetManager != nullptr && !mListening)
    {
        mPresetManager->mListeners.insert(this);
        mListening = true;
    }
    UpdateInfo();
}

void PresetInfoViewer::UpdateInfo()
{
    if (mPresetManager == nullptr)
        return;
    mShown = mPresetManager->mCurrentPreset.mId;
    mShownPath = mPresetManager->mCurrentPath;
    const auto show = [&](const char* child, const std::string& text) {
        if (SmartComponent* component = FindChild(child, true, 1))
            component->SetText(text);
    };
    show("Preset Name", mShown.mName);
    show("Preset Pack", mShown.mBank);
    show("Preset Type", PresetBrowserResultList::TypeText(mShown.mType, mShown.mSubtype));
    show("Preset Designer", mShown.mSoundDesigner);
    show("Preset Comment", mShown.mComment);
}

std::string PresetInfoViewer::DeleteQuestion(const std::vector<std::string>& names)
{
    std::string text = "Are you sure you want to delete " + std::to_string(names.size()) + " preset"
                       + (names.size() >= 2 ? "s" : "") + "?";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "\n" : ", ") + names[i];
    return text;
}

void PresetInfoViewer::DeletePreset()
{
    if (mPresetManager == nullptr || mMessagePopup == nullptr || mShownPath.empty())
        return;
    if (mShown.mIsFactory && !mPresetManager->IsSoundDesignModeEnabled())
    {
        OpenMessagePopup("Delete", kRefusal, false);
        return;
    }
    // The question is about the preset shown now: the answer deletes that file, whatever is
    // selected or shown by the time it comes.
    const juce::Component::SafePointer<PresetInfoViewer> safe(this);
    const std::string path = mShownPath;
    Ask(*mMessagePopup, {Dialogs::MessageKind::Save, "Delete", DeleteQuestion({mShown.mName}), "Ok",
                         [safe, path] {
                             if (PresetInfoViewer* viewer = safe.getComponent())
                                 RunUserAction("PresetInfoViewer delete", viewer, [&] { viewer->DeleteShown(path); });
                         },
                         {}});
}

void PresetInfoViewer::DeleteShown(const std::string& path)
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr)
        return;
    if (!browser->DeletePreset(path))
        throw std::runtime_error("The preset could not be deleted.");
    browser->RefreshResults();
    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
}

void PresetInfoViewer::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component != nullptr && component == mDelete)
        RunUserAction("PresetInfoViewer click", this, [&] { DeletePreset(); });
}

std::string PresetInfoViewer::BoxText(const char* child) const
{
    const SmartComponent* box = FindChild(child, true, 1);
    return box != nullptr ? box->GetText() : std::string();
}

bool PresetInfoViewer::SaveChanges()
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    if (browser == nullptr || mShownPath.empty())
        return false;
    // The edited mark is no part of the name; blanks around the details are dropped.
    std::string name = BoxText("Preset Name");
    if (!name.empty() && name.back() == '*')
        name.pop_back();
    PresetDataId edited = mShown;
    edited.mName = PresetSavePopup::Trim(name);
    edited.mBank = PresetSavePopup::Trim(BoxText("Preset Pack"));
    edited.mSoundDesigner = PresetSavePopup::Trim(BoxText("Preset Designer"));
    edited.mComment = BoxText("Preset Comment");
    if (edited.mName == mShown.mName && edited.mBank == mShown.mBank &&
        edited.mSoundDesigner == mShown.mSoundDesigner && edited.mComment == mShown.mComment)
        return true;
    if (edited.mName.empty() || edited.mBank.empty() || !browser->SaveOrRenamePreset({edited, mShownPath}))
    {
        OpenMessagePopup("Operation canceled",
                         "The preset could not be saved as " + edited.mBank + "/" + edited.mName + ".", false);
        UpdateInfo();
        return false;
    }
    edited.mIsFactory = false;
    const std::string path = browser->GetPresetTargetPath(edited);
    // The preset playing is the one renamed: the toolbar and the next save follow it.
    if (mShownPath == mPresetManager->mCurrentPath)
    {
        mPresetManager->mCurrentPath = path;
        PresetDataId& current = mPresetManager->mCurrentPreset.mId;
        current.mName = edited.mName;
        current.mBank = edited.mBank;
        current.mSoundDesigner = edited.mSoundDesigner;
        current.mComment = edited.mComment;
        current.mIsFactory = false;
    }
    mShown = edited;
    mShownPath = path;
    browser->RefreshResults();
    mPresetManager->PostListenerMessage(IPresetManager::kPresetManagerChanged);
    return true;
}

void PresetInfoViewer::FocusResultList()
{
    std::vector<juce::Component*> pending{getTopLevelComponent()};
    while (!pending.empty())
    {
        juce::Component* component = pending.back();
        pending.pop_back();
        if (auto* list = dynamic_cast<PresetBrowserResultList*>(component); list != nullptr && list->isShowing())
            return list->grabKeyboardFocus();
        for (juce::Component* child : component->getChildren())
            pending.push_back(child);
    }
}

void PresetInfoViewer::onSmartComponentEditFinished(DeclarativeUI::SmartComponent* component, bool validated)
{
    if (std::find(mEditBoxes.begin(), mEditBoxes.end(), component) == mEditBoxes.end())
        return;
    RunUserAction("PresetInfoViewer edit", this, [&] {
        if (validated)
            SaveChanges();
        else
            FocusResultList();
    });
}

void PresetInfoViewer::OnPresetManagerChanged()
{
    RunUserAction("PresetInfoViewer preset manager changed", nullptr, [&] { UpdateInfo(); });
}

void PresetInfoViewer::OnPresetLoaded()
{
    RunUserAction("PresetInfoViewer preset loaded", nullptr, [&] { UpdateInfo(); });
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
