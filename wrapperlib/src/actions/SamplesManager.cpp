/*
 * Keeps pairs of parameters in step: a sample parameter with a stored folder index and path, and a
 * path parameter with the file's full name. A change of the sample is resolved against the
 * registered folders, written to the path parameter, checked by reading the audio and reported to
 * the listeners. A change of the path goes the other way and is stored as a sample value. All
 * writes pass through the controller, which reports them back here, so mHandlingChange stops the
 * two directions from triggering each other. mSampleIds and mPathIds run in parallel: the same
 * index in both is one pair.
 */
#include "actions/SamplesManager.h"

#include "CException.h"
#include "CLog.h"
#include "Preset/InstrumentTable.h"
#include "Samples/InstrumentUsesSamples.h"
#include "XMLUtils.h"
#include "actions/ActionsBuildContext.h"
#include "actions/IActionsController.h"
#include "actions/SampleFileReader.h"
#include "xml_tools.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <set>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

using JuceNorvaneLib::SampleError;

constexpr std::string_view kDefaultExtension = ".wav";

// Lexically normal, without a trailing separator (the root stays "/").
std::string Normalise(const std::string& path)
{
    if (path.empty())
        return {};
    // Works on the text alone, without looking at the disk or following links: "/samples/a/../b/"
    // becomes "/samples/b/" and, after the loop, "/samples/b".
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// An absolute right-hand side would replace the folder in a filesystem join, so its root is
// dropped first: "/samples" and "/kick.wav" give "/samples/kick.wav".
std::string Join(const std::string& folder, const std::string& relative)
{
    return (std::filesystem::path(folder) / std::filesystem::path(relative).relative_path()).string();
}

std::string LowerExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // tolower is undefined for negative values other than EOF, hence the unsigned char parameter
    // for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Does not throw: a path that cannot be examined counts as missing.
bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The text of a data value up to its first NUL.
std::string TextOf(const ParamValue& value)
{
    if (!value.IsData())
        return {};
    const auto* begin = reinterpret_cast<const char*>(value.GetData());
    const std::string_view bytes(begin, static_cast<std::size_t>(value.GetLength()));
    // Path values are written both with and without a closing NUL; cutting here makes both read
    // the same. Without a NUL, find gives npos and the whole text is kept.
    return std::string(bytes.substr(0, bytes.find('\0')));
}

// Turns an attribute's text into a parameter id while the description is being built, so that a
// misspelt name fails there and not at the first change.
std::uint32_t RequiredParamId(const rapidxml::xml_node<>& element, std::string_view attribute,
                              const ActionsBuildContext& context, const std::string& where)
{
    const rapidxml::xml_attribute<>* found = FindXmlAttribute(&element, attribute);
    XMLUtils::CheckRequiredAttribute(found, __FILE__, __LINE__, attribute, where);
    const std::string name = XMLUtils::GetStringAttribute(context, attribute, &element, nullptr, "");
    const ParamId id = context.ResolveParamName(name);
    if (id == kNoParamId)
        NORVANE_THROW(where + ": Attribute (" + std::string(attribute) + ") names an unknown parameter: " + name);
    return id;
}

} // namespace

