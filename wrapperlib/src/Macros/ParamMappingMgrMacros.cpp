// Building a slot's staged page from its descriptors, generating the default macros, and the
// services of the macro being edited.
#include "Macros/ParamMappingMgr.h"
#include "Params/ParamChangeOrigin.h"

#include "CException.h"
#include "CLog.h"
#include "CTiming.h"
#include "Params/InstrumentParamDescArray.h"

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>

namespace Norvane::WrapperLib {

namespace {

constexpr std::uint64_t kMappableRole = 0x1;
// These bits are tested against a descriptor's mMappingRoles. InitializeSlot looks at the
// destination bit first and then at the others in the order listed here, so a descriptor that
// carries several bits is filed under the first one that matches.
constexpr std::uint64_t kDestinationRole = 0x4;
constexpr std::uint64_t kAmountRole = 0x8;
constexpr std::uint64_t kCurveRole = 0x10;
constexpr std::uint64_t kOffsetRole = 0x20;
constexpr std::uint64_t kDestValueRole = 0x40;
constexpr std::uint64_t kMinRole = 0x80;
constexpr std::uint64_t kMaxRole = 0x100;

// The number a name ends with, 0 when it ends with none.
std::uint64_t TrailingNumber(const std::string& text)
{
    std::size_t start = text.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])))
        --start;
    // More than 18 digits count as no number, which keeps std::stoull from throwing: the largest
    // 18-digit value fits in 64 bits. A name ending in "12" gives 12.
    if (start == text.size() || text.size() - start > 18)
        return 0;
    return std::stoull(text.substr(start));
}

// Curve parameters arrive one at a time, and their order alone tells what they are: first the
// last-active-point id, then all X ids, then all Y ids. With 3 named values a curve takes 1 + 3 +
// 3 = 7 ids, and the eighth opens the next curve. A change in descriptor order would put ids in
// the wrong lists.
void AddCurveParameter(MappingGroup& group, std::int32_t id, std::size_t namedValues)
{
    auto newCurve = [&]() {
        MappingCurve curve;
        curve.mPointCount = group.mCurvePointCount;
        group.mCurves.push_back(std::move(curve));
    };
    if (group.mCurves.empty())
    {
        // The first curve parameter of a group fixes the point count for all its curves;
        // namedValues of later parameters is ignored. A count of 0 makes each curve complete after
        // one id.
        group.mCurvePointCount = namedValues;
        newCurve();
    }
    else if (group.mCurves.back().mParamCount == 2 * group.mCurves.back().mPointCount + 1)
    {
        newCurve();
    }
    MappingCurve& curve = group.mCurves.back();
    ++curve.mParamCount;
    if (curve.mLastActivePointId == -1)
        curve.mLastActivePointId = id;
    else if (curve.mXPointIds.size() < curve.mPointCount)
        curve.AddXPoint(id);
    else if (curve.mYPointIds.size() < curve.mPointCount)
        curve.AddYPoint(id);
}

// The type of fill depends on the list and is not deduced, so a plain -1 converts to the list's
// element type. Longer lists are cut to size.
template <class List>
void Resize(List& list, std::size_t size, typename List::value_type fill)
{
    list.resize(size, fill);
}

} // namespace

// Indexes count from 0 and group names from 1, so index 0 gives "Macro1_Mapped". Lookups of macro
// groups go through this name.
std::string ParamMappingMgr::MacroGroupName(std::uint64_t macroIndex)
{
    return "Macro" + std::to_string(macroIndex + 1) + "_Mapped";
}

