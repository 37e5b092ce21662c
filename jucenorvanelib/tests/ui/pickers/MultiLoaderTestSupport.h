/*
 * Stands in for the preset side of the multi-part loader, so that its loads, copies, renames and
 * undo steps can be observed without an audio engine. PartPresets keeps a list of part ids and a
 * parallel list of sound values; loading a preset replaces both and then tells the part listeners.
 * Parameter writes are checked against a counter of open gestures, which the caller must raise
 * with BeginPartEdit beforehand. LambdaUndo records callbacks as steps and replays them, and
 * MultiLoaderElement writes the matching description, whose attributes VoiceLook switches on or
 * off.
 */
#pragma once

// A preset manager whose presets have parts (the multi-part loader's model) over a real preset
// database, an undo history that runs its steps' callbacks, and a description of a row of voices.

#include "PickersTestSupport.h"
#include "UndoSystemStub.h"

#include "PresetBrowser/Views/Pickers/IMultiPartModel.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace PickersTest {

// Steps of named transactions; callbacks added inside a transaction belong to it, others are steps
// of their own. Undo runs a step's undo callbacks backwards while busy (nothing is recorded then).
class LambdaUndo final : public TestSupport::UndoSystemStub
{
public:
    // Each change is a redo callback followed by its undo callback, kept in the order they were
    // added.
    struct Step
    {
        std::string mName;
        std::vector<std::pair<std::function<bool()>, std::function<bool()>>> mChanges;
    };

    // Transactions do not nest: beginning again replaces whatever the open step has collected.
    void BeginTransaction(const std::string& name, bool) override
    {
        mOpen = Step{name, {}};
        mInTransaction = true;
    }
    void EndTransaction(bool) override
    {
        // An end without a begin adds nothing. A transaction that collected no changes is still
        // pushed, so it counts in GetTransactionCount.
        if (!mInTransaction)
            return;
        mInTransaction = false;
        Push(std::move(mOpen));
    }
    bool IsInTransaction() const override { return mInTransaction; }
    bool IsBusy() const override { return mBusy; }
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        // Replayed callbacks may report changes of their own. Recording them would make Push cut
        // and grow mSteps while Run still holds a reference to one of its elements.
        if (mBusy)
            return;
        if (mInTransaction)
            mOpen.mChanges.emplace_back(std::move(redo), std::move(undo));
        else
            Push(Step{name, {{std::move(redo), std::move(undo)}}});
    }
    // mCurrent is the number of steps in effect. With three steps done, undo runs the step at
    // index 2 and leaves mCurrent at 2, which is also the index Redo takes next.
    void Undo() override
    {
        if (mCurrent == 0)
            return;
        Run(mSteps[--mCurrent], false);
    }
    void Redo() override
    {
        if (mCurrent < mSteps.size())
            Run(mSteps[mCurrent++], true);
    }
    // Undone steps are included until a new step discards them.
    std::size_t GetTransactionCount() const override { return mSteps.size(); }
    std::string GetTransactionName(std::uint32_t index) const override
    {
        return index < mSteps.size() ? mSteps[index].mName : std::string();
    }

    std::vector<Step> mSteps;

private:
    void Push(Step step)
    {
        // Drops the steps that were undone, since a new change ends their redo branch: with three
        // steps and one undone, the list is cut to two and the new step becomes the third.
        mSteps.resize(mCurrent);
        mSteps.push_back(std::move(step));
        mCurrent = mSteps.size();
    }
    void Run(const Step& step, bool redo)
    {
        mBusy = true;
        if (redo)
            for (const auto& change : step.mChanges)
                change.first();
        else
            for (auto change = step.mChanges.rbegin(); change != step.mChanges.rend(); ++change)
                change->second();
        mBusy = false;
    }

    Step mOpen;
    bool mInTransaction = false;
    bool mBusy = false;
    std::size_t mCurrent = 0;
};