SamplesManager::SamplesManager(std::int32_t originId, const rapidxml::xml_node<>& node,
                               const ActionsBuildContext& context)
    : IParamAction(originId), mController(context.mController), mInstrumentId(context.mInstrumentId)
{
    if (!JuceNorvaneLib::InstrumentUsesSamples(mInstrumentId))
        NORVANE_THROW("[SamplesManager] You need to add the current instrumentId to JuceNorvaneLib::UsesSamples");
    // Has to come before the next test, which calls the controller.
    if (!mController)
        NORVANE_THROW("[SamplesManager] Controller not initialized");
    if (!mController->HasPresets())
        NORVANE_THROW("[SamplesManager] Preset Manager not initialized");

    for (const rapidxml::xml_node<>* child = node.first_node(); child; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string tag(child->name(), child->name_size());
        const std::string where = std::string(kTag) + "/" + tag;
        if (tag == "sample")
        {
            // The two ids are added together, which keeps the lists parallel; the rest of the
            // class relies on that when it uses one index for both.
            mSampleIds.push_back(RequiredParamId(*child, "param", context, where));
            mPathIds.push_back(RequiredParamId(*child, "path_param", context, where));
        }
        else if (tag == "extension")
        {
            XMLUtils::CheckRequiredAttribute(FindXmlAttribute(child, "value"), __FILE__, __LINE__, "value", where);
            std::string extension = XMLUtils::GetStringAttribute(context, "value", child, nullptr, "");
            // File extensions are lowered before they are compared, so ".WAV" kept as written in
            // the description would never match.
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (extension.empty() || extension.front() != '.')
                NORVANE_THROW(where + ": Attribute (value) must be an extension with its dot: " + extension);
            mExtensions.push_back(std::move(extension));
        }
        else
            NORVANE_LOG("description", CLog::Warning, "[SamplesManager] unknown element skipped: ", where);
    }
    if (mExtensions.empty())
        mExtensions.emplace_back(kDefaultExtension);

    // The instrument name must be set before the user folder is registered, since it is that
    // folder's last part. Added first to an empty table, the factory folder takes place 0 and is
    // searched before the user folder.
    mInstrumentName = JuceNorvaneLib::GetInstrumentName(mInstrumentId, true);
    mFactoryFolder = GetSamplesFolder(mInstrumentName);
    std::int32_t factoryIndex = -1;
    AddSamplesFolder(mFactoryFolder, factoryIndex);
    RegisterUserSamplesFolder();
}

std::string SamplesManager::ResultText(SampleError code)
{
    return ResultText(static_cast<std::uint32_t>(code));
}

std::string SamplesManager::ResultText(std::uint32_t code)
{
    return JuceNorvaneLib::SampleErrorText(code);
}

// Can be called again after the user's root has changed. The first success remembers its place and
// later calls rewrite that same place, so samples stored with its index follow the new root. An
// empty root leaves the table as it is.
void SamplesManager::RegisterUserSamplesFolder()
{
    const std::string userRoot = mController->GetUserSamplesFolder();
    if (userRoot.empty())
        return;
    const std::string folder = Join(userRoot, mInstrumentName);
    if (mUserFolderIndex < 0)
    {
        std::int32_t index = -1;
        if (AddSamplesFolder(folder, index))
            mUserFolderIndex = index;
    }
    else
        SetSamplesFolder(mUserFolderIndex, folder);
}

// Returns true with the folder's index, whether it was just added or already known. On failure,
// from an overlong or empty path or a full table, the index is -1.
bool SamplesManager::AddSamplesFolder(const std::string& path, std::int32_t& index)
{
    index = -1;
    if (path.size() > kMaxAddedFolderLength)
        return false;
    // Normalised before the search, so that "/samples/" and "/samples" share one place.
    const std::string folder = Normalise(path);
    if (const std::optional<std::int32_t> known = mFolders.Find(folder))
    {
        index = *known;
        return true;
    }
    const std::optional<std::int32_t> place = mFolders.FirstEmpty();
    if (!place || folder.empty())
        return false;
    mFolders.Set(*place, folder);
    index = *place;
    return true;
}

// Overwrites whatever the place held, and an empty path frees it. The index is checked here
// because the table itself does not check it.
bool SamplesManager::SetSamplesFolder(std::int32_t index, const std::string& path)
{
    if (index < 0 || index >= FilePathIndexer::kCapacity || path.size() > kMaxPathParameterLength)
        return false;
    mFolders.Set(index, Normalise(path));
    return true;
}

bool SamplesManager::IsAccepted(const std::string& path) const
{
    const std::string extension = LowerExtension(path);
    return std::find(mExtensions.begin(), mExtensions.end(), extension) != mExtensions.end();
}