// Fills the staged page in two steps: the descriptor loop appends parameter ids to named groups,
// then the lists are brought to equal length so one index addresses one mapping. A slot above 2 is
// refused before any state changes; otherwise mCurrentSlot stays at the new slot on return.
bool ParamMappingMgr::InitializeSlot(std::uint32_t slot, std::int32_t instrument, std::int32_t instrumentKey)
{
    CTiming timing("ParamMappingMgr::InitializeSlot", CLog::Info, true, "timing");
    if (slot > 2)
        return false;
    mCurrentSlot = slot;
    MappingPage& staged = mStagedPages[slot];
    // The loop below appends to the groups, so a repeated call without this clear would list the
    // same ids twice.
    staged.mGroups.clear();
    // Instrument 0 in slot 0 is recorded as 2, so the early return for an empty slot can be
    // reached by slots 1 and 2 alone.
    const std::int32_t recorded = slot == 0 && instrument == 0 ? 2 : instrument;
    if (recorded == 0)
    {
        staged.mInstrumentIndex = 0;
        return true;
    }

    bool result = true;
    if (slot != 0)
    {
        result = InitMacroParameters(staged, slot, InstrumentId(recorded), GetMacroCount());
        InitMappableParameters(staged, slot, InstrumentId(recorded), mMappedParams);
    }

    // The cache spares a linear search through the families for each numbered parameter of a
    // group. Answers of kNoFamilyType are not kept, since FindMappingFamily finds those with two
    // string comparisons.
    std::unordered_map<std::string, FamilyInfo> familyCache;
    auto familyOf = [&](const std::string& name) {
        if (const auto it = familyCache.find(name); it != familyCache.end())
            return it->second;
        const FamilyInfo info = FindMappingFamily(name, slot);
        if (info.mType != kNoFamilyType)
            familyCache.emplace(name, info);
        return info;
    };
    // Searches the staged page first and then the live pages of the other slots. This slot's live
    // page is passed over because the staged one stands in for it. The 64-bit result keeps -1
    // apart from any 32-bit id.
    auto findSource = [&](auto&& finder) -> std::int64_t {
        std::uint32_t found = 0;
        if (finder(staged, found))
            return found;
        for (std::uint32_t p = 0; p < kSlotCount; ++p)
            if (p != slot && finder(mPages[p], found))
                return found;
        return -1;
    };

    // The descriptors are chosen by instrumentKey, while the page records the value derived from
    // instrument; the two arguments are not interchangeable.
    const ParameterDescriptors& descriptors = GetParameterDescriptors(InstrumentId(instrumentKey));
    for (const auto& entry : descriptors.GetMappedParams())
    {
        // Named copies: lambdas below cannot capture structured bindings on every compiler.
        const auto index = entry.first;
        const auto& descriptor = entry.second;
        const std::int32_t id = std::int32_t(index + slot * kParamIdsPerSlot);
        const std::uint64_t roles = descriptor->mMappingRoles;
        if (roles & kDestinationRole)
        {
            // Destinations whose names differ only in their trailing digits share a group, and the
            // order of the descriptors decides their index in it.
            const std::string groupName = StripTrailingDigits(descriptor->name);
            MappingGroup& group = staged.mGroups[groupName];
            group.mMappedParamIds.push_back(id);
            const FamilyInfo family = familyOf(groupName);
            group.mKind = std::uint32_t(family.mType);
            if (family.mType != kNoFamilyType)
            {
                mController->AddParamListener(ParamId(id), *this);
                // The index is size() - 1 because the id was appended just above. try_emplace
                // keeps a binding that already exists for this id.
                staged.mDestinationParams.try_emplace(
                    id, DestinationBinding{groupName, group.mMappedParamIds.size() - 1, slot, family.mDestSlot});
            }
            const std::int64_t source = findSource([&](const MappingPage& page, std::uint32_t& out) {
                return FindSourceByMappingName(page, descriptor->name, slot, out);
            });
            // A missing source is still entered, as kNoParamId, so that mSourceIds and
            // mMappedParamIds keep the same index for the same mapping.
            group.mSourceIds.push_back(source < 0 ? kNoParamId : std::uint32_t(source));
            continue;
        }
        if ((roles & (kAmountRole | kCurveRole | kOffsetRole | kDestValueRole | kMinRole | kMaxRole)) == 0)
            continue;
        const std::int64_t owner = findSource([&](const MappingPage& page, std::uint32_t& out) {
            return FindSourceByParamName(page, descriptor->mappable_param, std::int32_t(slot), std::int32_t(slot),
                                         out);
        });
        if (owner < 0)
            continue;
        // Only the staged page's own sources name a family here; an owner found elsewhere is skipped.
        const auto ownerIt = staged.mSources.find(std::uint32_t(owner));
        if (ownerIt == staged.mSources.end() || !ownerIt->second.mFamily)
            continue;
        const std::string& groupName = ownerIt->second.mFamily->mName;
        MappingGroup& group = staged.mGroups[groupName];
        group.mKind = std::uint32_t(familyOf(groupName).mType);
        // The mask test above let through descriptors with at least one of these six bits, so the
        // final else can only be the maximum role.
        if (roles & kAmountRole)
            group.mAmountParamIds.push_back(id);
        else if (roles & kCurveRole)
            AddCurveParameter(group, id, descriptor->mItemList ? descriptor->mItemList->mTexts.size() : 0);
        else if (roles & kOffsetRole)
            group.mOffsetParamIds.push_back(id);
        else if (roles & kDestValueRole)
            group.mDestValueParamIds.push_back(id);
        else if (roles & kMinRole)
            group.mMinParamIds.push_back(id);
        else
            group.mMaxParamIds.push_back(id);
    }

    if (slot != 0)
    {
        // The parts use the main slot's hardware value, minimum and maximum parameters, read from
        // the live page 0, so that page must be in place before a part is initialised. If the
        // group is missing there, operator[] creates it empty and the part receives empty lists.
        const MappingGroup& mainHardware = mPages[0].mGroups[std::string(kHardwareGroupName)];
        MappingGroup& hardware = staged.mGroups[std::string(kHardwareGroupName)];
        hardware.mDestValueParamIds = mainHardware.mDestValueParamIds;
        hardware.mMinParamIds = mainHardware.mMinParamIds;
        hardware.mMaxParamIds = mainHardware.mMaxParamIds;
    }

    for (auto& [name, group] : staged.mGroups)
    {
        // Amounts and curves are paired by index, so their counts must agree. The test has to
        // precede the resizing below, which would make both lists equally long and hide a mismatch
        // such as 4 amounts against 3 curves.
        if (group.mAmountParamIds.size() != group.mCurves.size())
            throw CException("Inconsistency between macro amount and envelopes size", "InitializeSlot", __LINE__);
        const std::size_t m = group.mMappedParamIds.size();
        // After this, an index valid for mMappedParamIds is valid in these lists too, with -1 for
        // a missing parameter. The minimum and maximum lists keep their own length.
        Resize(group.mAmountParamIds, m, -1);
        Resize(group.mDestinationIds, m, -1);
        Resize(group.mOffsetParamIds, m, -1);
        Resize(group.mDestValueParamIds, m, -1);
        group.mCurves.resize(m);
    }
    staged.mInstrumentIndex = recorded;
    return result;
}

