#pragma once

#include "Macros/MappingRecords.h"
#include "Params/ParamIds.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::WrapperLib {

class ISourceLabelView;

// Where a data parameter that stores a mapping's destination belongs.
struct DestinationBinding
{
    std::string mGroupName;
    std::size_t mIndex = 0;
    std::uint32_t mPage = 0;
    // kNoSlotOffset: the stored id is used as it is.
    std::int32_t mSlotOffset = 0;

    static constexpr std::int32_t kNoSlotOffset = -2;
};

// The unsigned order of ids, so that internal ids (bit 31) follow the host-visible ones.
struct UnsignedIdLess
{
    bool operator()(std::int32_t a, std::int32_t b) const { return std::uint32_t(a) < std::uint32_t(b); }
};

// The mapping data of one slot. Pages are numbered like the slots: 0 main, 1 and 2 the parts.
struct MappingPage
{
    static constexpr std::int32_t kNoPage = 3;

    MappingPage();
    MappingPage(const MappingPage&) = default;
    MappingPage& operator=(const MappingPage&) = default;
    // Takes the containers over and leaves the source's empty.
    MappingPage(MappingPage&& other) noexcept;
    MappingPage& operator=(MappingPage&& other) noexcept;

    std::int32_t mPageIndex = kNoPage;
    std::int32_t mInstrumentIndex = 0;
    bool mTabButtonHeld = false;
    std::map<std::string, MappingGroup> mGroups;
    std::vector<std::int32_t> mMacroParamIds;
    std::vector<std::int32_t> mMacroNameParamIds;
    std::vector<std::string> mMacroNames;
    std::unordered_map<std::uint32_t, MappingSource> mSources;
    std::map<std::uint32_t, std::vector<ISourceLabelView*>> mParamSelectors;
    std::set<std::int32_t, UnsignedIdLess> mListenedIds;
    std::unordered_map<std::int32_t, DestinationBinding> mDestinationParams;

private:
    void TakeContainers(MappingPage& other) noexcept;
};

} // namespace Norvane::WrapperLib