// Finds the file a stored sample stands for. On failure fullPath may still hold the last
// candidate, which callers use for their messages, so only the returned code tells whether it can
// be played.
SampleError SamplesManager::ResolveSamplePath(const AudioSample& sample, std::string& fullPath) const
{
    fullPath.clear();
    if (sample.IsEmpty())
        return SampleError::EmptySample;
    const std::string path(sample.Path());
    // A whole path that exists is taken as it stands. One that is missing is still tried below
    // each folder: "/old/kick.wav" with folder "/samples" is looked for as
    // "/samples/old/kick.wav".
    if (sample.mFolderIndex == -1 && Exists(path))
    {
        fullPath = path;
        return SampleError::Success;
    }
    // The sample's own folder index is not consulted: a factory sample found in the user folder
    // (or the other way round) still plays.
    SampleError code = SampleError::PathNotFoundInIndexer;
    // The first folder with an accepted file wins. Otherwise the code describes the last used
    // place, and the initial code remains only when no place is in use.
    for (std::int32_t index = 0; index < FilePathIndexer::kCapacity; ++index)
    {
        if (!mFolders.IsUsed(index))
            continue;
        const std::string& folder = mFolders.Get(index);
        fullPath = Join(folder, path);
        if (!Exists(folder))
            code = SampleError::PathDoesNotExist;
        else if (!IsFolder(folder))
            code = SampleError::InvalidFolderPathFormat;
        else if (!Exists(fullPath))
            code = SampleError::FileNotFound;
        else if (!IsAccepted(fullPath))
            code = SampleError::InvalidFilenameFormat;
        else
            return SampleError::Success;
    }
    return code;
}

// The index found here is valid for mPathIds too, and so leads from a sample parameter to its path
// parameter.
std::optional<std::size_t> SamplesManager::SampleIndexOf(std::uint32_t paramId) const
{
    const auto found = std::find(mSampleIds.begin(), mSampleIds.end(), paramId);
    return found == mSampleIds.end() ? std::nullopt : std::optional(std::size_t(found - mSampleIds.begin()));
}

std::optional<std::size_t> SamplesManager::PathIndexOf(std::uint32_t paramId) const
{
    const auto found = std::find(mPathIds.begin(), mPathIds.end(), paramId);
    return found == mPathIds.end() ? std::nullopt : std::optional(std::size_t(found - mPathIds.begin()));
}

void SamplesManager::WritePath(std::uint32_t paramId, std::string_view text, bool withNul)
{
    ParamValue value;
    std::string bytes(text);
    // The NUL counts towards the length: "a.wav" is sent as 6 bytes with it and 5 without.
    if (withNul)
        bytes.push_back('\0');
    value.SetData(bytes.data(), bytes.size());
    mController->SetParamValue(GetOriginId(), paramId, value);
}

// Writes data of length zero, which TextOf reads back as an empty text.
void SamplesManager::EmptyParameter(std::uint32_t paramId)
{
    ParamValue value;
    value.SetData(nullptr, 0);
    mController->SetParamValue(GetOriginId(), paramId, value);
}

// Writes the path parameter that belongs to the given sample parameter. If resolving fails, the
// path is emptied so that it does not go on naming the previous sample's file. An id that is not a
// sample parameter changes nothing.
SampleError SamplesManager::LoadAudioSample(const AudioSample& sample, std::uint32_t paramId, bool storeSample,
                                            std::string& fullPath)
{
    const std::optional<std::size_t> index = SampleIndexOf(paramId);
    if (!index)
        return SampleError::InternalError;
    const std::uint32_t pathId = mPathIds[*index];
    const SampleError code = ResolveSamplePath(sample, fullPath);
    if (code != SampleError::Success)
    {
        EmptyParameter(pathId);
        return code;
    }
    if (fullPath.size() >= kMaxResolvedPathLength)
    {
        EmptyParameter(pathId);
        return SampleError::PathTooLong;
    }
    WritePath(pathId, fullPath, false);
    // Not needed when answering a change of the sample parameter, which already holds this value.
    if (storeSample)
    {
        const std::string stored = SerializeAudioSample(sample);
        ParamValue value;
        value.SetData(stored.data(), stored.size());
        mController->SetParamValue(GetOriginId(), paramId, value);
    }
    return SampleError::Success;
}