// The two reserved group names belong to no family and return kNoFamilyType; any other unknown
// name throws. A family bound to kDestSlotCurrent takes the slot passed in, so the same family
// gives 1 for slot 1 and 2 for slot 2.
ParamMappingMgr::FamilyInfo ParamMappingMgr::FindMappingFamily(const std::string& name, std::uint32_t slot) const
{
    if (name == kMappedGroupName || name == kHardwareGroupName)
        return {kNoFamilyType, 0};
    const MappedParam* family = FindFamily(name);
    if (!family)
        NORVANE_THROW("Can't find mapping family " + name);
    return {std::int32_t(family->mKind),
            family->mDestSlot == kDestSlotCurrent ? std::int32_t(slot) : family->mDestSlot};
}

// Returns the first family with this name, or null. The pointer refers to an element of
// mMappedParams and does not outlive a change to that vector.
const MappedParam* ParamMappingMgr::FindFamily(const std::string& name) const
{
    for (const MappedParam& family : mMappedParams)
        if (family.mName == name)
            return &family;
    return nullptr;
}

// Matches a source by its exact mapping name or, when it drives several mappings, by a range of
// numbers. A source named with number 3 and mNbMapping 2 covers 3 and 4, because 3 <= 4 < 5. On
// failure outSource is left alone.
bool ParamMappingMgr::FindSourceByMappingName(const MappingPage& page, const std::string& name, std::uint32_t slot,
                                              std::uint32_t& outSource) const
{
    const std::string stem = StripTrailingDigits(name);
    const std::uint64_t wanted = TrailingNumber(name);
    for (const auto& [id, source] : page.mSources)
    {
        // A negative mPage ties the source to no particular slot, so it is considered for all of
        // them.
        if (source.mPage >= 0 && std::uint32_t(source.mPage) != slot)
            continue;
        bool match = source.mMappingName == name;
        if (!match && source.mNbMapping >= 2 && StripTrailingDigits(source.mMappingName) == stem)
        {
            const std::uint64_t first = TrailingNumber(source.mMappingName);
            match = first <= wanted && wanted < first + source.mNbMapping;
        }
        if (match)
        {
            outSource = id;
            return true;
        }
    }
    return false;
}

