/*
 * Connects two bank lists and a sample list with the parameters that hold the sample paths. A
 * parameter change is split by ReadParameterLocation into the mParam fields, which say where the
 * stored sample lies; the mShown fields say which bank is on display. Refresh brings the lists in
 * line with both and selects the stored sample only where the two agree. Choices in the lists come
 * back through the On... methods, which change the shown bank or write a path to a parameter. The
 * lists have to be found and configured in UpdateAfterChildrenLoading before InitAfterAllGUILoaded
 * reads the first value.
 */
#include "SampleBrowser/Views/NewSampleBrowser.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "PresetBrowser/Views/MultiColumn/MCBFileTree.h"
#include "SampleBrowser/Views/SampleBankFiles.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>
#include <CLog.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::SampleBrowser {

namespace {

constexpr const char* kBrowserSource = "NewSampleBrowser";
constexpr std::size_t kMaxBrowserSamplePath = 256;

NewSampleBrowser::Roles BrowserRolesOf(const DeclarativeUI::SParameterAttribute& a, std::vector<std::uint32_t>& bound)
{
    NewSampleBrowser::Roles roles;
    // Names and ids are paired by position, so lists of different length cannot be matched and are
    // treated like the form without names.
    if (a.mParamNames.empty() || a.mParamNames.size() != a.mParamIds.size())
    {
        // The single-parameter form binds that parameter and plays no role with it.
        if (a.mParamId != DeclarativeUI::SParameterAttribute::kNoParam)
            bound.push_back(a.mParamId);
        return roles;
    }
    // Parameters whose names match no role below are bound all the same.
    bound = a.mParamIds;
    for (std::size_t i = 0; i < a.mParamIds.size(); ++i)
    {
        const std::string& name = a.mParamNames[i];
        // rfind with position 0 is a prefix test, so "sample-path" and "sample-path2" both match,
        // while "cue-sample-path" goes on to the next branch.
        if (name.rfind("sample-path", 0) == 0)
            roles.mSamplePathIds.push_back(a.mParamIds[i]);
        else if (name == "cue-sample-path")
            roles.mCueId = a.mParamIds[i];
        else if (name == "current-sample")
            roles.mSlotSelectorId = a.mParamIds[i];
    }
    // Slots follow ascending parameter ids, not the order in the node: ids 12, 10, 11 make slot 0
    // use 10 and slot 2 use 12.
    std::sort(roles.mSamplePathIds.begin(), roles.mSamplePathIds.end());
    return roles;
}

template <class T>
T* FindBrowserChild(const DeclarativeUI::SmartComponent& parent, const std::string& name, const char* missing)
{
    auto* child = dynamic_cast<T*>(parent.FindChild(name, true, 1));
    // A child that is absent and one of another type both end here, since the cast gives null for
    // either; callers can use the result without a check.
    if (child == nullptr)
        throw CException(missing, kBrowserSource, __LINE__);
    return child;
}

} // namespace

NewSampleBrowser::NewSampleBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::uint32_t>& boundIds, Roles roles, Settings settings)
    : SmartComponent(name), ISmartComponentListener(name), IViewControlled(generator, boundIds, this),
      SampleBrowserPanel(*this, *this, *this, kBrowserSource, std::move(settings)), mRoles(std::move(roles))
{
    // Has to read the member: the roles argument was moved from in the initializer list.
    CheckBinding(mRoles.mSlotSelectorId, mRoles.mSamplePathIds);
}

NewSampleBrowser::~NewSampleBrowser() = default;

std::unique_ptr<NewSampleBrowser> NewSampleBrowser::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared, ISamplesManager* manager)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    std::vector<std::uint32_t> bound;
    // Also fills bound, so it has to run before the constructor call below passes those ids on.
    Roles roles = BrowserRolesOf(parameters, bound);
    Settings settings = ReadSettings(Widgets::NodeAttributes(node, shared, true), manager, kBrowserSource);
    return std::make_unique<NewSampleBrowser>(name, parameters.mGenerator, bound, std::move(roles),
                                              std::move(settings));
}

