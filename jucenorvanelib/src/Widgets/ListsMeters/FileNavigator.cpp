/*
 * Builds the navigator from an XML node, opens choosers and turns their results into signals and a
 * stored folder. A slot call or a click on the selector child goes to OpenBrowser, which hands
 * mOpener a callback; ApplyChoice runs from that callback once the user has finished, so nothing
 * is known when OpenBrowser returns. The start folder travels in a loop through the parameter:
 * ApplyChoice writes it with StoreFolder, and OnParamValueChanged reads it back into mLastFolder
 * for the next dialog. UpdateAfterChildrenLoading has to run after the selector name is set and
 * the children exist, otherwise no selector is attached.
 */
#include "Widgets/ListsMeters/FileNavigator.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <stlutils/PlatformFolders.h>

#include <filesystem>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// What the toolkit's chooser needs for each kind of choice.
int ChooserFlags(FileNavigator::Kind kind)
{
    using F = juce::FileBrowserComponent;
    switch (kind)
    {
    case FileNavigator::Kind::Files: return F::openMode | F::canSelectFiles | F::canSelectMultipleItems;
    case FileNavigator::Kind::Folder: return F::openMode | F::canSelectDirectories;
    // File leaves the switch for the return below, which also serves as the result for a value
    // outside the enum.
    case FileNavigator::Kind::File: break;
    }
    return F::openMode | F::canSelectFiles;
}

// "/a/b.wav" gives "/a", and "/a/b" gives "/a" whether b is a file or a folder; a bare name gives
// an empty string.
std::string ParentOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

// With kNoParam the base gets an empty id list instead of one holding the marker value.
// mLastFolder is initialised from mDefaultLocation, so the header must keep declaring the default
// first.
FileNavigator::FileNavigator(const std::string& name, const std::string& wildcard,
                             DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : SmartComponent(name),
      IViewControlled(generator, paramId == kNoParam ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{paramId},
                      this),
      ISmartComponentListener(name + "_Listener"),
      mDefaultLocation(juce::File::getSpecialLocation(juce::File::userHomeDirectory)), mLastFolder(mDefaultLocation),
      mPatterns(wildcard)
{
    CreateSlot<void()>("OpenFileBrowser", [this] { OpenBrowser(Kind::File, true); });
    CreateSlot<void()>("OpenMultiFileBrowser", [this] { OpenBrowser(Kind::Files, true); });
    CreateSlot<void()>("OpenFolderBrowser", [this] { OpenBrowser(Kind::Folder, true); });
    CreateSlot<void(int)>("UseDefaultPath", [this](int v) { mUseDefaultLocation = v > 0; });
    mFileChanged = CreateSignal<void(const std::string&)>("FileChanged");
    mMultiFileChanged = CreateSignal<void(const std::string&)>("MultiFileChanged");
    mFolderChanged = CreateSignal<void(const std::string&)>("FolderChanged");
    mFileChangedVoid = CreateSignal<void()>("FileChangedVoid");
    // The toolkit's own dialog: the native one on Linux would change the host's working folder.
    mOpener = [this](Kind kind, const std::string& title, const juce::File& start, const std::string& patterns,
                     std::function<void(std::vector<juce::File>)> done) {
        // The chooser is a member because it has to outlive this call while the dialog is open.
        // Assigning a new one destroys the previous chooser, so one navigator has at most one
        // dialog at a time. The first false selects the non-native dialog.
        mChooser = std::make_unique<juce::FileChooser>(title, start, patterns, false, false, nullptr);
        mChooser->launchAsync(ChooserFlags(kind), [done = std::move(done)](const juce::FileChooser& chooser) {
            std::vector<juce::File> files;
            for (const juce::File& file : chooser.getResults())
                files.push_back(file);
            // A cancelled dialog has no results, so done receives an empty vector, which
            // ApplyChoice treats as a cancel.
            done(std::move(files));
        });
    };
}

FileNavigator::~FileNavigator()
{
    // The chooser goes first, while the members its callback would reach are still intact.
    mChooser.reset();
    if (mSelector != nullptr)
        mSelector->RemoveListener(this);
}

std::unique_ptr<FileNavigator> FileNavigator::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    std::uint32_t paramId = kNoParam;
    DeclarativeUI::IParameterControllerGenerator* generator = nullptr;
    if (element.first_attribute("param") != nullptr)
    {
        const DeclarativeUI::SParameterAttribute attributes =
            DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
        paramId = attributes.mParamId;
        generator = attributes.mGenerator;
    }
    const auto* wildcard = element.first_attribute("wildcard");
    auto navigator = std::make_unique<FileNavigator>(name, wildcard != nullptr ? wildcard->value() : "*", generator,
                                                     paramId);
    // The constant has to be registered before the loop below, since ResolveConstants may meet it
    // in a default path.
    if (std::string programData; stlutils::GetSpecialFolder(0, programData))
        shared.mConstants["__PROGRAM_DATA__"] = programData;
    // The attribute may be repeated: the candidates are tried in document order and the first
    // existing location wins. If none exists, the home folder from the constructor stays.
    for (const auto* path = element.first_attribute("default-path"); path != nullptr;
         path = path->next_attribute("default-path"))
    {
        const juce::File location(shared.ResolveConstants(path->value()));
        if (location.exists())
        {
            navigator->SetDefaultLocation(location);
            break;
        }
    }
    const NodeAttributes a(element, shared, true);
    Titles titles;
    titles.mFile = a.Text("file-navigator-title", titles.mFile);
    titles.mFiles = a.Text("multifile-navigator-title", titles.mFiles);
    titles.mFolder = a.Text("folder-navigator-title", titles.mFolder);
    navigator->SetTitles(std::move(titles));
    navigator->SetSelectorName(a.Text("selector-name"));
    return navigator;
}