// Gives macros on page 0 their default part targets and names. An unmapped macro gets both parts;
// on a mapped one, mode 1 renews part 1 and the name, and mode 2 renews part 2. False is returned
// for a single macro whose index is out of range, whereas a full run over zero macros succeeds.
bool ParamMappingMgr::GenerateMacros(std::int32_t mode, std::uint64_t macroIndex, bool single)
{
    const std::uint32_t savedPage = mCurrentPage;
    const std::uint32_t savedSlot = mCurrentSlot;
    // The destructor puts page and slot back on early returns and exceptions as well. It does not
    // restore which macro is selected for editing.
    struct Restore
    {
        ParamMappingMgr& mgr;
        std::uint32_t page;
        std::uint32_t slot;
        ~Restore()
        {
            mgr.mCurrentPage = page;
            mgr.mCurrentSlot = slot;
        }
    } restore{*this, savedPage, savedSlot};
    mCurrentPage = 0;
    mCurrentSlot = 0;

    const std::size_t count = mPages[0].mMacroParamIds.size();
    std::uint64_t first = 0;
    std::uint64_t last = count;
    if (single)
    {
        if (macroIndex >= count)
        {
            CSingleton<CLog>::GetInstance().Log("common", CLog::Error, "Trying to generate macro at ", macroIndex);
            return false;
        }
        first = macroIndex;
        last = macroIndex + 1;
    }
    else if (count == 0)
    {
        return true;
    }

    for (std::uint64_t i = first; i < last; ++i)
    {
        SelectEditedMacro(std::int32_t(i));
        const std::string name = DefaultMacroName(i);
        bool unmapped = true;
        // One stored index other than -1 is enough to treat the macro as mapped by the user or a
        // preset.
        if (const MappingGroup* group = FindMacroGroup(mPages[0], i))
            for (const std::int32_t mapped : group->mMappedParamIds)
                if (StoredIndexOf(mapped) != -1)
                {
                    unmapped = false;
                    break;
                }
        // GetHardwareControlTarget receives the macro index alone, so the part is conveyed through
        // mCurrentSlot. The slot returns to 0 before the assignment, which works on the main
        // page's macro.
        auto assignPartDefault = [&](std::uint32_t part) {
            mCurrentSlot = part;
            const std::int32_t target = GetHardwareControlTarget(std::size_t(i));
            mCurrentSlot = 0;
            if (target != -1)
                AssignToEditedMacro(std::uint32_t(target));
        };
        if (unmapped || mode == 1)
        {
            assignPartDefault(1);
            ParamValue text;
            text.SetData(name.data(), name.size());
            if (i < mPages[0].mMacroNameParamIds.size() && mPages[0].mMacroNameParamIds[i] != -1)
                mController->SetParamValue(kOriginInternal, ParamId(mPages[0].mMacroNameParamIds[i]), text);
        }
        // unmapped was determined before part 1 was assigned, so a macro that started empty still
        // receives its part 2 target here.
        if (unmapped || mode == 2)
            assignPartDefault(2);
    }
    return true;
}

