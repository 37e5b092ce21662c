/*
 * Turns the preset catalogue into a nested JUCE popup menu and maps the picked item back to a
 * preset and part. Build empties the entry list, reads the catalogue once and lets the bank, type
 * and characteristic helpers fill branches from it. A selectable item is pushed to mEntries first
 * and takes the new list size as its id, so ids start at 1 and 0 stays free for a dismissed menu.
 * ShowAsync runs Build and later passes the id to Choose, which stores that entry as the
 * selection; the selection decides the ticks of the next Build.
 */
#include "PresetBrowser/Views/Pickers/PresetPopupMenu.h"

#include "CLog.h"
#include "CTiming.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetSlots.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "PresetLoaderNames.h"

#include <algorithm>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

namespace {

// Empty pieces are dropped: "a;;b;" split at ';' gives "a" and "b", and an empty text gives no
// pieces, so a caller has to check for an empty result before it takes the first one.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text)
    {
        if (c == separator)
        {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        }
        else
            piece += c;
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

// Makes the menu title "A B" out of the combination "A+B". The '+' form is still the one to split
// into names for the catalogue filter.
std::string Spaced(std::string combination)
{
    std::replace(combination.begin(), combination.end(), '+', ' ');
    return combination;
}

juce::String Text(const std::string& text)
{
    // The names are UTF-8; the plain const char* constructor of juce::String is meant for ASCII
    // and would garble accented letters.
    return juce::String::fromUTF8(text.c_str());
}

void AddBranch(juce::PopupMenu& menu, const std::string& title, const juce::PopupMenu& branch, bool ticked)
{
    // A branch without a selectable item is left out, so callers can build branches without
    // testing first: a type or bank with no matching preset gets no line.
    if (branch.containsAnyActiveItems())
        menu.addSubMenu(Text(title), branch, true, nullptr, ticked);
}

// Instruments for which ChooseInstrument looks at the child preset of the selected slot instead of
// the preset itself.
bool IsHostKind(std::int32_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == TimbrehallId;
}

bool IsMulti(const PresetDataId& id)
{
    return id.mMode == 1;
}

} // namespace

// The browser's filter state, read once per opening.
struct PresetPopupMenu::Selection
{
    std::set<std::string> mTypes;
    std::set<std::string> mSubtypes;
    // True when the browser's results are narrowed by something other than types, or its result
    // mode is 1 or 2. The "Filter" branch is then ticked, and the ticks of the bank's own "All
    // Presets" line and of the type lines stay off.
    bool mQuiet = false;
};

PresetPopupMenu::PresetPopupMenu(IPresetManager& manager, int menuMode, bool displayMultiChild)
    : mManager(manager), mMenuMode(menuMode), mDisplayMultiChild(displayMultiChild)
{
    // The manager keeps this raw address until the destructor erases it, so the manager has to
    // outlive the menu.
    mManager.mListeners.insert(this);
}

PresetPopupMenu::~PresetPopupMenu()
{
    mManager.mListeners.erase(this);
}

int PresetPopupMenu::PartCount(std::int32_t instrument)
{
    return static_cast<int>(GetPartCount(instrument));
}

int PresetPopupMenu::DefaultPart(std::int32_t instrument)
{
    switch (instrument)
    {
    case 1:
    case 7:
    case 50:
    case TimbrehallId:
        return 1;
    case 13:
        return 11;
    case 26:
        return 9;
    default:
        return -1;
    }
}

// Sub-combinations are set off by '[' because ';' already separates the groups. "A+B[C[D;E|F;G"
// gives group "A+B" with subs "C" and "D", and group "E", which has none of its own, with the
// defaults "F" and "G".
void PresetPopupMenu::SetShownCharacteristics(bool showSubtype, const std::string& description, bool preserveTypeOrder)
{
    mShowSubtype = showSubtype;
    mPreserveTypeOrder = preserveTypeOrder;
    mGroups.clear();
    const std::vector<std::string> halves = Split(description, '|');
    // The groups are already cleared here, so an empty description switches the bank menus back to
    // branches by type.
    if (halves.empty())
        return;
    const std::vector<std::string> defaults = halves.size() >= 2 ? Split(halves[1], ';') : std::vector<std::string>{};
    for (const std::string& item : Split(halves[0], ';'))
    {
        std::vector<std::string> tokens = Split(item, '[');
        if (tokens.empty())
            continue;
        CharacteristicGroup group{tokens.front(), {}};
        if (tokens.size() > 1)
            group.mSubCombinations.assign(tokens.begin() + 1, tokens.end());
        else
            group.mSubCombinations = defaults;
        mGroups.push_back(std::move(group));
    }
}

// Decides which instrument's presets are read. Slots count from 1 and 0 means the host preset
// itself: with slot 2 of a host instrument, mChildren[1] supplies the instrument. A slot beyond
// the children falls back to the current preset.
void PresetPopupMenu::ChooseInstrument()
{
    const PresetData& current = mManager.mCurrentPreset;
    const PresetDataId* id = &current.mId;
    const int part = mManager.mSelectedSlot;
    if (IsHostKind(id->mInstrument) && part > 0 && static_cast<std::size_t>(part) <= current.mChildren.size())
        id = &current.mChildren[static_cast<std::size_t>(part - 1)];
    // Instrument 0 is replaced by kInstrumentCount, a value past the real instruments;
    // AddTypeBranches tests for it before it asks about effects.
    mInstrument = id->mInstrument == 0 ? kInstrumentCount : id->mInstrument;
    mQueryMode = mInstrument == 26 ? 1 : 2;
}

juce::PopupMenu PresetPopupMenu::Build(int kind)
{
    // Ids restart at 1 with each build, so an id must be looked up in the list of the same build.
    // This happens before the check of kind, so an unsupported kind leaves the list empty too.
    mEntries.clear();
    mAllPresetsMark = 0;
    mFilterCount = 0;
    juce::PopupMenu menu;
    if (kind != kBanks && kind != kAllPacks)
        return menu;
    (void)mManager.GetPresetBrowserController(); // throws without a browser
    PresetBrowserController* browser = FindBrowser(&mManager);
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    ChooseInstrument();
    CTiming timing("Popup Menu : Pack", CLog::Notice, true, "timing");
    mCatalogue = ReadPresetCatalogue(*browser, mQueryMode, mInstrument);
    Selection selection;
    selection.mTypes = browser->GetTypesFilter().GetSelection();
    selection.mSubtypes = browser->GetSubtypesFilter().GetSelection();
    selection.mQuiet = browser->HasNonTypeFilterSelection() || browser->GetResultMode() == 1
                       || browser->GetResultMode() == 2;
    if (kind == kAllPacks)
        menu = BuildBankMenu({}, 2, selection);
    else
    {
        // Bank kind 2 with an empty name covers the presets of every bank. Kinds 0 and 1 list the
        // factory and the other banks, which is why their ticks also compare mIsFactory: a factory
        // and a user bank may share a name.
        AddBranch(menu, std::string(AllPacksText), BuildBankMenu({}, 2, selection), false);
        menu.addSeparator();
        for (const std::string& bank : BankNames(mCatalogue, 0))
            AddBranch(menu, bank, BuildBankMenu(bank, 0, selection),
                      bank == mSelectedPreset.mBank && mSelectedPreset.mIsFactory);
        menu.addSeparator();
        for (const std::string& bank : BankNames(mCatalogue, 1))
            AddBranch(menu, bank, BuildBankMenu(bank, 1, selection),
                      bank == mSelectedPreset.mBank && !mSelectedPreset.mIsFactory);
    }
    // The entries hold their own preset ids, so the catalogue is not needed once the branches are
    // filled.
    mCatalogue.clear();
    return menu;
}

juce::PopupMenu PresetPopupMenu::BuildBankMenu(const std::string& bank, int bankKind, const Selection& selection)
{
    juce::PopupMenu menu;
    // Ticked only while nothing narrows the browser: no type selected and no other filter active.
    AddBranch(menu, std::string(AllPresetsText), AddPresets({bank, bankKind, {}, {}, {}}),
              selection.mTypes.empty() && !selection.mQuiet);
    menu.addSeparator();
    // The number of entries so far is also the id of the last item ahead of the "Filter" branch.
    // Each bank menu sets it anew.
    mAllPresetsMark = static_cast<int>(mEntries.size());
    if (mShowFilter)
        AddFilterBranch(menu, selection.mQuiet);
    if (mGroups.empty())
        AddTypeBranches(menu, bank, bankKind, selection);
    else
        AddCharacteristicBranches(menu, bank, bankKind, selection);
    return menu;
}

// Lists the rows the browser shows now, whatever the bank being built. Its entries carry part -1,
// which Choose copies into mSelectedPart, so a pick from here can be told from a pick of a whole
// preset (0).
void PresetPopupMenu::AddFilterBranch(juce::PopupMenu& menu, bool quiet)
{
    juce::PopupMenu branch;
    const std::size_t before = mEntries.size();
    if (PresetBrowserController* browser = FindBrowser(&mManager))
        for (const PresetResultRow& row : browser->GetResultRows())
        {
            if (row.mId.mName.empty())
                continue;
            mEntries.push_back({row.mId, -1});
            branch.addItem(static_cast<int>(mEntries.size()), Text(row.mId.mName), true, Ticks(row.mId));
        }
    AddBranch(menu, std::string(FilterText), branch, quiet);
    // JUCE adds no separator to an empty menu or right after another one, so a "Filter" branch
    // that was left out does not cause a double line.
    menu.addSeparator();
    mFilterCount = static_cast<int>(mEntries.size() - before);
}

// Collects the lines first and adds the branches afterwards, so that subtypes and types can be
// sorted together by their text.
void PresetPopupMenu::AddTypeBranches(juce::PopupMenu& menu, const std::string& bank, int bankKind,
                                      const Selection& selection)
{
    struct Line
    {
        std::string mText;
        std::string mType;
        std::string mSubtype;
        bool mTicked = false;
    };
    // The range test comes first because mInstrument may be kInstrumentCount, which is no
    // instrument to ask about.
    const SubtypesByType& table =
        GetSubtypesByTypeTable(mInstrument < kInstrumentCount && IsEffectInstrument(mInstrument));
    std::vector<std::string> types = TypeNames(mCatalogue, bank, bankKind);
    std::vector<Line> lines;
    const bool typeTicks = !selection.mQuiet && !selection.mTypes.empty();
    if (mShowSubtype)
    {
        const bool subtypeTicks = !selection.mQuiet && !selection.mSubtypes.empty();
        for (const std::string& type : types)
            if (const auto found = table.find(type); found != table.end())
                for (const std::string& subtype : found->second)
                    lines.push_back({subtype, type, subtype, subtypeTicks && subtype == mSelectedPreset.mSubtype});
    }
    else
    {
        // Types named in mSubtypeTypes are replaced by their subtypes. With types X and Y, where X
        // is named and has subtypes P and Q, the lines are P, Q and Y. A named type the bank
        // lacks, or the table does not know, is passed over.
        for (const std::string& type : mSubtypeTypes)
        {
            const auto listed = std::find(types.begin(), types.end(), type);
            const auto found = table.find(type);
            if (listed == types.end() || found == table.end())
                continue;
            for (const std::string& subtype : found->second)
                lines.push_back({subtype, type, subtype, typeTicks && subtype == mSelectedPreset.mSubtype});
            // Without this the loop below would list the type a second time, next to its own
            // subtypes.
            types.erase(listed);
        }
        for (const std::string& type : types)
            lines.push_back({type, type, {}, typeTicks && type == mSelectedPreset.mType});
    }
    // The order is by byte value, so capitals come before small letters. Being stable, the sort
    // keeps equal subtype names of different types in their table order.
    if (!mPreserveTypeOrder)
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.mText < b.mText; });
    for (const Line& line : lines)
        AddBranch(menu, line.mText, AddPresets({bank, bankKind, line.mType, line.mSubtype, {}}), line.mTicked);
}

