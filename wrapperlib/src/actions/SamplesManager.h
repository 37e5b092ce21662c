#pragma once

#include "Samples/ISamplesManager.h"
#include "actions/FilePathIndexer.h"
#include "actions/IParamAction.h"

#include <rapidxml/rapidxml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib {

class ActionsBuildContext;
class IActionsController;

// The samples manager of one instrument slot (tag "samplesmanager"): keeps each sample parameter
// in step with its path parameter, resolves stored samples against the factory and user samples
// folders, checks that the chosen file holds readable audio and tells its listeners the outcome.
//
// Description form: "sample" children with the names of a sample parameter ("param") and of its
// path parameter ("path_param"), and "extension" children with a "value" (".wav" when none).
//
// Runs on the thread that changes its parameters (the message thread, or the preset loader's
// thread during an asynchronous load); it takes no lock.
class SamplesManager : public JuceNorvaneLib::ISamplesManager, public IParamAction
{
public:
    using SampleError = JuceNorvaneLib::SampleError;

    static constexpr const char* kTag = "samplesmanager";
    // Longest folder text AddSamplesFolder takes; SetSamplesFolder and the path parameters take
    // texts shorter than kMaxPathParameterLength; a resolved path must be shorter than
    // kMaxResolvedPathLength.
    static constexpr std::size_t kMaxAddedFolderLength = 258;
    static constexpr std::size_t kMaxPathParameterLength = 260;
    static constexpr std::size_t kMaxResolvedPathLength = 256;

    // Throws Norvane::CException when the slot's instrument plays no samples, without a controller
    // or a preset manager, and for a malformed description.
    SamplesManager(std::int32_t originId, const rapidxml::xml_node<>& node, const ActionsBuildContext& context);
    ~SamplesManager() override = default;

    // The text of a result code for log lines; empty for an unknown code.
    static std::string ResultText(SampleError code);
    static std::string ResultText(std::uint32_t code);

    bool AddSamplesFolder(const std::string& path, std::int32_t& index) override;
    SampleError ResolveSamplePath(const AudioSample& sample, std::string& fullPath) const override;
    bool SetSamplesFolder(std::int32_t index, const std::string& path) override;
    SampleError LoadAudioSample(const AudioSample& sample, std::uint32_t paramId, bool storeSample,
                                std::string& fullPath) override;
    SampleError LoadSampleFile(const std::string& filePath, std::uint32_t paramId, bool setPath) override;
    SampleError SetPathParameter(const std::string& path, std::uint32_t paramId) override;
    std::string GetFactorySamplesFolder() const override { return mFactoryFolder; }
    AudioSample GetAudioSample(std::uint32_t paramId) const override;
    const std::vector<std::uint32_t>& GetSampleParameterIds() const override { return mSampleIds; }
    const std::vector<std::string>& GetSampleExtensions() const override { return mExtensions; }

    // Registers the user's samples folder held by the preset browser controller (the instrument's
    // folder inside it), or moves it when it was registered before.
    void RegisterUserSamplesFolder();
    // Tells every listener the current outcome of every sample parameter, writing nothing.
    void ReportAllSamples();
    // The slot's actions were rebuilt for the same instrument: every listener is told that next
    // replaces this manager (it follows next from then on) and none is left here, so none hears
    // of this one's deletion.
    void HandListenersTo(ISamplesManager* next);

    const std::vector<std::uint32_t>& GetPathParameterIds() const { return mPathIds; }
    std::int32_t GetUserFolderIndex() const { return mUserFolderIndex; }
    const std::string& GetInstrumentName() const { return mInstrumentName; }

    std::vector<ParamId> GetWatchedParamIds() const override;
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override;

private:
    std::optional<std::size_t> SampleIndexOf(std::uint32_t paramId) const;
    std::optional<std::size_t> PathIndexOf(std::uint32_t paramId) const;
    bool IsAccepted(const std::string& path) const;
    void WritePath(std::uint32_t paramId, std::string_view text, bool withNul);
    void EmptyParameter(std::uint32_t paramId);
    // A sample that resolved is also read: audio libsndfile cannot read counts as not found.
    SampleError CheckAudio(SampleError code, const std::string& fullPath) const;
    void Notify(std::uint32_t paramId, SampleError code, const std::string& fullPath);
    void OnSampleParamChanged(std::size_t index, const ParamValue& value);
    void OnPathParamChanged(std::size_t index, const ParamValue& value);

    IActionsController* mController;
    std::vector<std::uint32_t> mSampleIds;
    std::vector<std::uint32_t> mPathIds;
    std::vector<std::string> mExtensions;
    FilePathIndexer mFolders;
    std::string mFactoryFolder;
    std::string mInstrumentName;
    std::int32_t mUserFolderIndex = -1;
    InstrumentId mInstrumentId;
    bool mHandlingChange = false;
};

} // namespace Norvane::WrapperLib
