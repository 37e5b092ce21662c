/*
 * Connects path parameters, one for each sample slot, with a bank list and a sample list. Two
 * places are tracked apart: mParamRoot, mParamBank and mParamSampleName say where the current
 * slot's sample lies, while mShownRoot and mShownBank say which bank is on view, so browsing banks
 * does not change the sound. A chosen row goes out through WritePath; a parameter change comes in
 * through OnParamValueChanged, which updates the first group and often the second. Refresh then
 * brings both lists in line and marks the sample only where the two places agree.
 * UpdateAfterChildrenLoading must find the lists before InitAfterAllGUILoaded runs the first
 * update.
 */
#include "SampleBrowser/Views/SampleBrowser.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Preset/UndoTransactionScope.h"
#include "PresetBrowser/Views/MultiColumn/MCBFileTree.h"
#include "SampleBrowser/Views/SampleBankFiles.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>
#include <CLog.h>

#include <filesystem>
#include <unordered_map>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::SampleBrowser {

namespace {

constexpr const char* kFirstBrowserSource = "SampleBrowser";

// Ids are laid out as selector, N paths and, if additional, N more: 9 ids mean 4 slots with
// additional parameters and 8 without. A single slot has no selector, so path plus additional
// parameter is 2 ids, and 2 / 2 gives 1.
int SampleCountOf(std::size_t ids, bool additional)
{
    if (ids <= 1)
        return 1;
    return static_cast<int>(additional ? ids / 2 : ids - 1);
}

} // namespace

// mSingleSample is computed from mSampleCount, and members are initialised in the order of their
// declaration, so mSampleCount has to be declared first in the class.
SampleBrowser::SampleBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& ids, Settings settings)
    : NTopLevelComponent(name, kCenterOnOpening), IViewControlled(generator, ids, this),
      SampleBrowserPanel(*this, *this, *this, kFirstBrowserSource, settings),
      mSampleCount(SampleCountOf(ids.size(), settings.mAdditionalParameters)), mSingleSample(mSampleCount == 1),
      mAdditionalParameters(settings.mAdditionalParameters)
{
    // The slot selector first, then the path parameters (the single slot's at the first position).
    std::vector<std::uint32_t> paths;
    for (int slot = 0; slot < mSampleCount; ++slot)
        paths.push_back(IdAt(mSingleSample ? 0 : slot + 1));
    // A selector of -1 tells the check that there is none, as with a single slot.
    CheckBinding(mSingleSample ? -1 : static_cast<std::int64_t>(IdAt(0)), paths);
}

SampleBrowser::~SampleBrowser() = default;

std::unique_ptr<SampleBrowser> SampleBrowser::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared, ISamplesManager* manager)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    std::vector<std::uint32_t> ids = parameters.mParamIds;
    // A lone parameter may arrive as mParamId with an empty list; it becomes a list of one, which
    // makes a single-slot browser.
    if (ids.empty() && parameters.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
        ids.push_back(parameters.mParamId);
    const Widgets::NodeAttributes a(node, shared, true);
    Settings settings{ReadSettings(a, manager, kFirstBrowserSource)};
    settings.mAdditionalParameters = a.Bool("additional-parameters", false);
    return std::make_unique<SampleBrowser>(name, parameters.mGenerator, ids, std::move(settings));
}

int SampleBrowser::CurrentSlot()
{
    // The selector's discrete index is the slot, counted from 0.
    return mSingleSample ? 0 : GetParameterController(static_cast<int>(IdAt(0)))->GetDiscreteIndex();
}

std::uint32_t SampleBrowser::CurrentPathId()
{
    // Position 0 holds the selector, so slot 2 has its path at position 3.
    return IdAt(mSingleSample ? 0 : CurrentSlot() + 1);
}

int SampleBrowser::AdditionalPosition()
{
    // With 4 slots the paths take positions 1 to 4 and the additional parameters 5 to 8, so slot 2
    // gives 2 + 4 + 1 = 7. Callers test mAdditionalParameters first, as these positions exist only
    // then.
    return mSingleSample ? 1 : CurrentSlot() + mSampleCount + 1;
}