void PresetPopupMenu::AddCharacteristicBranches(juce::PopupMenu& menu, const std::string& bank, int bankKind,
                                                const Selection& selection)
{
    for (const CharacteristicGroup& group : mGroups)
    {
        const std::vector<std::string> base = Split(group.mCombination, '+');
        juce::PopupMenu groupBranch;
        if (group.mSubCombinations.empty())
            groupBranch = AddPresets({bank, bankKind, {}, {}, base});
        else
        {
            AddBranch(groupBranch, std::string(AllPresetsText), AddPresets({bank, bankKind, {}, {}, base}),
                      selection.mTypes.empty());
            for (const std::string& sub : group.mSubCombinations)
            {
                std::vector<std::string> names = Split(sub, '+');
                // A sub-combination narrows its group: for group "A+B" and sub "C" the filter gets
                // the names C, A and B.
                names.insert(names.end(), base.begin(), base.end());
                AddBranch(groupBranch, Spaced(sub), AddPresets({bank, bankKind, {}, {}, names}), false);
            }
        }
        AddBranch(menu, Spaced(group.mCombination), groupBranch, false);
    }
}

// Fills one branch and appends its entries as it goes. A preset may appear in several branches of
// the same opening and then has one entry, with its own id, for each.
juce::PopupMenu PresetPopupMenu::AddPresets(const CatalogueFilter& filter)
{
    juce::PopupMenu branch;
    const int parts = PartCount(mInstrument);
    for (const CatalogueEntry* entry : Select(mCatalogue, filter))
    {
        const PresetDataId& preset = entry->mId;
        if (preset.mName.empty())
        {
            // No item, but the id is used so that the ids after it still name their entries.
            mEntries.push_back({preset, 0});
            continue;
        }
        // In this mode a multi preset is no item by itself but a submenu with one item per part,
        // or nothing if parts are not to be displayed. In the other modes it falls through and
        // becomes a plain item with part 0.
        if (mMenuMode == kSingle && IsMulti(preset))
        {
            if (!mDisplayMultiChild)
                continue;
            juce::PopupMenu partsBranch;
            const bool sameName = preset.mName == mSelectedPreset.mName;
            for (int part = 0; part < parts; ++part)
            {
                mEntries.push_back({preset, part});
                partsBranch.addItem(static_cast<int>(mEntries.size()),
                                    Text(GetPartPrefixAndLabel(static_cast<std::uint32_t>(part), mInstrument).label),
                                    true, sameName && part == mSelectedPart);
            }
            branch.addSubMenu(Text(preset.mName), partsBranch, true, nullptr, sameName);
            continue;
        }
        mEntries.push_back({preset, 0});
        branch.addItem(static_cast<int>(mEntries.size()), Text(preset.mName), true, Ticks(preset));
    }
    return branch;
}

