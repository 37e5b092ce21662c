/*
 * Loads audio files into numbered slots, each driven by a data parameter that carries a file path,
 * and tells listeners when a slot's sample changes. A parameter change enters at
 * OnParamValueChanged, which finds the slot, stores the path, calls LoadSlot or UnloadSlot, then
 * notifies the listeners and emits HasSampleInSlot. SwappableSampleMemory narrows the load, unload
 * and query methods to the selected slot, so one sample is held at a time while the paths of the
 * other slots wait until they are selected. Memory and listeners hold raw pointers to each other,
 * and the destructor on either side cuts the link.
 */
#include "Widgets/Visualizers/SampleMemory.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr std::string_view kSamplePath = "sample-path-";
constexpr std::string_view kSelectedSlot = "selected-slot";

// What both Create functions need from the element. The entries of mSamplePaths are in slot order:
// index 0 is the parameter titled sample-path-1.
struct Declaration
{
    MultiSampleMemory::Settings mSettings;
    DeclarativeUI::SParameterAttribute mParameters;
    std::vector<std::uint32_t> mSamplePaths;
    std::optional<std::uint32_t> mSelectedSlot;
};

// Slots are the titles sample-path-1, -2, ... in declaration order, counted without a gap.
Declaration ReadDeclaration(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    Declaration d;
    const NodeAttributes own(node, shared, true);
    if (!own.Has("title"))
        throw CException("A sample memory needs a \"title\".", "widgets/MultiSampleMemory", __LINE__);
    d.mSettings.mName = own.Text("title");
    d.mParameters = DeclarativeUI::ReadParametersAttributes(&node, d.mSettings.mName, shared, "param");
    if (!own.Has("memory-index"))
        throw CException(d.mSettings.mName + " : a sample memory needs a \"memory-index\".",
                         "widgets/MultiSampleMemory", __LINE__);
    const double index = own.Number("memory-index", 0.0);
    // Written as a negated range so that NaN is refused too. The cast below drops the fraction, so
    // 2.9 becomes index 2.
    if (!(index >= -2147483648.0 && index <= 2147483647.0))
        throw CException(d.mSettings.mName + " : memory-index out of range.", "widgets/MultiSampleMemory", __LINE__);
    d.mSettings.mMemoryIndex = static_cast<int>(index);
    const double duration = own.Number("max-duration", static_cast<double>(MultiSampleMemory::kDefaultMaxDurationMs));
    // A negative, NaN or huge duration becomes 0, which also keeps the cast within the range of
    // the integer.
    d.mSettings.mMaxDurationMs = duration >= 0.0 && duration < 1e15 ? static_cast<std::uint64_t>(duration) : 0;
    int next = 1;
    const auto& names = d.mParameters.mParamNames;
    for (std::size_t i = 0; i < names.size() && i < d.mParameters.mParamIds.size(); ++i)
    {
        // Only the next expected number is taken. Titles 1, 3, 2 in that order give two slots: 1
        // matches, 3 is passed over while 2 is awaited, then 2 matches, and 3 is not looked at
        // again.
        if (names[i] == std::string(kSamplePath) + std::to_string(next))
        {
            d.mSamplePaths.push_back(d.mParameters.mParamIds[i]);
            ++next;
        }
        else if (names[i] == kSelectedSlot && !d.mSelectedSlot)
            d.mSelectedSlot = d.mParameters.mParamIds[i];
    }
    return d;
}

} // namespace

MultiSampleMemory::Listener::~Listener()
{
    // mMemory is null once the memory has gone first. The listener is erased from the slot named
    // by mListenSlot, so that must still be the slot it was added under, or its pointer would stay
    // behind in a set.
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mListenSlot);
}

MultiSampleMemory::MultiSampleMemory(const Settings& settings, DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& paramIds,
                                     std::vector<std::uint32_t> samplePathIds, DeclarativeUI::SmartComponent* owner)
    : SharedSampleMemory(settings.mName, settings.mMemoryIndex), IViewControlled(generator, paramIds, nullptr),
      mSlots(samplePathIds.size()), mSamplePathIds(std::move(samplePathIds)), mMaxDurationMs(settings.mMaxDurationMs),
      mOwner(owner)
{
    // The path is later read with GetDataText, so a parameter that holds no data is refused at
    // construction.
    for (const std::uint32_t id : mSamplePathIds)
        if (!GetParameterController(static_cast<int>(id))->IsDataParameter())
            throw CException("MultiSampleMemory : sample path parameters should all be data.",
                             "jucenorvanelib/src/widgets/MultiSampleMemory", 41);
    RegisterSignal("HasSampleInSlot", DeclarativeUI::SignatureOf<void(int, int)>, &mHasSampleInSlot);
}