bool SampleBrowser::AdditionalOn()
{
    return GetParameterController(static_cast<int>(IdAt(AdditionalPosition())))->GetValue() >= 0.5f;
}

void SampleBrowser::SetAdditional(float value)
{
    // One user action, one gesture and one undo step.
    const UndoTransactionScope step(mUndo ? mUndo() : nullptr, {.mName = "Sample display", .mAllowMerge = false});
    DeclarativeUI::IParameterController* controller =
        GetParameterController(static_cast<int>(IdAt(AdditionalPosition())));
    controller->BeginEdit();
    controller->SetValueFromGui(true, value);
    controller->EndEdit();
}

// ---- builder steps

void SampleBrowser::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    // Children are found by the browser's own name plus a suffix: a browser "Samples" needs
    // "Samples_FactoryBankList". The casts below give null both for a missing child and for one of
    // another type.
    const auto find = [this, &name](const char* suffix) { return FindChild(name + suffix, true, 1); };
    mFactoryBankList = dynamic_cast<SampleBankList*>(find("_FactoryBankList"));
    if (mFactoryBankList == nullptr)
        throw CException("SampleBrowser : couldn't find sample factory bank list component.", kFirstBrowserSource,
                         __LINE__);
    // The last two flags split the groups: this list shows factory banks only, the user list below
    // user banks only.
    mFactoryBankList->Configure({this, mSettings.mDefaultUserBank, mSettings.mBankSubfolder, true, false});
    mUserBankList = dynamic_cast<SampleBankList*>(find("_UserBankList"));
    if (mUserBankList != nullptr)
        mUserBankList->Configure({this, mSettings.mDefaultUserBank, mSettings.mBankSubfolder, false, true});
    mSampleList = dynamic_cast<SampleList*>(find("_SampleList"));
    if (mSampleList == nullptr)
        throw CException("SampleBrowser : couldn't find sample list component.", kFirstBrowserSource, __LINE__);
    mSampleList->SetOwner(this);
    mSampleList->SetRootEntryLabel(mSettings.mDefaultSample);
    mCloseButton = find("_Close");
    if (mCloseButton == nullptr)
        throw CException("SampleBrowser : couldn't find close button.", kFirstBrowserSource, __LINE__);
    mImportFolderButton = find("_ImportFolder");
    mImportSampleButton = find("_ImportSample");
    // User samples are all or nothing: with none of the three children the browser is factory
    // only, and with just one or two of them loading stops with an exception.
    const bool anyUserPart = mUserBankList != nullptr || mImportFolderButton != nullptr || mImportSampleButton != nullptr;
    const bool allUserParts = mUserBankList != nullptr && mImportFolderButton != nullptr && mImportSampleButton != nullptr;
    if (anyUserPart && !allUserParts)
        throw CException("SampleBrowser : To support user sample, define all children " + name + "_UserBankList, " +
                             name + "_ImportFolder, " + name +
                             "_ImportSample. Define none of them to support only Factory samples",
                         kFirstBrowserSource, __LINE__);
    ListenToButtons();
    // The factory list is the one child list certain to exist here, so it is the current one until
    // a parameter or a click switches.
    mCurrentBankList = mFactoryBankList;
}

void SampleBrowser::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    // Runs the same path as a real parameter change, so the lists and the file name signals start
    // from the stored value.
    OnParamValueChanged(CurrentPathId());
    FindMessagePopup(context);
}

// ---- signals and slots

bool SampleBrowser::RegisterSignalImpl(const std::string& name)
{
    // The shared names are tried first, then the two of this browser, and whatever is left goes to
    // the base class.
    if (RegisterSharedSignal(name))
        return true;
    if (name == "AdditionalDisplaySelected")
        mAdditionalDisplaySelected = CreateSignal<void(int)>(name);
    else if (name == "FileNameChangedOnIdx")
        mFileNameChangedOnIdx = CreateSignal<void(const std::string&, int)>(name);
    else
        return NTopLevelComponent::RegisterSignalImpl(name);
    return true;
}