// The first four macros have fixed labels; beyond them the number counts from 1, so index 4 gives
// "Macro 5".
std::string ParamMappingMgr::DefaultMacroName(std::uint64_t macroIndex)
{
    static const char* const kLabels[] = {"Brightness", "Timbre", "Time", "Movement"};
    if (macroIndex < 4)
        return kLabels[macroIndex];
    return "Macro " + std::to_string(macroIndex + 1);
}

// Uses find so that a lookup never adds an empty group. The pointer refers into the page and
// becomes invalid when that group is removed.
const MappingGroup* ParamMappingMgr::FindMacroGroup(const MappingPage& page, std::uint64_t macroIndex) const
{
    const auto it = page.mGroups.find(MacroGroupName(macroIndex));
    return it == page.mGroups.end() ? nullptr : &it->second;
}

// Reads page 0 whatever the current page is. The caller gets a copy, so later changes to the page
// do not show in it, and out is untouched when false is returned.
bool ParamMappingMgr::GetEditedMacroGroup(MappingGroup& out) const
{
    const std::int32_t edited = GetEditedMacroIndex();
    if (edited < 0)
        return false;
    const MappingGroup* group = FindMacroGroup(mPages[0], std::uint64_t(edited));
    if (!group)
        return false;
    out = *group;
    return true;
}

// Differs from GetEditedMacroGroup in reading the page in mCurrentPage, which must be at most 2.
bool ParamMappingMgr::GetEditedMacroGroupOfCurrentPage(MappingGroup& out) const
{
    if (mCurrentPage > 2)
        return false;
    const std::int32_t edited = GetEditedMacroIndex();
    if (edited < 0)
        return false;
    const MappingGroup* group = FindMacroGroup(mPages[mCurrentPage], std::uint64_t(edited));
    if (!group)
        return false;
    out = *group;
    return true;
}

// Applies the predicate to the stored indexes of the current page's macros and stops at the first
// match. The parameter is a plain function pointer, so callers can pass lambdas without captures
// but not ones that capture.
bool ParamMappingMgr::AnyMappedStoredIndex(bool (*matches)(std::int32_t storedIndex)) const
{
    const std::uint32_t macros = GetMacroCount();
    if (mCurrentPage > 2)
        return false;
    const MappingPage& page = mPages[mCurrentPage];
    for (std::uint32_t i = 0; i < macros; ++i)
    {
        // A macro without a parameter on this page is passed over even if a group with its name
        // exists.
        if (i >= page.mMacroParamIds.size())
            continue;
        if (const MappingGroup* group = FindMacroGroup(page, i))
            for (const std::int32_t mapped : group->mMappedParamIds)
                if (matches(StoredIndexOf(mapped)))
                    return true;
    }
    return false;
}

bool ParamMappingMgr::HasMappedMacro() const
{
    return AnyMappedStoredIndex([](std::int32_t storedIndex) { return storedIndex != -1; });
}

// An empty slot stores -1 and does not count here; a stored -2 would.
bool ParamMappingMgr::HasMacroSlotBelowMinusOne() const
{
    return AnyMappedStoredIndex([](std::int32_t storedIndex) { return storedIndex < -1; });
}

} // namespace Norvane::WrapperLib