// Picks the path parameter that the browser works on now. Without path parameters it is kNoParam;
// without a selector, or with a selector value outside the list, it is the first one. With ids 10,
// 11 and 12, slot 2 gives 12 and slot 5 gives 10.
std::uint32_t NewSampleBrowser::CurrentSamplePathId()
{
    const auto& ids = mRoles.mSamplePathIds;
    if (ids.empty())
        return kNoParam;
    if (mRoles.mSlotSelectorId == -1)
        return ids.front();
    const int slot = GetParameterController(static_cast<int>(mRoles.mSlotSelectorId))->GetDiscreteIndex();
    return slot >= 0 && static_cast<std::size_t>(slot) < ids.size() ? ids[static_cast<std::size_t>(slot)] : ids.front();
}

// ---- builder steps

void NewSampleBrowser::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Children are looked up by this component's own name plus a suffix, so a browser named "X"
    // needs "X_FactoryBankList" and so on. A missing one throws and stops the setup.
    const std::string name = getName().toStdString();
    mLists[0] = FindBrowserChild<NewSampleBankList>(*this, name + "_FactoryBankList",
                                               "SampleBrowser : couldn't find sample factory bank list component.");
    mLists[1] = FindBrowserChild<NewSampleBankList>(*this, name + "_UserBankList",
                                               "SampleBrowser : couldn't find sample user bank list component.");
    mSampleList = FindBrowserChild<NewSampleList>(*this, name + "_SampleList",
                                             "SampleBrowser : couldn't find sample list component.");
    // The last value is mListsBanks. The first list therefore shows the factory banks and the user
    // banks together, and the second, despite its "_UserBankList" name, shows the added folders.
    mLists[0]->Configure({this, mSettings.mDefaultUserBank, mSettings.mBankSubfolder, true});
    mLists[1]->Configure({this, mSettings.mDefaultUserBank, mSettings.mBankSubfolder, false});
    mSampleList->SetOwner(this);
    mSampleList->SetNoneItemText(mSettings.mDefaultSample);
    mCloseButton = FindBrowserChild<SmartComponent>(*this, name + "_Close", "SampleBrowser : couldn't find close button.");
    mImportFolderButton = FindBrowserChild<SmartComponent>(*this, name + "_ImportFolder",
                                                      "SampleBrowser : couldn't find import folder button.");
    mImportSampleButton = FindBrowserChild<SmartComponent>(*this, name + "_ImportSample",
                                                      "SampleBrowser : couldn't find import sample button.");
    ListenToButtons();
    mCurrentBankList = mLists[0];
}

void NewSampleBrowser::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    // Reads the stored path once, so the mParam fields hold a location before the browser is first
    // shown. With no path parameter this returns at once.
    OnParamValueChanged(CurrentSamplePathId());
    FindMessagePopup(context);
}

// ---- signals and slots

bool NewSampleBrowser::RegisterSignalImpl(const std::string& name)
{
    // Names are tried in turn: the shared ones, this class's own, then the base class, whose
    // answer stands for unknown names.
    if (RegisterSharedSignal(name))
        return true;
    if (name == "SamplePathChanged")
        mSamplePathChanged = CreateSignal<void(const std::string&)>(name);
    else if (name == "SampleDoubleClicked")
        mSampleDoubleClicked = CreateSignal<void()>(name);
    else
        return SmartComponent::RegisterSignalImpl(name);
    return true;
}

