// What the sample browser does on disk: imports into the user banks, the folder list file of the
// folder view, and deletions. Every path comes from outside (slots fed by file choosers, rows,
// parameters, the list file), so each write or removal first proves where it lands.

#include "SampleBrowser/Views/NewSampleBrowser.h"

#include "SampleBrowser/Views/SampleBankFiles.h"
#include "PresetFolderNames.h"

#include <CLog.h>
#include <xml_tools.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::SampleBrowser {

namespace {

// The first "folderpath" element of the list file's "rootnode" and its following siblings.
template <class Visit>
void ForEachListedFolder(rapidxml::xml_node<>& root, Visit&& visit)
{
    for (rapidxml::xml_node<>* entry = root.first_node("folderpath"); entry != nullptr;)
    {
        rapidxml::xml_node<>* next = entry->next_sibling();
        if (const rapidxml::xml_attribute<>* path = entry->first_attribute("path"))
            if (!visit(*entry, std::string(path->value(), path->value_size())))
                return;
        entry = next;
    }
}

} // namespace

bool NewSampleBrowser::HasSampleExtension(const std::string& path) const
{
    return mSampleList != nullptr && mSampleList->HasAcceptedExtension(path);
}

bool NewSampleBrowser::IsDeletableSample(const std::string& path) const
{
    return IsSampleFileIn(path, mSoundDesignMode ? mSettings.mRootFolder
                                                 : mSettings.mRootFolder + "/" + std::string(UserFolderName));
}

// ---- imports

void NewSampleBrowser::AddSample(const std::string& path, bool refresh, bool load)
{
    ImportSample(path, refresh, load);
}

void NewSampleBrowser::AddFolder(const std::string& path, bool refresh)
{
    if (!mFolderView)
    {
        ImportFolder(path, refresh);
        return;
    }
    if (mSampleList != nullptr)
        mSampleList->SetRootFolder(path, refresh, false, false);
    RecordAddedFolder(path);
    mShownBank = path;
    Refresh(true, true, false, false);
}

// ---- the folder list of the folder view

void NewSampleBrowser::RecordAddedFolder(const std::string& path)
{
    const std::string file = mSettings.mRootFolder + "/" + kFolderListFile;
    rapidxml::xml_document<> document;
    std::string text;
    rapidxml::xml_node<>* root = nullptr;
    std::error_code error;
    try
    {
        if (fs::exists(file, error))
        {
            ParseXmlFile(file, document, text, false);
            root = document.first_node("rootnode");
            if (root == nullptr)
                return;
        }
        else if ((root = CreateXmlDocument(&document)) == nullptr)
        {
            LogError("internal", std::string("Error on creating ") + kFolderListFile + " file.");
            return;
        }
    }
    catch (...)
    {
        // A damaged list is left as it is: writing it anew would drop every folder it names.
        LogError("internal", std::string("Cannot parse ") + kFolderListFile + " file. File is corupted.");
        return;
    }
    bool listed = false;
    ForEachListedFolder(*root, [&](rapidxml::xml_node<>&, const std::string& listedPath) {
        listed = listedPath == path;
        return !listed;
    });
    if (listed)
        return;
    AddXmlAttribute(&document, AddXmlNode(&document, "folderpath", root), "path", path);
    if (!SaveXmlFile(file, &document))
    {
        LogError("internal", std::string("Cannot write ") + kFolderListFile + " file.");
        ShowFileError("Folder not kept", "The folder " + path + " cannot be remembered: " + file +
                                             " cannot be written.");
    }
}

bool NewSampleBrowser::ForgetAddedFolder(const std::string& path)
{
    const std::string file = mSettings.mRootFolder + "/" + kFolderListFile;
    rapidxml::xml_document<> document;
    std::string text;
    std::error_code error;
    if (!fs::exists(file, error))
        return false;
    try
    {
        ParseXmlFile(file, document, text, false);
    }
    catch (...)
    {
        LogError("internal", std::string("Cannot parse ") + kFolderListFile + " file. File is corupted.");
        return false;
    }
    rapidxml::xml_node<>* root = document.first_node("rootnode");
    if (root == nullptr)
        return false;
    bool removed = false;
    ForEachListedFolder(*root, [&](rapidxml::xml_node<>& entry, const std::string& listedPath) {
        if (listedPath != path)
            return true;
        root->remove_node(&entry);
        removed = true;
        return false;
    });
    if (!removed)
        return false;
    if (!SaveXmlFile(file, &document))
    {
        LogError("internal", std::string("Cannot write ") + kFolderListFile + " file.");
        ShowFileError("Folder not removed", file + " cannot be written.");
        return false;
    }
    return true;
}

// ---- deletions

void NewSampleBrowser::OnBankRemoved(const std::string& name)
{
    if (mFolderView)
    {
        // Only the list entry goes: the folder and its files are the user's own, anywhere on disk.
        if (ForgetAddedFolder(name))
            Emit(mSource, mRemovedFolder, name);
        if (name.empty() || mShownBank.find(name) != std::string::npos)
            mShownBank.clear();
        Refresh(true, true, true, false);
        if (mCurrentBankList != nullptr && (name == mParamBank || mCurrentBankList->GetNumItems() == 0))
            mParamBank.clear();
        return;
    }
    const std::string dir = RemoveUserBank(name);
    if (dir.empty())
        return;
    if (name == mShownBank)
        SwitchToBankList(true, mSettings.mDefaultBank);
    ForgetRemovedBank(name, dir, mParamSamplePath);
}

void NewSampleBrowser::OnSampleRemoved(const std::string& path)
{
    if (path.empty())
        return;
    // Rows of the folder view are the user's own files anywhere on disk; only the samples of the
    // user banks (and, for the sound designers, the factory ones) are deleted, one file at a time.
    if (mFolderView || !IsDeletableSample(path))
    {
        NORVANE_LOG("sample", CLog::Warning, "Sample not deleted, outside the banks: ", path);
        ShowFileError("Not deleted", "Only the samples of your own banks can be deleted.");
        return;
    }
    std::error_code error;
    if (!fs::remove(path, error))
        return;
    postMessage(new ReloadMessage(ReloadMessage::kSamples));
    Emit(mSource, mRemovedSample, path);
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