// Turns a file path into a stored sample, and with setPath also writes the path parameter. paramId
// is the sample parameter; its partner is looked up.
SampleError SamplesManager::LoadSampleFile(const std::string& filePath, std::uint32_t paramId, bool setPath)
{
    const std::string normal = Normalise(filePath);
    // Stays like this, the whole path with index -1, when no registered folder contains the file.
    AudioSample sample(normal, 0, -1);
    for (std::int32_t index = 0; index < FilePathIndexer::kCapacity; ++index)
    {
        if (!mFolders.IsUsed(index))
            continue;
        const std::string& folder = mFolders.Get(index);
        // Only a whole folder name begins the path: "/samples/a" does not hold "/samples/ab/x.wav".
        if (normal.size() > folder.size() && normal.compare(0, folder.size(), folder) == 0 &&
            (normal[folder.size()] == '/' || folder == "/"))
        {
            // Also skips the separator: folder "/samples/a" has 10 characters, so skipping 11 of
            // "/samples/a/x.wav" leaves "x.wav". The root folder is itself the separator, so 1 is
            // skipped.
            const std::size_t skip = folder == "/" ? folder.size() : folder.size() + 1;
            sample = AudioSample(std::string_view(normal).substr(skip), 0, index);
            // The lowest matching index is used, even if a later folder would match more of the
            // path.
            break;
        }
    }

    const std::optional<std::size_t> sampleIndex = SampleIndexOf(paramId);
    if (sampleIndex)
    {
        const std::string stored = SerializeAudioSample(sample);
        ParamValue value;
        value.SetData(stored.data(), stored.size());
        mController->SetParamValue(GetOriginId(), paramId, value);
    }
    if (!setPath)
        return SampleError::Success;
    if (!sampleIndex)
        return SampleError::InternalError;
    const std::uint32_t pathId = mPathIds[*sampleIndex];
    if (filePath.empty())
    {
        EmptyParameter(pathId);
        return SampleError::EmptySample;
    }
    // Equality is refused as well, because the NUL added by WritePath takes one more byte: the
    // longest accepted path fills the limit exactly.
    if (filePath.size() >= kMaxPathParameterLength)
    {
        EmptyParameter(pathId);
        return SampleError::PathTooLong;
    }
    WritePath(pathId, filePath, true);
    return SampleError::Success;
}

// Here paramId is the path parameter itself, unlike in LoadSampleFile. No sample value is written
// directly; outside a change being handled, that follows when the controller reports the write to
// OnPathParamChanged.
SampleError SamplesManager::SetPathParameter(const std::string& path, std::uint32_t paramId)
{
    if (path.size() >= kMaxPathParameterLength)
    {
        EmptyParameter(paramId);
        return SampleError::PathTooLong;
    }
    WritePath(paramId, path, true);
    return SampleError::Success;
}

// Yields an empty sample for an id that is not a sample parameter and for a missing or non-data
// value, so callers need no separate test.
JuceNorvaneLib::ISamplesManager::AudioSample SamplesManager::GetAudioSample(std::uint32_t paramId) const
{
    if (!SampleIndexOf(paramId))
        return {};
    const std::optional<ParamValue> value = mController->GetParamValue(paramId);
    if (!value || !value->IsData())
        return {};
    return DeserializeAudioSample(value->GetData(), static_cast<std::size_t>(value->GetLength()));
}

// Keeps an earlier failure as it is and otherwise reads the whole file, so the cost grows with its
// length.
SampleError SamplesManager::CheckAudio(SampleError code, const std::string& fullPath) const
{
    if (code != SampleError::Success)
        return code;
    const SampleFileCheck check = SampleFileReader::Check(fullPath);
    // NotChecked passes as well: without libsndfile nothing is known against the file, and samples
    // must still load.
    if (check.mResult != SampleFileCheck::Result::Unreadable)
        return code;
    NORVANE_LOG("parameters", CLog::Error, "[SamplesManager] Unreadable audio in ", fullPath, ": ", check.mError);
    return SampleError::FileNotFound;
}

void SamplesManager::Notify(std::uint32_t paramId, SampleError code, const std::string& fullPath)
{
    // Copied: a listener may stop following the manager while it hears about the change.
    const std::set<IListener*> listeners = mListeners;
    // Membership is tested again before each call, because an earlier listener may have removed
    // this one and its pointer may no longer be valid. Listeners added during the round are not
    // called.
    for (IListener* listener : listeners)
        if (mListeners.contains(listener))
            listener->OnSampleLoaded(paramId, code, fullPath);
}

