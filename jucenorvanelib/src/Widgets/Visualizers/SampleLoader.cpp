/*
 * A button that puts a sample file into a parameter through the samples manager and reflects the
 * outcome. Slots lead to LoadSample, directly or after the length checks of LoadSampleChecked;
 * LoadSampleIntoParam then calls the manager, emits the signals, writes the short name and passes
 * the code to OnSampleLoadResult, which keeps the error state. Changes made elsewhere arrive
 * through OnSampleLoaded and are handled on the message thread. The manager can vanish or be
 * replaced during the loader's life, so mManager may become null after construction.
 */
#include "Widgets/Visualizers/SampleLoader.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "Widgets/ButtonAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>
#include <CLog.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Entry 0 is the name Create gives to the plain "param" parameter.
const std::vector<std::string> kExpectedNames = {"sample-object", "sample-short-name"};

std::uint64_t ReadMilliseconds(const NodeAttributes& a, std::string_view name, std::uint64_t fallback)
{
    if (!a.Has(name))
        return fallback;
    // Reads leading decimal digits; a text without any gives 0, not the fallback, which serves
    // only for an absent attribute.
    return std::strtoull(a.Text(name).c_str(), nullptr, 10);
}

// Seconds as the user reads them: 0.5, 1.5, 2.
std::string Seconds(std::uint64_t milliseconds)
{
    std::ostringstream text;
    // Fixed notation always writes a decimal point, so trimming zeros cannot eat into the whole
    // part: 10000 ms goes from "10.000000" to "10." to "10", and 1500 ms ends as "1.5".
    text.setf(std::ios::fixed);
    text.precision(6);
    text << static_cast<float>(milliseconds) * 0.001f;
    std::string s = text.str();
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path)
    {
        // Both separators split and empty parts are left out, so "/Samples//Kit/" and
        // "Samples\Kit" give the same two components.
        if (c == '/' || c == '\\')
        {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
            continue;
        }
        part += c;
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

} // namespace

SampleLoader::SampleLoader(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const DeclarativeUI::ParamAttributesWithExpectedNames& parameters, ISamplesManager* manager,
                           const Options& options)
    : Button(name, false), IViewControlledWithParamList(generator, parameters), mOptions(options), mManager(manager)
{
    if (mManager == nullptr)
        throw CException("[SAMPLE LOADER] Unable to find samples manager", "ISampleLoader", __LINE__);
    // Paired with RemoveListener in the destructor; from here on the manager may call this object.
    mManager->AddListener(this);
    using DeclarativeUI::SignatureOf;
    RegisterSignal("SampleLoaded", SignatureOf<void()>, &mSampleLoaded);
    RegisterSignal("SampleNameLoaded", SignatureOf<void(const std::string&)>, &mNameLoaded);
    RegisterSignal("SampleNameLoadedNoExt", SignatureOf<void(const std::string&)>, &mNameLoadedNoExt);
    const auto pathSlot = [this](const char* slot, std::function<void(const std::string&)> work) {
        RegisterSlot(slot, SignatureOf<void(const std::string&)>, std::move(work));
    };
    // This slot loads without opening the file for a check; the next one applies the duration
    // limits first.
    pathSlot("FileSelected", [this](const std::string& path) { LoadSample(path); });
    pathSlot("FileSelectedChecked", [this](const std::string& path) { LoadSampleChecked(path); });
    // Clearing is loading an empty path, so it takes the same route and emits the same signals as
    // a load.
    RegisterSlot("FileDeleted", SignatureOf<void()>, std::function<void()>([this] { LoadSample(""); }));
    pathSlot("ClearIfMatchCurrent", [this](const std::string& p) { ClearIfMatch(p, ClearMode::File, SampleParam()); });
    pathSlot("ClearIfMatchCurrentFolder",
             [this](const std::string& p) { ClearIfMatch(p, ClearMode::Folder, SampleParam()); });
    const auto any = [this](const std::string& p, ClearMode mode) {
        if (mManager == nullptr)
            return;
        // A copy: clearing a sample may make the manager rebuild its list.
        const std::vector<std::uint32_t> ids = mManager->GetSampleParameterIds();
        for (const std::uint32_t id : ids)
            ClearIfMatch(p, mode, id);
    };
    // The helper is copied into each slot, because the local one ends with the constructor while
    // the slots live on.
    pathSlot("ClearIfMatchAny", [any](const std::string& p) { any(p, ClearMode::File); });
    pathSlot("ClearIfMatchAnyFolder", [any](const std::string& p) { any(p, ClearMode::Folder); });
}