bool NewSampleBrowser::RegisterSlotImpl(const std::string& name)
{
    using TextSlot = std::function<void(NewSampleBrowser&, const std::string&)>;
    // The table is static and shared by all browsers, so its handlers take the browser as an
    // argument; the slot created below binds them to this one.
    static const std::unordered_map<std::string, TextSlot> texts{
        {"AddFolder", [](NewSampleBrowser& b, const std::string& p) { b.AddFolder(p, true); }},
        {"AddSample", [](NewSampleBrowser& b, const std::string& p) { b.AddSample(p, true, true); }},
        {"AddSamples",
         [](NewSampleBrowser& b, const std::string& list) {
             std::vector<std::string> pieces;
             for (std::size_t start = 0;;)
             {
                 const std::size_t end = list.find(';', start);
                 // For the last piece end is npos, and substr cuts the overlong count at the end
                 // of the text. Empty pieces are kept: "a;;b" gives three, and an empty text gives
                 // one.
                 pieces.push_back(list.substr(start, end - start));
                 if (end == std::string::npos)
                     break;
                 start = end + 1;
             }
             // A lone path is added with the same flags as in the AddSample slot. Several are
             // added with both flags off, and the one Refresh after the loop covers the whole
             // batch.
             const bool single = pieces.size() == 1;
             for (const std::string& piece : pieces)
                 b.AddSample(piece, single, single);
             b.Refresh(false, true, true, false);
         }},
        {"AddMultipleSamples", [](NewSampleBrowser& b, const std::string& list) { b.AddMultipleSamples(list); }},
        {"LoadInSampleRoot", [](NewSampleBrowser& b, const std::string& text) { b.LoadInSampleRoot(text); }},
    };
    if (const auto it = texts.find(name); it != texts.end())
    {
        const TextSlot slot = it->second;
        CreateSlot<void(const std::string&)>(name, [this, slot](const std::string& text) { slot(*this, text); });
        return true;
    }
    using VoidSlot = std::function<void(NewSampleBrowser&)>;
    static const std::unordered_map<std::string, VoidSlot> voids{
        {"LoadPrevious", [](NewSampleBrowser& b) { b.StepSample(-1, true); }},
        {"LoadNext", [](NewSampleBrowser& b) { b.StepSample(+1, true); }},
        {"LoadingFailed", [](NewSampleBrowser& b) { b.ShowLoadingError(""); }},
        {"CloseBrowser", [](NewSampleBrowser& b) { b.Hide(); }},
        {"ClearSelection",
         [](NewSampleBrowser& b) {
             // Forgets the path in the browser only; the parameter keeps its value, and the next
             // change callback for it fills the field again.
             b.mParamSamplePath.clear();
             b.Refresh(true, true, true, false);
         }},
    };
    if (const auto it = voids.find(name); it != voids.end())
    {
        const VoidSlot slot = it->second;
        CreateSlot<void()>(name, [this, slot] { slot(*this); });
        return true;
    }
    if (name == "ViewFactoryBankList")
    {
        CreateSlot<void(int)>(name, [this](int factory) { ViewFactoryBankList(factory); });
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

// ---- the parameters

void NewSampleBrowser::OnParamValueChanged(std::uint32_t paramId)
{
    // A parameter callback: nothing may leave it, whatever the stored path holds.
    DeclarativeUI::GuiBorder::Run("NewSampleBrowser parameter", [&] {
        if (paramId == kNoParam)
            return;
        // Compared as 64-bit signed values so that no id, not even the largest 32-bit one, can
        // equal the -1 that marks an absent role.
        if (static_cast<std::int64_t>(paramId) == mRoles.mSlotSelectorId)
        {
            // Another slot makes another path parameter current, so that one is read as if it had
            // just changed. The setter restores mInSlotChange when the block is left, by an
            // exception too.
            const juce::ScopedValueSetter<bool> inSlotChange(mInSlotChange, true);
            OnParamValueChanged(CurrentSamplePathId());
            return;
        }
        const std::uint32_t current = CurrentSamplePathId();
        const bool isCue = static_cast<std::int64_t>(paramId) == mRoles.mCueId;
        // A path parameter of a slot that is not current is ignored here; its value is read when
        // the selector moves to it. The cue parameter passes in any slot.
        if (paramId != current && !isCue)
            return;
        ReadParameterLocation(paramId, GetParameterController(static_cast<int>(paramId))->GetDataText());
        if (isCue)
        {
            Refresh(false, false, false, true);
            return;
        }
        // No flag is set, so the user stays in the bank on display; if the new sample lies
        // elsewhere, Refresh only clears the selection.
        Refresh(false, false, false, false);
        EmitSampleNames();
    });
}

// Splits a stored path into kind root, bank and sample. Outside the folder view and without a
// subfolder, "/R/Factory/B1/kick.wav" gives bank "B1" and root "Factory". With a bank subfolder
// there is one more level between the two, so the root is read one folder higher and Sub() is
// appended. In the folder view the bank is the full path of a folder, not just its name.
void NewSampleBrowser::ReadParameterLocation(std::uint32_t id, const std::string& data)
{
    const bool isCurrent = id == CurrentSamplePathId();
    const std::string factoryRoot = KindRoot(true);
    if (data.empty())
    {
        // Without a default sample, an empty path leaves the root and the bank as they were.
        if (!mSettings.mDefaultSample.empty())
        {
            mParamRoot = factoryRoot;
            mParamBank = mSettings.mDefaultBank;
        }
        // An empty path parameter stands for the default sample.
        if (isCurrent)
            mParamSamplePath = mSettings.mDefaultSample;
        return;
    }
    // Inside the root element by element: "/R/SamplesX" is not inside "/R/Samples", and nothing
    // here throws for paths that do not exist.
    const bool underRoot = Browser::MultiColumn::IsInsideFolder(data, mSettings.mRootFolder);
    (isCurrent ? mParamSamplePath : mCueSamplePath) = data;
    // In the folder view the sample may lie below the added folder, so the climb goes up by the
    // chosen row's depth: "/M/Drums/Kicks/a.wav" at depth 1 gives "/M/Drums". The
    // has_relative_path test ends it at the file system root, however large the depth is.
    fs::path bankDir = fs::path(data).parent_path();
    if (mFolderView)
        for (std::uint64_t n = 0; n < mChosenDepth && bankDir.has_relative_path(); ++n)
            bankDir = bankDir.parent_path();
    mParamBank = mFolderView ? bankDir.string() : bankDir.filename().string();
    // The root is the kind folder above the bank ("Factory", "User", with the bank subfolder when
    // there is one); in the folder view without a subfolder too, so that a folder added from inside
    // the samples root keeps its chosen sample where it is rather than in the default bank. It
    // follows every path read, a cue parameter bound or not: kept while a cue is bound, it would
    // leave a stored sample of the other kind's banks unshown.
    const fs::path up = bankDir.parent_path();
    if (mSettings.mBankSubfolder.empty())
        mParamRoot = up.filename().string();
    else if (mFolderView)
        mParamRoot = up.string();
    else
        mParamRoot = up.parent_path().filename().string() + Sub();
    // A path inside the samples root but under neither kind folder, such as "/R/Other/B1/a.wav",
    // falls back to the factory default bank. Paths outside the samples root keep the location
    // just read.
    if (underRoot && mParamRoot != factoryRoot && mParamRoot != KindRoot(false))
    {
        mParamBank = mSettings.mDefaultBank;
        mParamRoot = factoryRoot;
    }
}

void NewSampleBrowser::EmitSampleNames()
{
    // Listeners for the name get the word "Empty" when there is no sample; listeners for the path
    // hear nothing in that case.
    Emit(kBrowserSource, mFileNameChanged,
         mParamSamplePath.empty() ? std::string("Empty") : SampleStem(mParamSamplePath));
    if (!mParamSamplePath.empty())
        Emit(kBrowserSource, mSamplePathChanged, mParamSamplePath);
}

bool NewSampleBrowser::PathFits(const std::string& path)
{
    // The length is counted in bytes and the limit is inclusive: 256 passes, 257 is logged, shown
    // to the user and refused. Callers must then return without writing the parameter.
    if (path.size() <= kMaxBrowserSamplePath)
        return true;
    NORVANE_LOG("sample", CLog::Error, "The selected sample path is too long to be loaded. (", path, ").");
    ShowLoadingError("Sample path is too long.");
    return false;
}

// ---- the lists

void NewSampleBrowser::Refresh(bool forceBankList, bool forceSampleList, bool setSampleFolder, bool selectCue)
{
    // The fallback is local: mShownBank itself stays empty.
    const std::string bank = mShownBank.empty() ? mSettings.mDefaultBank : mShownBank;
    if (mCurrentBankList != nullptr)
    {
        // The order matters: the rows have to exist before one can be selected by name, and the
        // row's kind is needed further down to decide whether the entry for no sample is offered.
        mCurrentBankList->SetRootFolder(mSettings.mRootFolder, forceBankList, true, false);
        mCurrentBankList->SelectItemByName(bank, false);
        if (const NewSampleBrowserItem* item = mCurrentBankList->GetCurrentItem())
            mShownBankIsFactory = item->IsFactory();
    }
    if (mSampleList == nullptr)
        return;
    if (setSampleFolder)
    {
        if (mFolderView)
            mSampleList->SetRootFolder(bank, forceSampleList, false, false);
        else
        {
            // The entry that stands for no sample is offered in the factory default bank only.
            const bool addNone = mShownBankIsFactory && bank == mSettings.mDefaultBank &&
                                 !mSettings.mDefaultSample.empty();
            mSampleList->SetRootFolder(mSettings.mRootFolder + "/" + mShownRoot + "/" + bank, forceSampleList,
                                       mShownBankIsFactory, addNone);
        }
    }
    // In the folder view the bank is a full path and settles the place by itself; otherwise "B1"
    // may exist under both kinds, so the root has to match as well.
    const bool located = (mFolderView || mShownRoot == mParamRoot) && bank == mParamBank;
    if (selectCue)
    {
        // A cue that lies outside the shown bank leaves the selection alone, unlike a stored
        // sample, which clears it.
        if (located)
            mSampleList->SelectItemByName(mCueSamplePath, true);
    }
    else if (located)
        mSampleList->SelectItemByName(mParamSamplePath, false);
    else
        mSampleList->ClearSelection();
}

void NewSampleBrowser::OnBankSelected(const std::string& bank, bool factory)
{
    mShownBank = bank;
    mShownRoot = KindRoot(factory);
    // The bank list is not forced to rebuild: this call comes from inside its SelectItem, which
    // goes on using the chosen row.
    Refresh(false, false, true, false);
}

void NewSampleBrowser::FocusSampleList()
{
    if (mSampleList == nullptr)
        return;
    // With no loaded row, row 0 is made the selection first, so the index read again below is a
    // real row.
    if (mSampleList->GetSelectedIndex(true) == NewSampleBrowserList::kNoSelection)
        mSampleList->SetSelectedIndex(0, true);
    mSampleList->ChooseItem(static_cast<std::size_t>(mSampleList->GetSelectedIndex(true)), true);
}

void NewSampleBrowser::TakeFocus(juce::Component& component)
{
    if (component.hasKeyboardFocus(false))
        return;
    // The bank list is built with focus switched off, and JUCE does not give the keyboard to a
    // component that does not want it, so this has to come before the grab.
    component.setWantsKeyboardFocus(true);
    component.grabKeyboardFocus();
}

void NewSampleBrowser::FocusBankList()
{
    if (mCurrentBankList != nullptr)
        TakeFocus(*mCurrentBankList);
}

void NewSampleBrowser::OnSampleSelected(const std::string& path, bool noSample, std::uint64_t rowData)
{
    // Stored before the path is written, because ReadParameterLocation climbs by this depth when
    // it reads the new value. The entry for no sample is written as an empty path, which is read
    // back as the default sample.
    mChosenDepth = rowData;
    const std::string text = noSample ? std::string() : path;
    if (!PathFits(text))
        return;
    WritePath(CurrentSamplePathId(), text, "Choose sample");
}

void NewSampleBrowser::OnSampleCued(const std::string& path, std::uint64_t rowData)
{
    mChosenDepth = rowData;
    if (!PathFits(path))
        return;
    // Without a cue parameter nothing is written, but the browser still takes the keyboard, so the
    // next arrow key reaches its own keyPressed.
    if (mRoles.mCueId != -1)
        WritePath(static_cast<std::uint32_t>(mRoles.mCueId), path, "Cue sample");
    TakeFocus(*this);
}

void NewSampleBrowser::OnCloseRequested(const std::string& /*rowName*/)
{
    Hide();
    Emit(kBrowserSource, mSampleDoubleClicked);
}

// ---- showing, keys, clicks, messages

void NewSampleBrowser::Show()
{
    // Opens where the stored sample lies, whatever bank was browsed before; Refresh works from
    // these two fields, so they are set first.
    mShownRoot = mParamRoot;
    mShownBank = mParamBank;
    Refresh(true, true, true, false);
    FocusBankList();
    setVisible(true);
    TakeFocus(*this);
}

void NewSampleBrowser::Hide()
{
    HideSelf();
}

bool NewSampleBrowser::keyPressed(const juce::KeyPress& key)
{
    bool used = false;
    // The returns below leave only the lambda, so the result travels in used. Escape hides the
    // browser but does not count as used by itself.
    DeclarativeUI::GuiBorder::Run("NewSampleBrowser key", [&] {
        if (key.isKeyCode(juce::KeyPress::escapeKey))
            Hide();
        if (mFolderView)
        {
            used = mSampleList != nullptr && mSampleList->keyPressed(key);
            return;
        }
        static const std::vector<std::pair<int, int>> steps{
            {juce::KeyPress::upKey, -1}, {juce::KeyPress::downKey, +1}, {juce::KeyPress::rightKey, 0}};
        for (const auto& [code, step] : steps)
            if (key.isKeyCode(code))
            {
                // Passing false cues the row without loading it. The right arrow has step 0, which
                // chooses the cued row again, or row 0 when there is none.
                StepSample(step, false);
                used = true;
                return;
            }
        if (key.isKeyCode(juce::KeyPress::returnKey))
        {
            used = true;
            if (mSampleList == nullptr || mCurrentBankList == nullptr)
                return;
            // Return loads the row that the arrows cued, or the first row when none is cued.
            const std::uint64_t cue = mSampleList->GetSelectedIndex(false);
            mSampleList->ChooseItem(cue == NewSampleBrowserList::kNoSelection ? 0 : static_cast<std::size_t>(cue),
                                    true);
        }
    });
    return used;
}

void NewSampleBrowser::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    OnChildClicked(component);
}

void NewSampleBrowser::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    OnChildDeleted(component);
}