// Both kinds are watched, since a change on either side has to update the other.
std::vector<ParamId> SamplesManager::GetWatchedParamIds() const
{
    std::vector<ParamId> ids = mSampleIds;
    ids.insert(ids.end(), mPathIds.begin(), mPathIds.end());
    return ids;
}

void SamplesManager::OnParamChanged(ParamId id, const ParamValue& value, std::int32_t /*origin*/)
{
    // Its own writes come back through the controller: they are not new changes.
    if (mHandlingChange)
        return;
    mHandlingChange = true;
    // The flag must be cleared on a throw too, or the manager would ignore all later changes.
    try
    {
        if (const std::optional<std::size_t> index = SampleIndexOf(id))
            OnSampleParamChanged(*index, value);
        else if (const std::optional<std::size_t> pathIndex = PathIndexOf(id))
            OnPathParamChanged(*pathIndex, value);
    }
    catch (...)
    {
        mHandlingChange = false;
        throw;
    }
    mHandlingChange = false;
}

// Answers a new sample value: resolve it, write the path, check the audio, then tell the
// listeners. They are told of failures too, and a value that is not data counts as an empty
// sample.
void SamplesManager::OnSampleParamChanged(std::size_t index, const ParamValue& value)
{
    const std::uint32_t sampleId = mSampleIds[index];
    const AudioSample sample = value.IsData() ? DeserializeAudioSample(value.GetData(), value.GetLength())
                                              : AudioSample();
    std::string fullPath;
    SampleError code = LoadAudioSample(sample, sampleId, false, fullPath);
    const SampleError checked = CheckAudio(code, fullPath);
    // The path was written before the audio was read, so an unreadable file has to be taken out of
    // the path parameter again.
    if (checked != code)
    {
        EmptyParameter(mPathIds[index]);
        code = checked;
    }
    // An empty sample is a normal state and is not logged; without a path there is no file to
    // name.
    if (code != SampleError::Success && code != SampleError::EmptySample && !fullPath.empty())
        NORVANE_LOG("parameters", CLog::Error, "[SamplesManager] ", ResultText(code), " ", fullPath);
    Notify(sampleId, code, fullPath);
}

// Answers a new path by storing the matching sample. A bare name such as "kick.wav" is taken from
// the factory folder, while a text with a slash is used as given. Listeners are not notified on
// this route.
void SamplesManager::OnPathParamChanged(std::size_t index, const ParamValue& value)
{
    const std::string text = TextOf(value);
    const bool bareName = !text.empty() && text.find('/') == std::string::npos;
    const std::string path = bareName ? Join(mFactoryFolder, text) : text;

    const std::uint32_t sampleId = mSampleIds[index];
    std::string current;
    // When the stored sample already leads to this file, it is left alone and keeps its folder
    // index.
    if (ResolveSamplePath(GetAudioSample(sampleId), current) == SampleError::Success && !path.empty() &&
        Normalise(current) == Normalise(path))
        return;
    // Only a bare name needs the path parameter rewritten, with the full path; otherwise that
    // parameter already holds the text.
    LoadSampleFile(path, sampleId, bareName);
}

void SamplesManager::HandListenersTo(ISamplesManager* next)
{
    // Emptied first: a listener may unregister itself while it hears of the replacement.
    const std::set<IListener*> listeners = std::exchange(mListeners, {});
    for (IListener* listener : listeners)
        listener->OnSamplesManagerReplaced(this, next);
}

// Tells the listeners the current state of every sample without writing any parameter, unlike the
// handling of a change.
void SamplesManager::ReportAllSamples()
{
    for (const std::uint32_t sampleId : mSampleIds)
    {
        std::string fullPath;
        // CheckAudio takes fullPath by reference, so it sees the path that ResolveSamplePath has
        // just filled in.
        const SampleError code = CheckAudio(ResolveSamplePath(GetAudioSample(sampleId), fullPath), fullPath);
        Notify(sampleId, code, fullPath);
    }
}

} // namespace Norvane::WrapperLib