// Type, name and bank have to agree, so a preset of the same name in another bank gets no tick.
bool PresetPopupMenu::Ticks(const PresetDataId& id) const
{
    return id.mType == mSelectedPreset.mType && id.mName == mSelectedPreset.mName && id.mBank == mSelectedPreset.mBank;
}

int PresetPopupMenu::Choose(int result)
{
    if (result <= 0)
        return 0;
    // This also catches a menu that was still open when the preset manager reported a change: the
    // entry list is empty then, and any id lies past its end.
    if (static_cast<std::size_t>(result) > mEntries.size())
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "could not find the preset from index ", result);
        return 0;
    }
    const Entry& entry = mEntries[static_cast<std::size_t>(result - 1)];
    mSelectedPreset = entry.mPreset;
    mSelectedPart = entry.mPart;
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, "presetselected on popupmenu : Name [ ",
                                        mSelectedPreset.mName, " ] - Pack [ ", mSelectedPreset.mBank, " ] - Idx [ ",
                                        mSelectedPart, " ]");
    return result;
}

void PresetPopupMenu::ShowAsync(int kind, juce::Component* target, std::function<void(int)> chosen)
{
    juce::PopupMenu menu = Build(kind);
    juce::PopupMenu::Options options;
    if (target != nullptr)
        options = options.withTargetComponent(target).withMinimumWidth(target->getWidth()).withMaximumNumColumns(5);
    // An empty safe pointer can mean that no target was given or that the target is gone. Only the
    // second case must stop the callback, so the first is remembered here.
    const bool hasTarget = target != nullptr;
    menu.showMenuAsync(options, [this, hasTarget, safe = juce::Component::SafePointer<juce::Component>(target),
                                 chosen = std::move(chosen)](int result) {
        // The menu belongs to the target's widget: once that is gone, so is this object.
        if (hasTarget && safe.getComponent() == nullptr)
            return;
        DeclarativeUI::GuiBorder::Run("PresetPopupMenu", [&] {
            // A dismissed menu reaches the callback too, as 0, so the receiver has to treat 0 as
            // "nothing chosen".
            const int taken = Choose(result);
            if (chosen)
                chosen(taken);
        });
    });
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