// ---- views and stepping

void NewSampleBrowser::ViewFactoryBankList(int factory)
{
    // 0 means the added folders; any other value means the bank list, with the factory root for a
    // positive value and the user root for a negative one.
    mFolderView = factory == 0;
    if (mSampleList != nullptr)
        mSampleList->SetExplorerRows(mFolderView);
    // Set while SwitchToBankList sends its signal, which may lead back here. Root, list and bank
    // are already set then, so only the row style and the view flag follow.
    if (mSwitchingBankList)
        return;
    const std::string newRoot = KindRoot(factory > 0);
    NewSampleBankList* newList = mLists[mFolderView ? 1 : 0];
    // The name chosen in the list being left is carried into the list being shown.
    std::string bank = mCurrentBankList != nullptr ? mCurrentBankList->GetSelectedName() : std::string();
    if (bank.empty())
        bank = factory > 0 ? mSettings.mDefaultBank : mSettings.mDefaultUserBank;
    // Nothing would change, so the forced rebuild of both lists is spared.
    if (newRoot == mShownRoot && newList == mCurrentBankList && bank == mShownBank)
        return;
    mShownRoot = newRoot;
    mCurrentBankList = newList;
    mShownBank = bank;
    Refresh(true, true, true, false);
}

void NewSampleBrowser::SwitchToBankList(bool factory, const std::string& bank)
{
    mShownRoot = KindRoot(factory);
    mCurrentBankList = mLists[mFolderView ? 1 : 0];
    mShownBank = bank;
    // The three fields are set before the signal goes out, and the flag keeps ViewFactoryBankList
    // from replacing them with a bank name from the old list. Nothing is refreshed here.
    const juce::ScopedValueSetter<bool> switching(mSwitchingBankList, true);
    Emit(kBrowserSource, mSwitchedToFactoryBankList, factory ? 1 : 0);
}