SampleLoader::~SampleLoader()
{
    // Null once the manager has announced its own deletion, so a manager that is gone is not
    // called.
    if (mManager != nullptr)
        mManager->RemoveListener(this);
}

std::unique_ptr<SampleLoader> SampleLoader::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared, ISamplesManager* manager)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    parameters.mExpectedNames = kExpectedNames;
    // The plain "param" parameter is the sample itself.
    auto& a = parameters.mAttributes;
    // The plain parameter is put in front under the sample's name unless it is already the first
    // id or the element names a sample parameter itself.
    if (a.mParamId != DeclarativeUI::SParameterAttribute::kNoParam && !a.mParamName.empty() &&
        (a.mParamIds.empty() || a.mParamIds.front() != a.mParamId) &&
        std::find(a.mParamNames.begin(), a.mParamNames.end(), kExpectedNames[0]) == a.mParamNames.end())
    {
        // Names and ids are matched by position, so the insertion happens only while both lists
        // have the same length, and then in both.
        if (a.mParamNames.size() == a.mParamIds.size())
        {
            a.mParamIds.insert(a.mParamIds.begin(), a.mParamId);
            a.mParamNames.insert(a.mParamNames.begin(), kExpectedNames[0]);
        }
    }
    const NodeAttributes attributes(node, shared);
    Options options;
    options.showMessagePopup = attributes.Bool("show-message-popup", true);
    // Without the attribute the default of Options stands; the minimum falls back to 0, which
    // refuses nothing.
    options.maxDurationMs = ReadMilliseconds(attributes, "max-duration", options.maxDurationMs);
    options.minDurationMs = ReadMilliseconds(attributes, "min-duration", 0);
    auto loader = std::make_unique<SampleLoader>(name, a.mGenerator, parameters, manager, options);
    DeclarativeUI::IViewControlledWithParamList::CheckRequiredParam(*loader, name, kSampleObject);
    loader->SetToggleAttributes(GetToggleAttribute(node, shared));
    // An icon only where the element asks for one ("is-icon"): no tag of its own makes one.
    ReadIconAndSwitch(*loader, node, shared, "");
    return loader;
}

void SampleLoader::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    if (!mOptions.showMessagePopup)
        return;
    // A cast to a reference throws std::bad_cast if the context is of another type. With popups
    // switched off this is never reached and mPopup stays null.
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    mPopup = &DeclarativeUI::GetRequiredComponentAs<Dialogs::MessagePopup>(shared, "MessagePopup");
}

void SampleLoader::UpdateAfterChildrenLoading()
{
    if (mManager == nullptr)
        return;
    Button::UpdateAfterChildrenLoading();
    // A stored sample that cannot be found any more shows as an error when the editor opens.
    const ISamplesManager::AudioSample sample = mManager->GetAudioSample(SampleParam());
    // A parameter without a sample is a normal state, so it is left without an error mark.
    if (sample.IsEmpty())
        return;
    std::string full;
    // Only the lookup's result is used: a missing file sets the error state and is logged, but no
    // popup opens.
    OnSampleLoadResult(mManager->ResolveSamplePath(sample, full));
}

void SampleLoader::Refuse(const std::string& message)
{
    // The message and error state are kept even without a popup, so the refusal can still be read
    // from the loader.
    mLastMessage = message;
    mLastError = "Error";
    if (mPopup == nullptr)
        return;
    mPopup->Reset(Dialogs::MessageKind::Error);
    mPopup->SetMessage(message);
    mPopup->Show();
}