// The current preset as a list of parts, each with one sound value; every parameter write is
// counted against the gesture open at the time.
class PartPresets final : public Norvane::JuceNorvaneLib::IPresetManager,
                          public Norvane::JuceNorvaneLib::Browser::Views::Pickers::IMultiPartModel
{
public:
    using PresetDataId = Norvane::JuceNorvaneLib::PresetDataId;
    using PartListener = Norvane::JuceNorvaneLib::Browser::Views::Pickers::IMultiPartModel::IListener;
    // The value after a reset and of a part not yet loaded. SoundOf uses the name's length, so a
    // five-letter name also gives 0.5; a test that must tell a load from a reset needs another
    // length. "Deep Bass" has nine characters and gives 0.9.
    static constexpr float kDefaultSound = 0.5f;

    PartPresets() : IPresetManager(nullptr) { mCurrentPreset.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId; }

    // A null result lets a test run the loader with no undo history at all.
    Norvane::JuceNorvaneLib::IUndoSystem* GetUndoSystem() override { return mWithUndo ? &mUndo : nullptr; }
    bool IsPreviewMode() override { return mPreview; }

    // The sound a preset of that name brings into a part.
    static float SoundOf(const std::string& name) { return static_cast<float>(name.size() % 10) / 10.0f; }
    // Only the name varies, so two calls with the same name give ids with equal fields.
    static PresetDataId Single(const std::string& name)
    {
        PresetDataId id;
        id.mName = name;
        id.mBank = "Factory";
        id.mType = "Bass";
        id.mSoundDesigner = "Ann";
        id.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
        return id;
    }
    // A multi preset with parts of these names, loaded and announced.
    void LoadMulti(const std::vector<std::string>& names)
    {
        mShown = Single("Multi");
        mShown.mMode = 1;
        // Both lists are cleared and refilled together because a part's index selects its entry in
        // each of them.
        mParts.clear();
        mSounds.clear();
        for (const std::string& name : names)
        {
            mParts.push_back(Single(name));
            mSounds.push_back(SoundOf(name));
        }
        Announce();
    }
    // A single preset has no parts, but it still has one sound, at index 0.
    void LoadSingle(const std::string& name)
    {
        mShown = Single(name);
        mParts.clear();
        mSounds.assign(1, SoundOf(name));
        Announce();
    }
    void Announce()
    {
        // Cleared before the listeners run, so they see a freshly loaded preset as unmodified.
        mModified = false;
        // Iterates over a copy, because a listener that adds or removes itself in the callback
        // would change the set under the loop.
        for (PartListener* listener : std::set<PartListener*>(mPartListeners))
            listener->OnPartsChanged();
    }
    std::vector<std::string> PartNames() const
    {
        std::vector<std::string> names;
        for (const PresetDataId& part : mParts)
            names.push_back(part.mName);
        return names;
    }

    void AddPartListener(PartListener* listener) override { mPartListeners.insert(listener); }
    void RemovePartListener(PartListener* listener) override { mPartListeners.erase(listener); }
    PresetDataId GetShownPreset() const override { return mShown; }
    std::vector<PresetDataId> GetShownParts() const override { return mParts; }
    // Replaces ids up to the shorter of the two lists and leaves the number of parts and the
    // sounds alone: two ids written over four parts change parts 0 and 1. Listeners are not told.
    void WriteParts(const std::vector<PresetDataId>& parts) override
    {
        for (std::size_t i = 0; i < std::min(parts.size(), mParts.size()); ++i)
            mParts[i] = parts[i];
        mModified = true;
        ++mPartWrites;
    }
    void MarkPartModified(int part) override
    {
        mModified = true;
        mMarked.push_back(part);
    }
    bool RenamePart(int part, const std::string& name) override
    {
        if (part < 0 || static_cast<std::size_t>(part) >= mParts.size())
            return false;
        mParts[static_cast<std::size_t>(part)].mName = name;
        mModified = true;
        return true;
    }
    // The counter lets gestures overlap; writes count as inside one until each begin has had its
    // end.
    void BeginPartEdit(const std::string& name) override
    {
        mGestures.push_back(name);
        ++mOpenGestures;
    }
    void EndPartEdit() override { --mOpenGestures; }
    // The source part is only logged, as in "Deep Bass part 0 -> 2". With a single preset the part
    // list is empty, so the load changes the sound but no part id.
    bool LoadPresetIntoPart(const PresetDataId& preset, int sourcePart, int part) override
    {
        Write();
        mLoads.push_back(preset.mName + " part " + std::to_string(sourcePart) + " -> " + std::to_string(part));
        if (part >= 0 && static_cast<std::size_t>(part) < mParts.size())
            mParts[static_cast<std::size_t>(part)] = preset;
        Sound(part) = SoundOf(preset.mName);
        return true;
    }
    void CopyPartParameters(int from, int to) override
    {
        Write();
        Sound(to) = Sound(from);
    }
    void ResetPartParameters(int part) override
    {
        Write();
        Sound(part) = kDefaultSound;
    }
    Norvane::JuceNorvaneLib::PresetData BuildPartPreset(int part) override
    {
        Norvane::JuceNorvaneLib::PresetData preset;
        preset.mParamValues["Cutoff"] = Sound(part);
        return preset;
    }

    // A part past the end is created on access and the gap filled with the default: with one sound
    // stored, asking for part 3 grows the list to four.
    float& Sound(int part)
    {
        if (part >= static_cast<int>(mSounds.size()))
            mSounds.resize(static_cast<std::size_t>(part) + 1, kDefaultSound);
        return mSounds[static_cast<std::size_t>(std::max(0, part))];
    }

    LambdaUndo mUndo;
    bool mWithUndo = true;
    bool mPreview = false;
    PresetDataId mShown;
    std::vector<PresetDataId> mParts;
    std::vector<float> mSounds;
    std::vector<std::string> mLoads;
    std::vector<int> mMarked;
    std::vector<std::string> mGestures;
    int mOpenGestures = 0;
    // Stays 0 as long as the loader wraps its parameter writes in gestures.
    int mWritesOutsideGesture = 0;
    int mPartWrites = 0;

private:
    // Called first by the load, copy and reset of a part. LoadMulti and LoadSingle set sounds
    // without it, since they stand for a whole preset arriving.
    void Write()
    {
        if (mOpenGestures <= 0)
            ++mWritesOutsideGesture;
    }
    std::set<PartListener*> mPartListeners;
};

