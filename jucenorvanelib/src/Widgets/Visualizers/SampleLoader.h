#pragma once

#include "AudioFile/SoundFile.h"
#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "Samples/ISamplesManager.h"
#include "Widgets/Button.h"

#include <rapidxml/rapidxml.hpp>

#include <boost/signals2.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// A button that puts an audio file into a sample parameter through the instrument's samples
// manager ("sampleloader"). Other widgets give it paths through its slots: "FileSelected" stores
// the file as it is, "FileSelectedChecked" first opens it and checks its duration, showing what is
// wrong in the shared message popup and storing nothing (the previous sample stays); "FileDeleted"
// and the "ClearIfMatch..." slots empty the sample. After a load it announces the file's name and
// writes a short name into an optional second data parameter ("sample-short-name"). Its error
// state ("Error" after a failed load, or when the stored sample is not found as the editor opens)
// is the result of a checked load.
//
// Thread: the message thread; the manager's reports from another thread (a preset loading in the
// background) are handled on the message thread, while the loader still exists.
class SampleLoader : public Button,
                     public DeclarativeUI::IViewControlledWithParamList,
                     public ISamplesManager::IListener
{
public:
    enum Role : int { kSampleObject = 0, kShortName = 1 };
    struct Options
    {
        bool showMessagePopup = true;
        std::uint64_t maxDurationMs = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t minDurationMs = 0;
    };
    enum class ClearMode { File, Folder };

    // Throws CException without a manager.
    SampleLoader(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const DeclarativeUI::ParamAttributesWithExpectedNames& parameters, ISamplesManager* manager,
                 const Options& options);
    ~SampleLoader() override;

    // Throws CException without a manager or a "sample-object" parameter.
    static std::unique_ptr<SampleLoader> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                DeclarativeUI::SShared& shared, ISamplesManager* manager);

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void UpdateAfterChildrenLoading() override;
    void OnParamValueChanged(std::uint32_t) override {}

    // Opens path and checks its duration before storing it; false (with the popup's message) when
    // it is refused or the manager fails.
    bool LoadSampleChecked(const std::string& path);
    void LoadSample(const std::string& path);
    void LoadSampleIntoParam(const std::string& path, std::uint32_t paramId);
    // Empties the sample of paramId when its stored path (or folder) and path name the same file
    // or one lies inside the other, component by component; an empty path matches nothing.
    void ClearIfMatch(const std::string& path, ClearMode mode, std::uint32_t paramId);
    // The file name of path without folders and extension (the short-name parameter's text).
    static std::string ShortName(const std::string& path);
    // Whether one of the two paths is the other or lies inside it (whole components only).
    static bool PathsMatch(const std::string& a, const std::string& b);

    const std::string& GetLastError() const { return mLastError; }
    // The text shown by the last refusal (empty when none was shown).
    const std::string& GetLastMessage() const { return mLastMessage; }
    ISamplesManager* GetSamplesManager() const { return mManager; }
    const Options& GetOptions() const { return mOptions; }

    // ISamplesManager::IListener, any thread.
    void OnSampleLoaded(std::uint32_t paramId, SampleError outcome, const std::string& fullPath) override;
    void OnSamplesManagerDeleted(ISamplesManager* manager) override;
    void OnSamplesManagerReplaced(ISamplesManager* oldManager, ISamplesManager* newManager) override;

private:
    void OnSampleLoadResult(SampleError code);
    void OnSampleParamChanged(std::uint32_t paramId, SampleError code, const std::string& path);
    void SetShortNameParam(const std::string& path);
    void Refuse(const std::string& message);
    std::uint32_t SampleParam() const { return GetParamIdFromIdx(kSampleObject); }

    Options mOptions;
    ISamplesManager* mManager;
    Dialogs::MessagePopup* mPopup = nullptr;
    SoundFile mFile;
    std::string mLastError;
    std::string mLastMessage;
    boost::signals2::signal<void()> mSampleLoaded;
    boost::signals2::signal<void(const std::string&)> mNameLoaded;
    boost::signals2::signal<void(const std::string&)> mNameLoadedNoExt;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