bool SampleLoader::LoadSampleChecked(const std::string& path)
{
    // Becomes true only at the very end, so each refusal below returns false.
    bool loaded = false;
    DeclarativeUI::GuiBorder::Run("SampleLoader::LoadSampleChecked", [&] {
        // An empty path would be judged by the last file opened: there is nothing to check.
        if (path.empty())
        {
            Refuse("An error happened while opening the sample. No file was given.");
            return;
        }
        const bool opened = mFile.Open(path);
        // The info is copied before the file is closed and judged afterwards, so no path leaves
        // the file open.
        const SoundFile::Info info = mFile.GetInfo();
        mFile.Close();
        // Also keeps a sample rate of 0 out of the division below.
        if (!opened || info.mFrames <= 0 || info.mSampleRate <= 0)
        {
            Refuse("An error happened while opening the sample. " +
                   (opened ? std::string("The file holds no audio.") : mFile.ErrorText()));
            return;
        }
        // Whole milliseconds, multiplied before dividing to keep the precision: 66150 frames at
        // 44100 Hz give 1500. A file exactly at either limit is accepted.
        const std::uint64_t duration =
            static_cast<std::uint64_t>(info.mFrames) * 1000u / static_cast<std::uint64_t>(info.mSampleRate);
        if (duration > mOptions.maxDurationMs)
        {
            Refuse("Sample is longer than " + std::to_string(mOptions.maxDurationMs / 1000) + " seconds ");
            return;
        }
        if (duration < mOptions.minDurationMs)
        {
            Refuse("Sample is shorter than " + Seconds(mOptions.minDurationMs) + " seconds ");
            return;
        }
        mLastMessage.clear();
        LoadSample(path);
        // LoadSample reports through OnSampleLoadResult before it returns, so mLastError already
        // tells the outcome of this load.
        loaded = mLastError.empty();
    });
    return loaded;
}

void SampleLoader::LoadSample(const std::string& path)
{
    LoadSampleIntoParam(path, SampleParam());
}

void SampleLoader::LoadSampleIntoParam(const std::string& path, std::uint32_t paramId)
{
    if (mManager == nullptr)
        return;
    const SampleError code = mManager->LoadSampleFile(path, paramId, true);
    const std::filesystem::path p(path);
    // For "/Kits/Kick.wav" the two signals carry "Kick.wav" and "Kick"; an empty path sends two
    // empty strings. The names go out before the signal without arguments.
    mNameLoaded(p.filename().string());
    mNameLoadedNoExt(p.stem().string());
    mSampleLoaded();
    // The short name parameter is optional, and after a failed load it keeps its old name.
    if (code == SampleError::Success && GetParamIdFromIdx(kShortName) != kNoParam)
        SetShortNameParam(path);
    OnSampleLoadResult(code);
}

std::string SampleLoader::ShortName(const std::string& path)
{
    std::string text = path;
    // Trailing separators are cut first, otherwise "/Kits/Drums/" would give an empty name instead
    // of "Drums".
    while (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    const std::size_t slash = text.find_last_of("/\\");
    if (slash != std::string::npos)
        text = text.substr(slash + 1);
    // Only the last extension goes: "Kick.808.wav" becomes "Kick.808".
    if (const std::size_t dot = text.rfind('.'); dot != std::string::npos)
        text.resize(dot);
    return text;
}

void SampleLoader::SetShortNameParam(const std::string& path)
{
    DeclarativeUI::IParameterController* controller = GetParameterControllerAt(kShortName);
    if (controller == nullptr)
        return;
    std::string bytes = ShortName(path);
    // The parameter keeps its size: the name is cut or padded with zero bytes to it.
    bytes.resize(controller->GetDataValue().mSize, '\0');
    // The block only points into bytes, which therefore has to live until the parameter has been
    // set.
    const DataBlock block{bytes.data(), static_cast<std::uint32_t>(bytes.size())};
    SetParamDataById(static_cast<int>(GetParamIdFromIdx(kShortName)), &block, true);
}

void SampleLoader::OnSampleLoadResult(SampleError code)
{
    // An empty sample is what clearing leaves behind, so it removes the error mark like a success
    // does.
    if (code == SampleError::Success || code == SampleError::EmptySample)
        mLastError.clear();
    else
    {
        mLastError = "Error";
        CSingleton<CLog>::GetInstance().Log("internal", CLog::Error,
                                            "[SAMPLE LOADER] Error loading sample: " +
                                                SampleErrorText(static_cast<std::uint32_t>(code)));
    }
    // Needed in both cases, since the error mark may have appeared or gone.
    repaint();
}

bool SampleLoader::PathsMatch(const std::string& a, const std::string& b)
{
    const std::vector<std::string> x = Components(a);
    const std::vector<std::string> y = Components(b);
    if (x.empty() || y.empty())
        return false;
    // Compares as many components as the shorter path has, whichever side that is: "/Samples/Kit"
    // and "/Samples/Kit/Kick.wav" agree in two and match.
    const std::size_t n = std::min(x.size(), y.size());
    return std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), y.begin());
}