// Chooses the optional controls written for a voice; its preset loader is written in any case.
struct VoiceLook
{
    bool mSwitch = true;
    bool mSteps = true;
    bool mSave = false;
    bool mReset = false;
    bool mLabel = true;
};

// A row of voices, 150 pixels apart: loader, switch, previous and next, save, reset and group label.
inline std::string MultiLoaderElement(const std::string& attributes, int voices, const VoiceLook& look,
                                      int width = 0)
{
    // Without a given width the row fits its voices: four give 620 pixels.
    width = width > 0 ? width : 20 + 150 * voices;
    std::string text = "<presetmultiloader title=\"Multi\" x=\"0\" y=\"0\" w=\"" + std::to_string(width) +
                       "\" h=\"90\" bg-color=\"FF1A1E22\" nb-child=\"" + std::to_string(voices) + "\" " + attributes + ">";
    // The face goes into the attribute as it is, so markup characters must arrive escaped, as
    // "&lt;" does below.
    const auto button = [](const std::string& name, int x, int y, int w, const std::string& face, bool monostable) {
        return "<button title=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" w=\"" +
               std::to_string(w) + "\" h=\"20\" text=\"" + face + "\" bg-color=\"FF3A4048\" text-color=\"FFFFFFFF\"" +
               (monostable ? " monostable=\"1\"" : "") + "/>";
    };
    for (int v = 0; v < voices; ++v)
    {
        const std::string n = std::to_string(v + 1);
        // Titles count from 1 and positions from 0: the third voice has titles ending in 3 and
        // starts at 10 + 300 = 310.
        const int x = 10 + 150 * v;
        text += "<presetloader title=\"PresetMultiLoader_Preset_Single" + n + "\" x=\"" + std::to_string(x + 22) +
                "\" y=\"10\" w=\"116\" h=\"24\" bg-color=\"FF23303A\" text-color=\"FFFFFFFF\" disable-color=\"FF505050\"/>";
        if (look.mSwitch)
            text += button("PresetMultiLoader_Button_Single" + n, x, 10, 20, "S", false);
        if (look.mSteps)
            text += button("PresetMultiLoader_Button_previous" + n, x + 22, 40, 20, "&lt;", true) +
                    button("PresetMultiLoader_Button_next" + n, x + 118, 40, 20, "&gt;", true);
        if (look.mSave)
            text += button("PresetMultiLoader_Button_save" + n, x + 46, 40, 32, "Save", true);
        if (look.mReset)
            text += button("PresetMultiLoader_Button_reset" + n, x + 82, 40, 32, "Rst", true);
        if (look.mLabel)
            text += "<label title=\"PresetMultiLoader_SC_Group" + n + "\" x=\"" + std::to_string(x) +
                    "\" y=\"66\" w=\"40\" h=\"18\" bg-color=\"FF2E5A7A\" text-color=\"FFFFFFFF\"/>";
    }
    return text + "</presetmultiloader>";
}

} // namespace PickersTest