bool SampleBrowser::RegisterSlotImpl(const std::string& name)
{
    using TextSlot = void (*)(SampleBrowser&, const std::string&);
    // The tables are static and serve every browser, so the lambdas capture nothing and get the
    // browser as an argument; this is bound only when the slot is created below.
    static const std::unordered_map<std::string, TextSlot> texts{
        {"AddFolder", [](SampleBrowser& b, const std::string& p) { b.ImportFolder(p, true); }},
        {"AddSample", [](SampleBrowser& b, const std::string& p) { b.ImportSample(p, true, true); }},
        {"AddSamples",
         [](SampleBrowser& b, const std::string& list) {
             // Splits at ';' and drops empty pieces, so "a.wav;;b.wav;" gives two files. The
             // pieces are gathered before any import because the flags passed on depend on how
             // many there are.
             std::vector<std::string> pieces;
             for (std::size_t start = 0;;)
             {
                 const std::size_t end = list.find(';', start);
                 if (std::string piece = list.substr(start, end - start); !piece.empty())
                     pieces.push_back(std::move(piece));
                 if (end == std::string::npos)
                     break;
                 start = end + 1;
             }
             for (const std::string& piece : pieces)
                 b.ImportSample(piece, pieces.size() == 1, pieces.size() == 1);
             // One reload of the samples after the whole batch, instead of relying on one for each
             // file.
             b.Refresh(false, true);
         }},
        {"AddMultipleSamples", [](SampleBrowser& b, const std::string& list) { b.AddMultipleSamples(list); }},
        {"LoadInSampleRoot",
         [](SampleBrowser& b, const std::string& text) {
             // Exactly one slash is accepted, as in "Drums/Kick"; text with none or with two is
             // ignored.
             const std::size_t slash = text.find('/');
             if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos)
                 return;
             // A bank is a plain folder name: "." or ".." would list folders outside the banks.
             if (!IsPlainBankName(text.substr(0, slash)))
                 return;
             const std::string sample = text.substr(slash + 1);
             // The bank is put on view first, then the sample is written. A sample equal to the
             // default one counts as the root entry and is stored as an empty path.
             b.OnBankSelected(text.substr(0, slash), true);
             b.OnSampleSelected(sample, sample == b.mSettings.mDefaultSample);
         }},
    };
    using VoidSlot = void (*)(SampleBrowser&);
    static const std::unordered_map<std::string, VoidSlot> voids{
        {"LoadPrevious", [](SampleBrowser& b) { b.StepSample(-1); }},
        {"LoadNext", [](SampleBrowser& b) { b.StepSample(+1); }},
        {"LoadingFailed", [](SampleBrowser& b) { b.ShowLoadingError(""); }},
        {"FactoryButtonClicked",
         [](SampleBrowser& b) {
             // Writes 0 when the factory list stands on the default bank and 1 for any other bank.
             if (b.mAdditionalParameters)
                 b.SetAdditional(b.mFactoryBankList != nullptr &&
                                         b.mFactoryBankList->GetCurrentName() == b.mSettings.mDefaultBank
                                     ? 0.0f
                                     : 1.0f);
         }},
    };
    using IntSlot = void (*)(SampleBrowser&, int);
    static const std::unordered_map<std::string, IntSlot> ints{
        {"ViewFactoryBankList", [](SampleBrowser& b, int value) { b.ViewBankList(value > 0); }},
        {"AdditionalParamTrigger",
         [](SampleBrowser& b, int value) {
             // Writes 0 only for a nonzero trigger while factory banks are on view; a zero trigger
             // or a user bank writes 1.
             if (b.mAdditionalParameters)
                 b.SetAdditional(value != 0 && b.mShownIsFactory ? 0.0f : 1.0f);
         }},
    };
    // The name decides the signature: text, no argument or int. A name in none of the tables goes
    // to the base class.
    if (const auto it = texts.find(name); it != texts.end())
    {
        const TextSlot slot = it->second;
        CreateSlot<void(const std::string&)>(name, [this, slot](const std::string& text) { slot(*this, text); });
    }
    else if (const auto v = voids.find(name); v != voids.end())
    {
        const VoidSlot slot = v->second;
        CreateSlot<void()>(name, [this, slot] { slot(*this); });
    }
    else if (const auto i = ints.find(name); i != ints.end())
    {
        const IntSlot slot = i->second;
        CreateSlot<void(int)>(name, [this, slot](int value) { slot(*this, value); });
    }
    else
        return NTopLevelComponent::RegisterSlotImpl(name);
    return true;
}