void SampleLoader::ClearIfMatch(const std::string& path, ClearMode mode, std::uint32_t paramId)
{
    DeclarativeUI::GuiBorder::Run("SampleLoader::ClearIfMatch", [&] {
        if (mManager == nullptr)
            return;
        // Copied into a string of its own, because the sample returned by the manager is a
        // temporary that ends with this statement.
        std::string stored(mManager->GetAudioSample(paramId).Path());
        // Folder mode compares the sample's folder: "/Samples/Kit/Kick.wav" is judged as
        // "/Samples/Kit".
        if (mode == ClearMode::Folder)
            stored = std::filesystem::path(stored).parent_path().string();
        // Whole components: "/Samples/Kit" is not inside "/Samples/Kits2", and an empty path
        // (which would be inside everything) clears nothing.
        if (PathsMatch(stored, path))
            LoadSampleIntoParam("", paramId);
    });
}

void SampleLoader::OnSampleParamChanged(std::uint32_t paramId, SampleError code, const std::string& path)
{
    // The manager's notice carries a parameter id, and one for another parameter must not change
    // this loader's error state or short name.
    if (paramId != SampleParam())
        return;
    OnSampleLoadResult(code);
    if (GetParamIdFromIdx(kShortName) != kNoParam)
        SetShortNameParam(path);
}

void SampleLoader::OnSampleLoaded(std::uint32_t paramId, SampleError outcome, const std::string& fullPath)
{
    // On the message thread the change is handled at once, so the state is up to date when the
    // call returns.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        DeclarativeUI::GuiBorder::Run("SampleLoader::OnSampleLoaded",
                                      [&] { OnSampleParamChanged(paramId, outcome, fullPath); });
        return;
    }
    // From the preset loader's thread: the widget tree is the message thread's.
    juce::Component::SafePointer<juce::Component> alive(this);
    // The arguments are captured by value, since the caller's path may be gone when the message
    // runs. The SafePointer turns null if the loader is deleted in between, and the call then does
    // nothing.
    juce::MessageManager::callAsync([alive, paramId, outcome, fullPath] {
        if (auto* loader = dynamic_cast<SampleLoader*>(alive.getComponent()))
            DeclarativeUI::GuiBorder::Run("SampleLoader::OnSampleLoaded",
                                          [&] { loader->OnSampleParamChanged(paramId, outcome, fullPath); });
    });
}

void SampleLoader::OnSamplesManagerDeleted(ISamplesManager* manager)
{
    // A notice from a manager other than the current one leaves the current one in use.
    if (manager == mManager)
        mManager = nullptr;
}

void SampleLoader::OnSamplesManagerReplaced(ISamplesManager* /*oldManager*/, ISamplesManager* newManager)
{
    // Thrown out of a listener call, the refusal would end the host: it is logged, and the loader
    // does without a manager from now on.
    mManager = newManager;
    if (mManager == nullptr)
    {
        // With mManager null, loading and clearing return early until a later replacement brings a
        // manager.
        CSingleton<CLog>::GetInstance().Log("internal", CLog::Error, "[SAMPLE LOADER] Unable to find samples manager");
        return;
    }
    // The new manager has to know this listener too, or its loads would go unnoticed; the
    // destructor unregisters from whichever manager is current.
    mManager->AddListener(this);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
