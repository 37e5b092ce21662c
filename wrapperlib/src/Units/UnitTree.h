#pragma once

#include "Units/ParameterGroups.h"

#include <vector>

namespace Norvane::WrapperLib {

class IUnitTreeSite;

// The unit tree and program lists a host shows for the instrument (Units/UnitsAndProgramLists.h),
// filled into the format's own tables from slot 0's host side, both reached only through the
// site it is handed, which outlives it.
//
// Threads: message thread only (initialize).
class UnitTree
{
public:
    explicit UnitTree(IUnitTreeSite& site) : mSite(site) {}

    // Built once slot 0's parameters exist; not rebuilt when slot 0 changes instrument. A second
    // build (a wrapper host may initialise the object again) replaces the tree, never doubles it.
    void Build();
    void Clear();

private:
    // Slot 0's host parameters by group and section, as its descriptions arrange them; none while
    // it has no descriptions.
    std::vector<ParameterGroup> ParameterGroups() const;

    IUnitTreeSite& mSite;
};

} // namespace Norvane::WrapperLib