// ---- the parameters

void SampleBrowser::OnParamValueChanged(std::uint32_t paramId)
{
    // A parameter callback: nothing may leave it, whatever the stored path holds.
    DeclarativeUI::GuiBorder::Run("SampleBrowser parameter", [&] {
        // Three cases: the selector moves the whole browser to another slot, the current path is
        // read again, and the path of another slot only sends out its new name, leaving the lists
        // alone.
        if ((mSingleSample && paramId == kNoParam) || (!mSingleSample && paramId == IdAt(0)))
            OnSlotChanged();
        else if (paramId == CurrentPathId())
            OnCurrentPathChanged();
        else if (!mSingleSample && paramId != kNoParam)
        {
            const int position = GetParamIdxFromId(paramId);
            // Only positions 1 to mSampleCount hold paths; the signal counts slots from 0, hence
            // position - 1.
            if (position < 1 || position > mSampleCount)
                return;
            const std::string value = GetParameterController(static_cast<int>(paramId))->GetDataText();
            Emit(kFirstBrowserSource, mFileNameChangedOnIdx, value.empty() ? std::string("Empty") : SampleStem(value),
                 position - 1);
        }
    });
}

void SampleBrowser::OnSlotChanged()
{
    // The setter puts the old value back on every way out. While it is true, OnCurrentPathChanged
    // in a browser with several slots leaves the bank on view alone, so changing slots does not
    // jump between banks.
    const juce::ScopedValueSetter<bool> inSlotChange(mInSlotChange, true);
    if (mAdditionalParameters)
    {
        // With the additional parameter off, the slot stands at the default factory bank whatever
        // its path holds. The path is not read and no file name is sent.
        if (!AdditionalOn())
        {
            mParamRoot = KindRoot(true);
            mParamBank = mSettings.mDefaultBank;
            SwitchToBankList(true, mSettings.mDefaultBank);
            Refresh(true, true);
            return;
        }
        // The parameter is on, but the tracked place is still the default bank, for instance from
        // the branch above; the view moves on to the bank named like the factory folder before the
        // path is read.
        if (mParamBank == mSettings.mDefaultBank && mParamRoot == KindRoot(true))
        {
            mParamBank = FactoryFolderName;
            SwitchToBankList(true, std::string(FactoryFolderName));
        }
    }
    OnCurrentPathChanged();
}

void SampleBrowser::OnCurrentPathChanged()
{
    const std::string value = GetParameterController(static_cast<int>(CurrentPathId()))->GetDataText();
    if (value.empty())
    {
        // An empty path stands for the default sample in the default factory bank. Without a
        // default sample the tracked bank stays as it was and the name sent out is "Empty".
        if (!mSettings.mDefaultSample.empty())
        {
            mParamRoot = KindRoot(true);
            mParamBank = mSettings.mDefaultBank;
        }
        mParamSampleName = mSettings.mDefaultSample;
    }
    else
        ReadPathValue(value);
    if (!(mInSlotChange && !mSingleSample))
        ShowBankOf(mParamRoot, mParamBank);
    Refresh(false, false);
    const std::string name = mParamSampleName.empty() ? std::string("Empty") : mParamSampleName;
    Emit(kFirstBrowserSource, mFileNameChanged, name);
    Emit(kFirstBrowserSource, mFileNameChangedOnIdx, name, CurrentSlot());
}