MultiSampleMemory::~MultiSampleMemory()
{
    // A listener to all slots sits in each set and is told once per slot. The loop walks the live
    // sets and writes to the listener after the call, so OnMemoryDestroyed must neither remove nor
    // delete the listener. Clearing mMemory keeps the listener's own destructor from calling back
    // into a dead memory.
    for (Slot& slot : mSlots)
        for (Listener* listener : slot.mListeners)
        {
            listener->OnMemoryDestroyed();
            listener->mMemory = nullptr;
        }
}

std::unique_ptr<MultiSampleMemory> MultiSampleMemory::Create(const rapidxml::xml_node<>& node,
                                                             DeclarativeUI::SShared& shared)
{
    Declaration d = ReadDeclaration(node, shared);
    if (d.mSamplePaths.empty())
        throw CException("MultiSampleMemory : multi_sample_memory must declare at least one sample with a "
                         "multiple_params titled sample-path-N.",
                         "jucenorvanelib/src/widgets/MultiSampleMemory", 268);
    // The root component becomes the owner, under which ShowError looks for the popup.
    return std::make_unique<MultiSampleMemory>(d.mSettings, shared.mControllerGenerator, d.mParameters.mParamIds,
                                               std::move(d.mSamplePaths), shared.mRootComponent);
}

std::uint64_t MultiSampleMemory::ReadListenSlot(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    if (!a.Has("listen-slot"))
        throw CException("Required attribute \"listen-slot\" is missing.", "widgets/MultiSampleMemory", __LINE__);
    if (a.Text("listen-slot") == "all")
        return kAllSlots;
    const double value = a.Number("listen-slot", 0.0);
    // A negative or huge index names no slot.
    return value >= 0.0 && value < 1e18 ? static_cast<std::uint64_t>(value) : kAllSlots - 1;
}

const LoadedSample* MultiSampleMemory::GetSample(std::uint64_t slot) const
{
    return slot < mSlots.size() ? &mSlots[slot].mSample : nullptr;
}

bool MultiSampleMemory::IsSlotEmpty(std::uint64_t slot) const
{
    // A slot that does not exist is not reported as empty: with two slots, asking for slot 5 gives
    // false.
    return slot < mSlots.size() && mSlots[slot].mSample.mChannelMode == LoadedSample::Empty;
}

std::string_view MultiSampleMemory::GetSamplePath(std::uint64_t slot) const
{
    // The view points into the slot's own string and holds only until that path is next changed.
    return slot < mSlots.size() ? std::string_view(mSlots[slot].mPath) : std::string_view();
}

// Only enters the pointer into the sets, where adding it twice has no effect. Notify also checks
// the listener's mListenSlot, so that must agree with the slot given here; an index past the last
// slot is ignored.
void MultiSampleMemory::AddListener(Listener* listener, std::uint64_t slot)
{
    if (slot == kAllSlots)
        for (Slot& s : mSlots)
            s.mListeners.insert(listener);
    else if (slot < mSlots.size())
        mSlots[slot].mListeners.insert(listener);
}

void MultiSampleMemory::RemoveListener(Listener* listener, std::uint64_t slot)
{
    if (slot == kAllSlots)
        for (Slot& s : mSlots)
            s.mListeners.erase(listener);
    else if (slot < mSlots.size())
        mSlots[slot].mListeners.erase(listener);
}

std::uint64_t MultiSampleMemory::SlotOf(std::uint32_t paramId) const
{
    for (std::uint64_t slot = 0; slot < mSamplePathIds.size(); ++slot)
        if (mSamplePathIds[slot] == paramId)
            return slot;
    // The number of slots stands for "not a sample path", which callers recognise by comparing
    // with the size.
    return mSamplePathIds.size();
}

void MultiSampleMemory::Notify(std::uint64_t slot)
{
    // A listener may leave while it is told: tell a copy of the set.
    const std::set<Listener*> listeners = mSlots[slot].mListeners;
    // The live set is checked before the pointer is used: a listener destroyed by an earlier one
    // has erased itself there, and the copy would still hold its dead address.
    for (Listener* listener : listeners)
        if (mSlots[slot].mListeners.contains(listener) &&
            (listener->mListenSlot == slot || listener->mListenSlot == kAllSlots))
            listener->OnSampleChanged(slot);
}