void NewSampleBrowser::LoadInSampleRoot(const std::string& text)
{
    const std::size_t slash = text.find('/');
    // Exactly one slash is accepted: "B1/kick.wav" passes, while "kick.wav" and "a/B1/kick.wav"
    // are ignored.
    if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos)
        return;
    const std::string bank = text.substr(0, slash);
    const std::string sample = text.substr(slash + 1);
    // A bank is a plain folder name: "." or ".." would list folders outside the banks.
    if (bank.empty() || bank == "." || bank == "..")
        return;
    OnBankSelected(bank, true);
    OnSampleSelected(sample, sample == mSettings.mDefaultSample, 0);
}

void NewSampleBrowser::MoveToBank(NewSampleBankList& list, int direction, bool load)
{
    const std::size_t m = list.GetNumItems();
    const std::uint64_t b = list.GetSelectedIndex(load);
    std::size_t target = 0;
    // Wraps at both ends: with 3 banks, forward from 2 gives 0 and backward from 0 gives 2. With
    // no bank selected, both directions choose bank 0. The b < m test also keeps an empty list
    // away from the modulo.
    if (b != NewSampleBrowserList::kNoSelection && b < m)
        target = direction > 0 ? (static_cast<std::size_t>(b) + 1) % m
                               : (b == 0 ? m - 1 : static_cast<std::size_t>(b) - 1);
    list.ChooseItem(target, load);
}