void SampleBrowser::ReadPathValue(const std::string& value)
{
    // With root "/R" and no subfolder, "/R/User/Drums/Kick.wav" leaves "User/Drums/Kick.wav":
    // sample "Kick", bank "Drums", kind "User". With a subfolder, "User/Kits/Drums/Kick.wav" has
    // one more level, which is stepped over and then put back by Sub().
    const fs::path root = NormalSamplePath(mSettings.mRootFolder);
    const fs::path path = fs::path(value).lexically_normal();
    // Inside the root element by element ("/R/SamplesX" is not inside "/R/Samples"); paths that
    // do not exist are compared too, and nothing here throws.
    if (Browser::MultiColumn::IsInsideFolder(path, root))
    {
        const fs::path rest = path.lexically_relative(root);
        mParamSampleName = SampleStem(rest.string());
        mParamBank = rest.parent_path().filename().string();
        fs::path kind = rest.parent_path().parent_path();
        if (!mSettings.mBankSubfolder.empty())
            kind = kind.parent_path();
        mParamRoot = kind.filename().string() + Sub();
        if (mParamRoot == KindRoot(true) || mParamRoot == KindRoot(false))
            return;
    }
    else
        mParamSampleName = SampleStem(value);
    // Reached for a path outside the root and for one whose kind is neither factory nor user, such
    // as a file nested too deep. The sample name is kept, but its place falls back to the default
    // factory bank.
    mParamBank = mSettings.mDefaultBank;
    mParamRoot = KindRoot(true);
}

// ---- the lists

void SampleBrowser::SetListFolder(SampleBrowserList& list, const std::string& folder, bool force, bool itemsProtected,
                                  bool addRootEntry)
{
    std::error_code error;
    // A folder that is missing leaves the list as it was.
    if (!fs::exists(folder, error))
        return;
    list.SetRootFolder(folder, force, itemsProtected, addRootEntry);
}

void SampleBrowser::Refresh(bool reloadBanks, bool reloadSamples)
{
    if (mAdditionalParameters)
        Emit(kFirstBrowserSource, mAdditionalDisplaySelected,
             GetParameterController(static_cast<int>(IdAt(AdditionalPosition())))->GetValue() != 0.0f ? 1 : 0);
    if (mCurrentBankList != nullptr)
    {
        // The bank list gets the bare root, since it appends kind and subfolder itself; the sample
        // list below gets the full bank folder, such as "/R/User/Drums".
        SetListFolder(*mCurrentBankList, mSettings.mRootFolder, reloadBanks, true, false);
        mCurrentBankList->SetCurrentItem(mShownBank);
    }
    // Must follow the choice of the bank list and come before the sample list is filled, which
    // uses it for protection and for the root entry.
    mShownIsFactory = mCurrentBankList == mFactoryBankList;
    if (mSampleList == nullptr)
        return;
    // The extra row for the default sample belongs to the default factory bank only, and only when
    // such a sample is configured.
    const bool addRootEntry =
        mShownIsFactory && mShownBank == mSettings.mDefaultBank && !mSettings.mDefaultSample.empty();
    SetListFolder(*mSampleList, mSettings.mRootFolder + "/" + mShownRoot + "/" + mShownBank, reloadSamples,
                  mShownIsFactory, addRootEntry);
    // Without this test a file of the same name in another bank would be marked as the loaded one.
    if (mParamRoot == mShownRoot && mParamBank == mShownBank)
        mSampleList->SetCurrentItem(mParamSampleName);
    else
        mSampleList->ClearSelection();
}

void SampleBrowser::SwitchToBankList(bool factory, const std::string& bank)
{
    // The whole new state is in place before the signal goes out, because its receivers may call
    // back into the browser. No list is filled here; that is left to Refresh.
    mShownRoot = KindRoot(factory);
    // A browser without user parts falls back to the factory list even when a user bank is asked
    // for.
    mCurrentBankList = factory || mUserBankList == nullptr ? mFactoryBankList : mUserBankList;
    mShownBank = bank;
    const juce::ScopedValueSetter<bool> switching(mSwitchingBankList, true);
    Emit(kFirstBrowserSource, mSwitchedToFactoryBankList, factory ? 1 : 0);
}

void SampleBrowser::ShowBankOf(const std::string& root, const std::string& bank)
{
    // Both names are empty until a path has been read; with additional parameters the default
    // factory bank is shown then.
    if (mAdditionalParameters && root.empty() && bank.empty())
        SwitchToBankList(true, mSettings.mDefaultBank);
    else
        SwitchToBankList(root == KindRoot(true), bank);
}