void MultiSampleMemory::OnParamValueChanged(std::uint32_t paramId)
{
    const std::uint64_t slot = SlotOf(paramId);
    // Parameters of this memory that are not sample paths end here.
    if (slot >= mSlots.size())
        return;
    // The bytes up to the first zero byte: a path padded with zeros is the path itself.
    const std::string text = GetParameterController(static_cast<int>(paramId))->GetDataText();
    bool changed = false;
    if (!text.empty())
    {
        // Stored before loading, so the path is kept even when LoadSlot declines. A swappable
        // memory relies on this to read the file once the slot is selected.
        mSlots[slot].mPath = text;
        changed = LoadSlot(slot, mSlots[slot].mPath);
    }
    else if (!mSlots[slot].mPath.empty())
    {
        mSlots[slot].mPath.clear();
        changed = UnloadSlot(slot);
    }
    if (changed)
        Notify(slot);
    // Sent on every change of a path parameter, also after a failed load, with the state the slot
    // is in now: 1 with a sample, 0 without.
    mHasSampleInSlot(static_cast<int>(slot), IsSlotEmpty(slot) ? 0 : 1);
}

bool MultiSampleMemory::LoadSlot(std::uint64_t slot, const std::string& path)
{
    if (slot >= mSlots.size())
        return false;
    std::string error;
    const bool read = ReadSampleFile(path, mSlots[slot].mSample, error);
    if (!read && !error.empty())
        ShowError(error);
    return read;
}

bool MultiSampleMemory::UnloadSlot(std::uint64_t slot)
{
    if (slot >= mSlots.size())
        return false;
    mSlots[slot].mSample = MakeEmptySample();
    return true;
}

// Reads into local vectors and fills the target only once every check has passed, so a failure
// returns false with a text in error and leaves the previous sample untouched. No exception leaves
// it.
bool MultiSampleMemory::ReadSampleFile(const std::string& path, LoadedSample& target, std::string& error)
{
    const std::string missing = "An error occured when trying to load the sample " + path +
                                ". The file may be missing or is not a valid audio file.";
    // Closes the shared mFile on every way out, including an early return or an exception, so that
    // the next load starts with a closed file.
    struct Closer
    {
        SoundFile& mFile;
        ~Closer() { mFile.Close(); }
    } closer{mFile};
    try
    {
        // An empty path would open nothing and keep the previous file's description.
        if (path.empty() || !mFile.Open(path) || mFile.GetInfo().mFrames < 1)
        {
            error = missing;
            return false;
        }
        const SoundFile::Info info = mFile.GetInfo();
        if (info.mChannels < 1 || info.mChannels > 2)
        {
            error = path + " has " + std::to_string(info.mChannels) +
                    " channels: only mono and stereo samples are supported.";
            return false;
        }
        std::vector<float> first;
        std::vector<float> second;
        // A short read keeps the frames that were read.
        mFile.ReadChannels(first, second, mMaxDurationMs);
        // Frames divided by frames per millisecond: 4410 frames at 44100 Hz are 4410 / 44.1, or
        // 100 ms. The negated test below also refuses the NaN that no frames at a rate of 0 would
        // give.
        const float duration = static_cast<float>(first.size()) / (static_cast<float>(info.mSampleRate) * 0.001f);
        if (!(duration >= static_cast<float>(kMinLengthMs)))
        {
            error = path + " length is less than " + std::to_string(kMinLengthMs) + "ms.";
            return false;
        }
        target.mChannelMode = info.mChannels == 2 ? LoadedSample::Stereo : LoadedSample::Mono;
        target.mSampleRate = static_cast<float>(info.mSampleRate);
        // Counts the frames actually read, not those the file declares, so that it agrees with the
        // data after a short or limited read. It must come before the move, which takes the
        // contents of first.
        target.mFrameCount = first.size();
        target.mFirst = std::move(first);
        target.mSecond = info.mChannels == 2 ? std::move(second) : std::vector<float>();
        return true;
    }
    catch (const std::exception& e)
    {
        // Also a missing audio-file library: the sample is unreadable, the interface goes on.
        error = "The following error occured when trying to load the sample " + path + ": " + e.what();
    }
    catch (...)
    {
        error = "An unknown error occured when trying to load the sample " + path +
                ". It is possible that you are trying to load a file too heavy for your system.";
    }
    return false;
}