void NewSampleBrowser::StepSample(int step, bool load)
{
    if (mSampleList == nullptr || mCurrentBankList == nullptr)
        return;
    std::uint64_t i = mSampleList->GetSelectedIndex(load);
    // Nothing is selected in the bank on display, so the lists go back to the stored sample's bank
    // and the step starts from there.
    if (i == NewSampleBrowserList::kNoSelection)
    {
        mShownRoot = mParamRoot;
        mShownBank = mParamBank;
        Refresh(true, true, true, false);
        i = mSampleList->GetSelectedIndex(load);
    }
    const std::int64_t n = static_cast<std::int64_t>(mSampleList->GetNumItems());
    const std::int64_t from = i == NewSampleBrowserList::kNoSelection ? -1 : static_cast<std::int64_t>(i);
    // With no row selected, a step of 0 or +1 starts at row 0, while -1 gives -2 and so leads to
    // the previous bank. With 5 rows, +1 from row 4 gives 5 and leads to the next one.
    std::int64_t target = from == -1 && step >= 0 ? 0 : from + step;
    if (target < 0 || target >= n)
    {
        const int direction = target < 0 ? -1 : +1;
        NewSampleBankList& banks = *mCurrentBankList;
        const std::size_t m = banks.GetNumItems();
        if (m == 0)
            return;
        MoveToBank(banks, direction, load);
        // Empty banks are passed over; after trying every bank once more, nothing is chosen.
        for (std::size_t moves = 0; mSampleList->GetNumItems() == 0;)
        {
            MoveToBank(banks, direction, load);
            if (++moves == m + 1)
                return;
        }
        const std::int64_t count = static_cast<std::int64_t>(mSampleList->GetNumItems());
        if (direction > 0)
        {
            const std::uint64_t index = mSampleList->GetSelectedIndex(load);
            // A row may already be selected after the move, for instance when the only bank was
            // chosen again: with 5 rows and row 4 selected, (4 + 1) % 5 wraps to row 0.
            target = index == NewSampleBrowserList::kNoSelection ? 0 : (static_cast<std::int64_t>(index) + 1) % count;
        }
        else
        {
            const std::uint64_t cue = mSampleList->GetSelectedIndex(false);
            target = cue == NewSampleBrowserList::kNoSelection || cue == 0 ? count - 1 : static_cast<std::int64_t>(cue);
        }
    }
    // The rows are counted again because a move to another bank replaces them, which makes n out
    // of date.
    if (target >= 0 && target < static_cast<std::int64_t>(mSampleList->GetNumItems()))
        mSampleList->ChooseItem(static_cast<std::size_t>(target), load);
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