void FileNavigator::UpdateAfterChildrenLoading()
{
    // A selector is optional: without a name mSelector is null and the slots remain the way to
    // open a dialog.
    mSelector = mSelectorName.empty() ? nullptr : FindChild(mSelectorName, false, 1);
    if (mSelector != nullptr)
        mSelector->AddListener(this);
}

void FileNavigator::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null test matters because mSelector is itself null without a selector, and a null
    // component would then compare equal and open a dialog.
    if (component != nullptr && component == mSelector)
        OpenBrowser(Kind::File, true);
}

void FileNavigator::OnParamValueChanged(std::uint32_t paramId)
{
    if (paramId == kNoParam || !HasController())
        return;
    const DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(paramId));
    if (!controller->IsDataParameter())
        return;
    // An empty text means no folder is stored yet, so the previous start folder is kept.
    if (const std::string text = controller->GetDataText(); !text.empty())
        mLastFolder = juce::File(text);
}

void FileNavigator::OpenBrowser(Kind kind, bool notify)
{
    const std::string& title = kind == Kind::File ? mTitles.mFile : kind == Kind::Files ? mTitles.mFiles : mTitles.mFolder;
    // The dialog can outlast this component. The callback holds a SafePointer, which turns null on
    // destruction, and drops the choice in that case.
    juce::Component::SafePointer<FileNavigator> self(this);
    mOpener(kind, title, StartLocation(), mPatterns, [self, kind, notify](std::vector<juce::File> chosen) {
        if (self != nullptr)
            self->ApplyChoice(kind, chosen, notify);
    });
}

// Stores the parent of the chosen path, also when a folder was chosen: picking "/home/a/Samples"
// stores "/home/a". mLastFolder is not touched here; OnParamValueChanged sets it.
void FileNavigator::StoreFolder(const juce::File& chosen)
{
    if (!HasController())
        return;
    const DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
    // Only a data parameter holds a folder; a path that does not fit keeps the stored one rather
    // than a cut, possibly broken, path.
    const std::string folder = ParentOf(chosen.getFullPathName().toStdString());
    if (!controller->IsDataParameter() || folder.size() > kFolderBlockSize)
        return;
    SetParamDataFromString(kCurrent, folder, true);
}

bool FileNavigator::ApplyChoice(Kind kind, const std::vector<juce::File>& chosen, bool notify)
{
    if (chosen.empty())
        return false;
    // The folder is stored ahead of the checks below, so it is updated even when the choice is
    // then refused.
    StoreFolder(chosen.front());
    if (kind == Kind::Files)
    {
        // Each path is followed by a separator, the last one too: two files give
        // "/a/x.wav;/a/y.wav;". One unsuitable entry refuses the whole list before anything is
        // emitted, and mLastChosenPath is left alone for this kind.
        std::string joined;
        for (const juce::File& file : chosen)
        {
            const std::string path = file.getFullPathName().toStdString();
            if (file.isDirectory() || path.find(';') != std::string::npos)
                return false;
            joined += path + ";";
        }
        if (notify)
        {
            Emit("FileNavigator", mMultiFileChanged, joined);
            Emit("FileNavigator", mFileChangedVoid);
        }
        return true;
    }
    const juce::File& file = chosen.front();
    const bool wantFolder = kind == Kind::Folder;
    // A chooser can return a typed name that does not exist, and the entry must also match the
    // requested kind: a folder is refused for File, a file for Folder.
    if (!file.exists() || file.isDirectory() != wantFolder)
        return false;
    mLastChosenPath = file.getFullPathName().toStdString();
    if (notify)
    {
        Emit("FileNavigator", wantFolder ? mFolderChanged : mFileChanged, mLastChosenPath);
        Emit("FileNavigator", mFileChangedVoid);
    }
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