void MultiSampleMemory::ShowError(const std::string& text)
{
    mLastError = text;
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Warning, GetName(), ": ", text);
    // Looked up on the first error and kept. While no popup is found the search is repeated at
    // each error, and the text goes only to the log and mLastError.
    if (mPopup == nullptr && mOwner != nullptr)
        mPopup = dynamic_cast<Dialogs::MessagePopup*>(mOwner->FindChild("MessagePopup", true, 1));
    if (mPopup == nullptr)
        return;
    mPopup->Reset(Dialogs::MessageKind::Error);
    mPopup->SetMessage(text);
    mPopup->Show();
}

SwappableSampleMemory::SwappableSampleMemory(const Settings& settings,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             const std::vector<std::uint32_t>& paramIds,
                                             std::vector<std::uint32_t> samplePathIds,
                                             DeclarativeUI::SmartComponent* owner, std::uint32_t selectedSlotId)
    : MultiSampleMemory(settings, generator, paramIds, std::move(samplePathIds), owner), mSelectedSlotId(selectedSlotId)
{
}

// Unlike the plain memory, this one also needs a selected-slot parameter, as nothing else could
// change which slot is loaded.
std::unique_ptr<SwappableSampleMemory> SwappableSampleMemory::Create(const rapidxml::xml_node<>& node,
                                                                     DeclarativeUI::SShared& shared)
{
    Declaration d = ReadDeclaration(node, shared);
    if (d.mSamplePaths.empty())
        throw CException("SwappableSampleMemory : swappable_sample_memory must declare at least one sample with a "
                         "multiple_params titled sample-path-N.",
                         "jucenorvanelib/src/widgets/SwappableSampleMemory", 105);
    if (!d.mSelectedSlot)
        throw CException("SwappableSampleMemory : swappable_sample_memory must declare one selected slot param "
                         "titled selected-slot.",
                         "jucenorvanelib/src/widgets/SwappableSampleMemory", 108);
    return std::make_unique<SwappableSampleMemory>(d.mSettings, shared.mControllerGenerator, d.mParameters.mParamIds,
                                                   std::move(d.mSamplePaths), shared.mRootComponent,
                                                   *d.mSelectedSlot);
}

const LoadedSample* SwappableSampleMemory::GetSample(std::uint64_t slot) const
{
    // The other slots give null even when they have a path, since their files are not loaded.
    return slot == mSelected ? MultiSampleMemory::GetSample(slot) : nullptr;
}

bool SwappableSampleMemory::IsSlotEmpty(std::uint64_t slot) const
{
    // Every slot but the selected one counts as empty, including an index past the end, for which
    // the base answers false.
    return slot != mSelected || MultiSampleMemory::IsSlotEmpty(slot);
}

bool SwappableSampleMemory::LoadSlot(std::uint64_t slot, const std::string& path)
{
    // Returns false for a slot that is not selected, without reading or reporting an error; the
    // caller then notifies nobody.
    return slot == mSelected && MultiSampleMemory::LoadSlot(slot, path);
}

bool SwappableSampleMemory::UnloadSlot(std::uint64_t slot)
{
    return slot == mSelected && MultiSampleMemory::UnloadSlot(slot);
}

void SwappableSampleMemory::OnParamValueChanged(std::uint32_t paramId)
{
    if (paramId != mSelectedSlotId)
    {
        MultiSampleMemory::OnParamValueChanged(paramId);
        return;
    }
    const float plain = GetParameterController(static_cast<int>(paramId))->GetPlainValue();
    // With three slots, values from 0 up to but not including 3 pass, and 1.7 selects slot 1. NaN
    // fails the first test, and an invalid value leaves the selection as it was.
    if (!(plain >= 0.0f) || plain >= static_cast<float>(mSlots.size()))
        return;
    const auto index = static_cast<std::uint64_t>(plain);
    if (index == mSelected)
        return;
    // The old sample is released before the new file is read, so the two are not in memory
    // together. mSelected must change between the two steps, because LoadSlot refuses any slot
    // that is not the selected one.
    MultiSampleMemory::UnloadSlot(mSelected);
    mSelected = index;
    // A slot without a path stays empty: nothing is read.
    if (!mSlots[index].mPath.empty() && LoadSlot(index, mSlots[index].mPath))
        Notify(index);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