void SampleBrowser::ViewBankList(bool factory)
{
    // The browser's own "SwitchedToFactoryBankList" may come back here through the GUI's wiring.
    if (mSwitchingBankList)
        return;
    mShownRoot = KindRoot(factory);
    mCurrentBankList = factory || mUserBankList == nullptr ? mFactoryBankList : mUserBankList;
    // Each list remembers its own current bank, so going back to a group returns to the bank last
    // used there; the default bank of the group is taken when there is none.
    mShownBank = mCurrentBankList != nullptr ? mCurrentBankList->GetCurrentName() : std::string();
    if (mShownBank.empty())
        mShownBank = factory ? mSettings.mDefaultBank : mSettings.mDefaultUserBank;
    Refresh(true, true);
}

void SampleBrowser::OnBankSelected(const std::string& bank, bool /*isFactoryBank*/)
{
    // Only the view changes. The parameter keeps its sample until a row of the new bank is chosen.
    mShownBank = bank;
    Refresh(false, false);
}

void SampleBrowser::OnRightKeyPressed(const juce::KeyPress&)
{
    if (mSampleList == nullptr)
        return;
    // Right moves on from the banks to the samples: the current row is chosen again, or the first
    // one when no row is current.
    if (mSampleList->GetCurrentIndex() == NewSampleBrowserList::kNoSelection)
        mSampleList->SetSelectedIndex(0, true);
    mSampleList->ChooseItem(static_cast<std::size_t>(mSampleList->GetCurrentIndex()), true);
}

void SampleBrowser::FocusCurrentBankList()
{
    if (mCurrentBankList == nullptr || mCurrentBankList->hasKeyboardFocus(false))
        return;
    // Bank lists are created not wanting focus, so the wish has to be set before the grab can
    // work.
    mCurrentBankList->setWantsKeyboardFocus(true);
    mCurrentBankList->grabKeyboardFocus();
}

void SampleBrowser::OnLeftKeyPressed(const juce::KeyPress&)
{
    FocusCurrentBankList();
}

