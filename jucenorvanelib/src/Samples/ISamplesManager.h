#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// Outcome of resolving or loading a sample. The values travel to listeners and decide whether a
// missing-sample warning is shown, so they never change.
enum class SampleError : std::uint32_t
{
    Success = 0,
    InternalError = 1,
    IndexerNotFound = 2,
    PathNotFoundInIndexer = 3,
    PathDoesNotExist = 4,
    InvalidFolderPathFormat = 5,
    FileNotFound = 6,
    InvalidFilenameFormat = 7,
    InvalidNodeDependency = 8,
    EmptySample = 9,
    PathTooLong = 10,
};

// The text of an outcome for log lines ("Success", "Path to sample file is too long"); empty for
// an unknown code.
std::string SampleErrorText(std::uint32_t code);

// Keeps the sample parameters of one instrument slot in step with their path parameters and
// resolves stored samples against the registered samples folders. Widgets follow it through
// IListener; the plug-in's parameter action is the implementation.
class ISamplesManager
{
public:
    // One chosen sample as a sample parameter stores it (inside presets and the plug-in state).
    struct AudioSample
    {
        static constexpr std::size_t kPathBytes = 256;
        static constexpr std::size_t kMaxPathLength = kPathBytes - 1;

        AudioSample() : AudioSample({}, -1, -1) {}
        // Keeps at most kMaxPathLength characters of path.
        AudioSample(std::string_view path, std::int32_t tag, std::int32_t folderIndex);

        std::string_view Path() const { return {mPath, static_cast<std::size_t>(mPathLength)}; }
        bool IsEmpty() const { return mPathLength == 0; }
        bool operator==(const AudioSample& other) const;

        char mPath[kPathBytes];
        std::uint64_t mPathLength;
        std::int32_t mTag;
        // -1 for an absolute path (and the empty sample).
        std::int32_t mFolderIndex;
    };

    class IListener
    {
    public:
        virtual ~IListener() = default;
        // A sample parameter changed and was resolved; fullPath is the path tried (may be empty).
        virtual void OnSampleLoaded(std::uint32_t paramId, SampleError outcome, const std::string& fullPath) = 0;
        // The manager is going away; never call it again.
        virtual void OnSamplesManagerDeleted(ISamplesManager* manager) = 0;
        // The slot's actions were rebuilt: follow the new manager from now on.
        virtual void OnSamplesManagerReplaced(ISamplesManager* oldManager, ISamplesManager* newManager) = 0;
    };

    virtual ~ISamplesManager();

    virtual bool AddSamplesFolder(const std::string& path, std::int32_t& index) = 0;
    virtual SampleError ResolveSamplePath(const AudioSample& sample, std::string& fullPath) const = 0;
    virtual bool SetSamplesFolder(std::int32_t index, const std::string& path) = 0;
    virtual SampleError LoadAudioSample(const AudioSample& sample, std::uint32_t paramId, bool storeSample,
                                        std::string& fullPath) = 0;
    virtual SampleError LoadSampleFile(const std::string& filePath, std::uint32_t paramId, bool setPath) = 0;
    virtual SampleError SetPathParameter(const std::string& path, std::uint32_t paramId) = 0;
    virtual std::string GetFactorySamplesFolder() const = 0;
    virtual AudioSample GetAudioSample(std::uint32_t paramId) const = 0;
    virtual const std::vector<std::uint32_t>& GetSampleParameterIds() const = 0;
    virtual const std::vector<std::string>& GetSampleExtensions() const = 0;

    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }

    // The stored form: a portable binary archive of the record (290 bytes for most samples).
    static std::string SerializeAudioSample(const AudioSample& sample);
    // Never throws: unreadable bytes are logged and give the record as far as it was read.
    static AudioSample DeserializeAudioSample(const std::string& bytes);
    static AudioSample DeserializeAudioSample(const void* data, std::size_t size);

    // The factory samples folder of an instrument (its display name), which may not exist.
    static std::string GetSamplesFolder(const std::string& instrumentName);
    // The same search from given places: the program-data folder and the folder holding the bundle.
    static std::string GetSamplesFolder(const std::string& instrumentName, const std::string& programDataFolder,
                                        const std::string& bundleParentFolder);

protected:
    ISamplesManager() = default;

    // Ordered by address; the controller empties it after telling listeners of a replacement.
    std::set<IListener*> mListeners;
};

} // namespace Norvane::JuceNorvaneLib
