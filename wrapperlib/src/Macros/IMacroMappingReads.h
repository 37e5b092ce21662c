#pragma once

#include "Macros/MappingRecords.h"
#include "Params/ParamIds.h"

#include <cstdint>
#include <set>

namespace Norvane::WrapperLib {

// What a reader of the macros' mappings asks of the macro manager, changing nothing: the sources,
// what each drives, and a parameter's part in them.
//
// Threads: the message thread.
class IMacroMappingReads
{
public:
    // The n-th destination a source drives; false once there is none.
    virtual bool GetMappedDestination(std::uint32_t source, std::int32_t& outDestination, std::uint64_t n) const = 0;
    // Adds the sources of every mapping to out.
    virtual void CollectMappingSources(std::set<std::uint32_t>& out) const = 0;
    virtual MappingRecord FindMappingRecord(ParamId id) const = 0;

protected:
    ~IMacroMappingReads() = default;
};

} // namespace Norvane::WrapperLib