void SampleBrowser::OnSampleSelected(const std::string& sample, bool isRootEntry)
{
    // Exactly 256 bytes still pass. The root entry is exempt, as it is written as an empty path
    // whatever its label is.
    if (!isRootEntry && sample.size() > 256)
    {
        NORVANE_LOG("sample", CLog::Error, "The selected sample path is too long to be loaded. (", sample, ").");
        ShowLoadingError("Sample path is too long.");
        return;
    }
    WritePath(CurrentPathId(), isRootEntry ? std::string() : sample, "Choose sample");
    // Takes the focus to the browser itself, so that the next Up or Down reaches keyPressed and
    // steps through the samples.
    if (!hasKeyboardFocus(false))
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

void SampleBrowser::OnSampleChosen(const std::string&)
{
    // Only closes the browser; writing the path is the work of OnSampleSelected.
    Hide();
}

void SampleBrowser::MoveToBank(int direction)
{
    SampleBankList& banks = *mCurrentBankList;
    const std::size_t m = banks.GetNumItems();
    const std::uint64_t b = banks.GetCurrentIndex();
    std::size_t target = 0;
    // Wraps at both ends: with 5 banks, forward from 4 gives 0 and backward from 0 gives 4.
    // Without a current bank the first is taken in either direction. StepSample makes sure that
    // there is a list with at least one bank.
    if (b != NewSampleBrowserList::kNoSelection && b < m)
        target = direction > 0 ? (static_cast<std::size_t>(b) + 1) % m
                               : (b == 0 ? m - 1 : static_cast<std::size_t>(b) - 1);
    banks.ChooseItem(target, true);
}

void SampleBrowser::StepSample(int delta)
{
    // The user may have browsed elsewhere; the step has to start from the loaded sample, so its
    // bank comes back on view first.
    if (mShownRoot != mParamRoot || mShownBank != mParamBank)
    {
        ShowBankOf(mParamRoot, mParamBank);
        Refresh(false, false);
    }
    if (mSampleList == nullptr || mCurrentBankList == nullptr)
        return;
    // No selection counts as -1: next gives 0, the first row, while previous gives -2 and so goes
    // to the bank before.
    const std::uint64_t current = mSampleList->GetCurrentIndex();
    const std::int64_t target =
        (current == NewSampleBrowserList::kNoSelection ? -1 : static_cast<std::int64_t>(current)) + delta;
    // A function rather than a number, because each move to another bank changes the rows of the
    // sample list.
    const auto count = [this] { return static_cast<std::int64_t>(mSampleList->GetNumItems()); };
    if (target >= 0 && target < count())
    {
        mSampleList->ChooseItem(static_cast<std::size_t>(target), true);
        return;
    }
    const std::size_t banks = mCurrentBankList->GetNumItems();
    if (banks == 0)
        return;
    const int direction = target < 0 ? -1 : +1;
    MoveToBank(direction);
    // Empty banks are passed over, each at most once.
    for (std::size_t tried = 1; count() == 0; ++tried)
    {
        if (tried >= banks)
            return;
        MoveToBank(direction);
    }
    // Forward enters the new bank at its first sample, backward at its last, so stepping runs on
    // in one sequence across banks.
    mSampleList->ChooseItem(direction > 0 ? 0 : static_cast<std::size_t>(count() - 1), true);
}

// ---- files

bool SampleBrowser::HasSampleExtension(const std::string& path) const
{
    // Without a sample list no extension is accepted.
    return mSampleList != nullptr && mSampleList->HasAcceptedExtension(path);
}

void SampleBrowser::RemoveSample(const std::string& path)
{
    // One file at a time, and only inside the user banks (the factory ones for the sound designers).
    const std::string allowed =
        mSoundDesignMode ? mSettings.mRootFolder : mSettings.mRootFolder + "/" + std::string(UserFolderName);
    std::error_code error;
    // The order matters: the place is checked before remove runs, and a failed check skips the
    // deletion altogether.
    if (path.empty() || !IsSampleFileIn(path, allowed) || !fs::remove(path, error))
    {
        NORVANE_LOG("sample", CLog::Warning, "Sample not deleted: ", path);
        return;
    }
    // Posted, not called, so the reload runs after this call has returned and not while the row
    // that asked may still be in use. JUCE takes ownership of the message.
    postMessage(new ReloadMessage(ReloadMessage::kSamples));
    Emit(kFirstBrowserSource, mRemovedSample, path);
}

void SampleBrowser::RemoveBank(const std::string& bank)
{
    // Only a bank of the user list on view can be removed; when the factory list is current the
    // request is dropped.
    if (mCurrentBankList == nullptr || mCurrentBankList != mUserBankList || !IsPlainBankName(bank))
        return;
    const std::string folder = RemoveUserBank(bank);
    // An empty result means that nothing was removed, so view and parameters stay untouched.
    if (folder.empty())
        return;
    // The bank on view is gone, so the view moves to the default user bank; with another bank on
    // view it stays where it is.
    if (bank == mShownBank)
    {
        SwitchToBankList(false, mSettings.mDefaultUserBank);
        mCurrentBankList->SetCurrentItem(mSettings.mDefaultUserBank);
    }
    ForgetRemovedBank(bank, folder, mParamSampleName);
}

// ---- showing, keys, clicks, messages

void SampleBrowser::Show()
{
    // Only a browser that has shown no bank yet takes the parameter's one; later openings keep the
    // bank last on view.
    if (mShownRoot.empty() || mShownBank.empty())
        ShowBankOf(mParamRoot, mParamBank);
    // Both reloads are forced, so files added or removed while the browser was closed show up.
    Refresh(true, true);
    setVisible(true);
    // Must come after setVisible, as JUCE gives keyboard focus only to a component that is
    // showing.
    FocusCurrentBankList();
}

void SampleBrowser::Hide()
{
    HideSelf();
}

bool SampleBrowser::keyPressed(const juce::KeyPress& key)
{
    const bool up = key.isKeyCode(juce::KeyPress::upKey);
    // Returning false lets JUCE offer other keys to the parent components; Up and Down count as
    // used even when there is no sample to step to.
    if (!up && !key.isKeyCode(juce::KeyPress::downKey))
        return false;
    DeclarativeUI::GuiBorder::Run("SampleBrowser key", [&] { StepSample(up ? -1 : +1); });
    return true;
}

void SampleBrowser::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    OnChildClicked(component);
}

void SampleBrowser::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    OnChildDeleted(component);
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
