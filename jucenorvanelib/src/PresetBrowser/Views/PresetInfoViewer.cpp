#include "PresetBrowser/Views/PresetInfoViewer.h"

#include "Dialogs/MessagePopup.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::Views {

PresetInfoViewer::PresetInfoViewer(const std::string& name, IPresetManager* presetManager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mPresetManager(presetManager)
{
}

PresetInfoViewer::~PresetInfoViewer()
{
    if (mDelete != nullptr)
        mDelete->RemoveListener(this);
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

void PresetInfoViewer::OnPresetManagerChanged()
{
    RunUserAction("PresetInfoViewer preset manager changed", nullptr, [&] { UpdateInfo(); });
}

void PresetInfoViewer::OnPresetLoaded()
{
    RunUserAction("PresetInfoViewer preset loaded", nullptr, [&] { UpdateInfo(); });
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
